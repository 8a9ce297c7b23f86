// Tapolog with one screen more: after start-up it shows the title page, waits for a key and
// then throws the standard exception named by THROW in its environment, as a fault deep in a screen
// would, or calls std::terminate (THROW=terminate), or writes where no memory is (THROW=fault).
// The end-to-end tests look at how the run ends.

#include "app/Screen.h"
#include "app/Tapolog.h"
#include "platform/Errors.h"
#include "platform/terminal/TerminalMachine.h"
#include "ui/Toolkit.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/mman.h>

namespace {

std::string_view thrown;

Screen ThrowAfterAKey(Tapolog& t) {
    DrawScreenFrame(t, "Title Page", Colour::Magenta);
    WaitAnyKey(t);
    if (thrown == "bad_alloc") throw std::bad_alloc();
    if (thrown == "out_of_range") throw std::out_of_range("no record 7 to delete");
    if (thrown == "system_error")
        throw std::system_error(std::make_error_code(std::errc::io_error), "printing");
    if (thrown == "int") throw 7;
    // As a noexcept function that throws ends the run, and a stray pointer.
    if (thrown == "terminate") std::terminate();
    if (thrown == "fault") {
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
    }
    throw std::logic_error("a screen met a state it cannot be in");
}

} // namespace

int main() {
    if (const char* name = std::getenv("THROW")) thrown = name;
    TerminalMachine machine;
    return RunReportingFailures(
        [&] {
            Tapolog tapolog(machine, ".", {});
            StartUp(tapolog);
            RunScreens(tapolog, Screen{ThrowAfterAKey});
        },
        [&] { machine.Restore(); });
}
