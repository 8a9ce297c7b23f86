#include "platform/cups/CupsPrinter.h"

#include "platform/Cp437.h"
#include "platform/cups/CupsLibrary.h"

#include <cups/cups.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

// However the scheduler fails, the user hears of it within a few seconds.
constexpr int ConnectMilliseconds = 5000;
constexpr double AnswerSeconds = 5.0;
constexpr const char* DocumentFormat = "text/plain;charset=utf-8";
// A line longer than this (a field full of bytes without a line end) is sent in parts.
constexpr std::size_t MaxPendingBytes = 512;

// Called when the scheduler has been silent for AnswerSeconds: stop waiting.
int GiveUp(http_t*, void*) {
    return 0;
}

// A job that needs a password is refused rather than prompting on the program's terminal.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

std::string TitleGlyphs(const char* title) {
    std::string text;
    for (const char* c = title; c && *c; ++c) text += Cp437Glyph(static_cast<std::uint8_t>(*c));
    return text;
}

} // namespace

// The connection and the job being sent.
struct CupsPrinter::Job {
    bool Open(const char* title);
    bool Send(std::uint8_t byte);
    bool Close();
    bool WritePending();
    void Disconnect();

    const CupsLibrary* cups = nullptr; // loaded at the first job
    http_t* http = nullptr;
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    bool documentOpen = false;
    bool failed = false;
    std::string pending; // code page 437 bytes of the line being sent
    std::string problem;
    int jobId = 0;
    std::string printer;

    // Records why the job cannot go on, with the scheduler's last word where it has one.
    bool Fail(std::string reason, bool withLastError = false) {
        if (withLastError && cups && cups->LastErrorString()) {
            const std::string said = cups->LastErrorString();
            if (!said.empty()) reason += ": " + said;
        }
        problem = std::move(reason);
        // A job that never opened has nothing to close badly.
        if (documentOpen) failed = true;
        return false;
    }
};

namespace {

// The printer asked for by name, where the environment names one.
const char* PrinterAskedFor() {
    for (const char* name : {"LPDEST", "PRINTER"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return nullptr;
}

} // namespace

CupsPrinter::CupsPrinter() : job(std::make_unique<Job>()) {}

CupsPrinter::~CupsPrinter() {
    Close();
}

bool CupsPrinter::Job::Open(const char* title) {
    Close();
    // A scheduler that goes away mid-job must show as a failed write, not end the program.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    // A library that cannot be loaded is a printer problem like any other.
    problem.clear();
    jobId = 0;
    printer.clear();
    cups = LoadCupsLibrary();
    if (!cups) return Fail("the printing library (libcups.so.2) cannot be loaded");
    cups->SetPasswordCB2(NoPassword, nullptr);

    http = cups->HttpConnect2(cups->Server(), cups->IppPort(), nullptr, AF_UNSPEC,
                              cups->Encryption(), 1, ConnectMilliseconds, nullptr);
    if (!http)
        return Fail(std::string("the printing service is not running (nothing answers at ") +
                    cups->Server() + ")");
    cups->HttpSetTimeout(http, AnswerSeconds, GiveUp, nullptr);

    dest = cups->GetNamedDest(http, nullptr, nullptr);
    if (!dest) {
        const char* asked = PrinterAskedFor();
        Disconnect();
        return Fail(asked ? std::string("printer '") + asked + "' does not exist"
                          : "no default printer is set");
    }
    printer = dest->name ? dest->name : "";
    info = cups->CopyDestInfo(http, dest);
    if (!info) {
        Disconnect();
        return Fail("printer '" + printer + "' does not answer", true);
    }
    const std::string jobTitle = TitleGlyphs(title);
    const ipp_status_t created = cups->CreateDestJob(http, dest, info, &jobId, jobTitle.c_str(),
                                                     dest->num_options, dest->options);
    if (created >= IPP_STATUS_REDIRECTION_OTHER_SITE || jobId <= 0) {
        Disconnect();
        return Fail("printer '" + printer + "' refused the job", true);
    }
    if (cups->StartDestDocument(http, dest, info, jobId, jobTitle.c_str(), DocumentFormat, 0,
                                nullptr, 1) != HTTP_STATUS_CONTINUE) {
        cups->CancelDestJob(http, dest, jobId);
        Disconnect();
        return Fail("printer '" + printer + "' refused the listing", true);
    }
    documentOpen = true;
    failed = false;
    return true;
}

bool CupsPrinter::Job::Send(std::uint8_t byte) {
    if (!documentOpen || failed) {
        if (problem.empty()) problem = "no job is open";
        return false;
    }
    pending.push_back(static_cast<char>(byte));
    // Each line goes out as it ends, so a scheduler that stops is noticed at once.
    if (byte == '\n' || byte == '\f' || pending.size() >= MaxPendingBytes) return WritePending();
    return true;
}

bool CupsPrinter::Job::WritePending() {
    if (pending.empty()) return true;
    const std::string text = Cp437ToUtf8ForPrinter(pending);
    pending.clear();
    if (cups->WriteRequestData(http, text.data(), text.size()) != HTTP_STATUS_CONTINUE ||
        cups->HttpFlushWrite(http) < 0)
        return Fail("the printing service stopped taking the listing");
    return true;
}

bool CupsPrinter::Job::Close() {
    // What was sent is printed: the document is ended, also when the listing stops early.
    // After a failed write the connection is of no more use, and waiting on it again
    // would only keep the user longer from the problem message.
    if (documentOpen && !failed && WritePending() &&
        cups->FinishDestDocument(http, dest, info) > IPP_STATUS_OK_EVENTS_COMPLETE)
        Fail("printer '" + printer + "' did not take the job", true);
    const bool finished = !failed;
    Disconnect();
    return finished;
}

void CupsPrinter::Job::Disconnect() {
    documentOpen = false;
    pending.clear();
    if (info) cups->FreeDestInfo(info);
    if (dest) cups->FreeDests(1, dest);
    if (http) cups->HttpClose(http);
    info = nullptr;
    dest = nullptr;
    http = nullptr;
}

bool CupsPrinter::Open(const char* title) {
    return job->Open(title);
}

bool CupsPrinter::Send(std::uint8_t byte) {
    return job->Send(byte);
}

bool CupsPrinter::Close() {
    return job->Close();
}

const std::string& CupsPrinter::Problem() const {
    return job->problem;
}

int CupsPrinter::JobId() const {
    return job->jobId;
}

const std::string& CupsPrinter::PrinterName() const {
    return job->printer;
}
