#pragma once
// A throw-away CUPS scheduler for the printing tests: cupsd in the foreground with its own
// configuration in a temporary folder, listening on a domain socket there, with one raw
// queue "test" whose backend keeps each job's document in a file. Header only, so that
// both test programs can use it; it needs only tests/support/Files, which both link.

#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

class CupsScheduler {
  public:
    static constexpr const char* Daemon = "/usr/sbin/cupsd";
    static bool Installed() { return ::access(Daemon, X_OK) == 0; }

    // Builds the folder and starts the scheduler; Running() tells whether it answers.
    CupsScheduler() {
        try {
            Prepare();
            Start();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    ~CupsScheduler() { Stop(); } // then the folder goes
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    bool Running() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    // Why the scheduler is not running, with the end of its log.
    std::string Error() const { return error + "\n" + Log(); }
    // What CUPS_SERVER must name to reach it.
    std::string Server() const { return (folder / "cups.sock").string(); }
    const std::filesystem::path& Folder() const { return folder; }

    // Freezes the scheduler (SIGSTOP): it takes connections but never answers.
    void Freeze() {
        if (pid > 0) ::kill(pid, SIGSTOP);
    }

    // Ends the scheduler (SIGTERM, then SIGKILL if it lingers) and waits for it.
    void Stop() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGCONT); // a frozen scheduler must wake to take the signal
        if (!Reaped(std::chrono::seconds(5))) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    // The documents printed so far, in job order.
    std::vector<std::string> Documents() const { return Files(".out"); }
    std::vector<std::string> Titles() const { return Files(".title"); }

    // Waits until at least count documents are printed (or a generous deadline passes).
    std::vector<std::string> WaitForDocuments(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<std::string> documents = Documents();
        while (documents.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            documents = Documents();
        }
        return documents;
    }

    std::string Log() const {
        const std::string log = ReadFileBytes(folder / "log" / "error_log") +
                                ReadFileBytes(folder / "log" / "cupsd.out");
        return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
    }

  private:
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }

    static std::string Substitute(std::string text, const std::string& name,
                                  const std::string& value) {
        for (std::size_t at; (at = text.find(name)) != std::string::npos;)
            text.replace(at, name.size(), value);
        return text;
    }

    // The system's own programs folder of CUPS (filters, cups-exec, ...).
    static std::filesystem::path SystemServerBin() {
        for (const char* candidate : {"/usr/lib/cups", "/usr/libexec/cups"})
            if (std::filesystem::exists(std::filesystem::path(candidate) / "daemon" / "cups-exec"))
                return candidate;
        throw std::runtime_error("cannot find the CUPS programs folder (daemon/cups-exec)");
    }

    void Prepare() {
        namespace fs = std::filesystem;
        // A domain socket path must be short; a long TMPDIR is passed over for /tmp.
        fs::path base = fs::temp_directory_path();
        if (base.string().size() > 60) base = "/tmp";
        folderOwner.emplace(base);
        folder = folderOwner->Path();
        for (const char* sub :
             {"etc", "bin/backend", "spool", "tmp", "cache", "state", "log", "capture"})
            fs::create_directories(folder / sub);

        // The system's filters and helpers, and the capturing backend. Run by a root
        // scheduler, a backend only readable by its owner runs as root and can write here.
        const fs::path systemBin = SystemServerBin();
        for (const auto& entry : fs::directory_iterator(systemBin))
            if (entry.is_directory() && entry.path().filename() != "backend")
                fs::create_directory_symlink(entry.path(),
                                             folder / "bin" / entry.path().filename());
        const fs::path templates = fs::path(TAPOLOG_SOURCE_DIR) / "tests" / "e2e" / "cups";
        const fs::path backend = folder / "bin" / "backend" / "tapologcapture";
        fs::copy_file(templates / "tapologcapture", backend);
        fs::permissions(backend, fs::perms::owner_all, fs::perm_options::replace);

        // A copy of the daemon: a security profile that confines the system's own cupsd
        // by its path (AppArmor's usr.sbin.cupsd) would keep it out of this folder.
        fs::copy_file(Daemon, folder / "cupsd");

        for (const char* name : {"cupsd.conf", "cups-files.conf", "printers.conf"}) {
            std::string text = ReadFileBytes(templates / (std::string(name) + ".in"));
            if (text.empty()) throw std::runtime_error(std::string("missing template ") + name);
            text = Substitute(text, "@FOLDER@", folder.string());
            text = Substitute(text, "@DATADIR@", "/usr/share/cups");
            Write(folder / (std::string(name) == "printers.conf" ? "etc/printers.conf" : name),
                  text);
        }
    }

    void Start() {
        const std::string conf = (folder / "cupsd.conf").string();
        const std::string files = (folder / "cups-files.conf").string();
        const std::string out = (folder / "log" / "cupsd.out").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const std::string daemon = (folder / "cupsd").string();
        std::vector<std::string> args{daemon, "-f", "-c", conf, "-s", files};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        const int spawned =
            posix_spawn(&child, daemon.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) throw std::runtime_error("cannot start cupsd");
        pid = child;

        // Ready once its socket takes a connection.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!Answers()) {
            if (Reaped(std::chrono::milliseconds(0))) {
                pid = -1;
                throw std::runtime_error("cupsd ended at start-up");
            }
            if (std::chrono::steady_clock::now() > deadline) {
                Stop();
                throw std::runtime_error("cupsd did not answer on " + Server());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool Answers() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = Server();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool connected =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    // True when the scheduler has ended within the time (and is reaped).
    bool Reaped(std::chrono::milliseconds within) const {
        const auto deadline = std::chrono::steady_clock::now() + within;
        for (;;) {
            const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
            if (done == pid || (done < 0 && errno == ECHILD)) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::vector<std::string> Files(const std::string& extension) const {
        std::vector<std::pair<int, std::string>> found;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "capture", ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("job-", 0) != 0 || entry.path().extension() != extension) continue;
            found.emplace_back(std::atoi(name.c_str() + 4), ReadFileBytes(entry.path()));
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> texts;
        for (auto& [job, text] : found) texts.push_back(std::move(text));
        return texts;
    }

    std::optional<TempDir> folderOwner;
    std::filesystem::path folder;
    pid_t pid = -1;
    std::string error;
};

// A scheduler for the running test. Where cupsd is not installed the test is skipped, where
// the scheduler does not start the test fails fatally (so a fixture's body does not run);
// either way there is none, and the caller returns.
inline std::unique_ptr<CupsScheduler> StartCupsScheduler() {
    if (!CupsScheduler::Installed()) {
        [] {
            GTEST_SKIP() << CupsScheduler::Daemon
                         << " is not installed (Debian package cups-daemon)";
        }();
        return nullptr;
    }
    auto scheduler = std::make_unique<CupsScheduler>();
    if (!scheduler->Running()) {
        [&] { FAIL() << scheduler->Error(); }();
        return nullptr;
    }
    return scheduler;
}
