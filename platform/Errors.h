#pragma once
// The program's error types, for every layer, in two kinds.
//
// Failures the user is told about end the run: the terminal is restored first, then
// what() is the one line on standard error and the exit status is 1. They all derive from
// Failure. Anything else derived from std::exception that reaches main (std::bad_alloc,
// a logic error) ends the run the same way, so nothing ever ends in the terminate handler.
//
// Control-flow signals are not errors and never reach the user as such: the screen loop
// or main catches them and goes on or ends the run as they say.

#include <stdexcept>
#include <string>

// --- Failures -------------------------------------------------------------------------

// A failure that ends the run with one line telling the user what went wrong.
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file operation that failed: names the file, the operation and the system's reason.
class FileError : public Failure {
  public:
    FileError(std::string file, std::string operation, int error);
    const std::string file;
    const std::string operation;
    const int error;
};

// A second Tapolog already holds the directory, or the directory of the data file.
class DirectoryInUse : public Failure {
  public:
    using Failure::Failure;
};

// The data file cannot be used as it is (a link to nothing, too large to be an inventory,
// no longer holding the record to delete); what() says why.
class DataFileRefused : public Failure {
  public:
    using Failure::Failure;
};

// The data file lost its last name while the run went on: what was written to it is gone.
class DataFileRemoved : public Failure {
  public:
    explicit DataFileRemoved(const std::string& file);
};

// A deletion or an import given up before the new file took the data file's name, because
// the backup could not be made as this change's: the data file and the previous backup are
// as they were, and the run goes on. what() ends with the outcome ("nothing was deleted");
// Notice() is the delete screen's few words for the bottom row.
class RewriteNotMade : public Failure {
  public:
    RewriteNotMade(std::string file, std::string operation, int error,
                   const std::string& outcome = "nothing was deleted");
    std::string Notice() const;
    const std::string file;
    const int error;
};

// The data file is no longer the one the run opened, or no longer holds the item shown
// (another file copied or renamed over it): nothing was written.
class DataFileChanged : public Failure {
  public:
    explicit DataFileChanged(const std::string& file);
};

// The full-screen program cannot run here: no terminal, or a terminal type that cannot
// show a full screen; what() says what is missing.
class TerminalRefused : public Failure {
  public:
    using Failure::Failure;
};

// --- Control-flow signals -------------------------------------------------------------

// Thrown out of the terminal's input and present calls after a signal that ends the run
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT and the other terminating ones), so the run unwinds,
// closes its files and restores the terminal; main exits with 128 + the signal. Signal 0:
// the user quit at the terminal's size notice, where no screen takes keys; status 0.
struct TerminalSignal {
    int signal;
    int ExitStatus() const { return signal == 0 ? 0 : 128 + signal; }
};

// Runs the program, restoring the terminal with restore() before anything is reported.
// Returns the exit status: 0 when run returns, 1 with one line on standard error for any
// failure or standard exception (std::bad_alloc as "out of memory"), and a TerminalSignal's
// exit status.
template <class Run, class Restore> int RunReportingFailures(Run&& run, Restore&& restore);

// The one line on standard error, after "tapolog: ", its control bytes escaped.
void ReportFailure(const char* message);

template <class Run, class Restore> int RunReportingFailures(Run&& run, Restore&& restore) {
    try {
        run();
    } catch (const TerminalSignal& stop) {
        restore();
        return stop.ExitStatus();
    } catch (const std::bad_alloc&) {
        restore();
        ReportFailure("out of memory");
        return 1;
    } catch (const std::exception& error) {
        restore();
        ReportFailure(error.what());
        return 1;
    } catch (...) {
        restore();
        ReportFailure("the run ended on an unexpected error");
        return 1;
    }
    restore();
    return 0;
}
