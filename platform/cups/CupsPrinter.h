#pragma once
// The printer of the terminal machine: the default CUPS destination (lpoptions, PRINTER,
// LPDEST; CUPS_SERVER names the scheduler). A listing is one job of UTF-8 plain text:
// the code page 437 bytes are sent as their glyphs, line by line, with CR LF and form
// feeds kept. The job's title is given in code page 437 as well. No destination, a
// scheduler that does not answer within a few seconds, a refused job or a failed write
// make Open or Send return false.

#include <cstdint>
#include <memory>
#include <string>

class CupsPrinter {
  public:
    CupsPrinter();
    ~CupsPrinter(); // ends a job still open
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    // Starts a job; false when there is no printer to be had.
    bool Open(const char* title);
    // Sends one code page 437 byte; false when the printer failed.
    bool Send(std::uint8_t byte);
    // Ends the job so that what was sent gets printed; harmless when no job is open.
    // False when the printer could not take the job to its end.
    bool Close();

    // Why the last Open, Send or Close failed, in the printing system's words ("no default
    // printer is set", "printer 'x' does not exist", "the printing service is not
    // running"); empty while nothing failed.
    const std::string& Problem() const;
    // The job last started (its id, 0 before any) and the printer it went to.
    int JobId() const;
    const std::string& PrinterName() const;

  private:
    struct Job;
    std::unique_ptr<Job> job;
};
