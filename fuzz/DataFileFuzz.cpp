// Any bytes as a data file: opened, counted, sorted, searched and browsed on the test
// machine, to the end of the list and back, without a fault.

#include "app/Tapolog.h"
#include "platform/test/TestMachine.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& Directory() {
    static const std::filesystem::path directory = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tapolog-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return directory;
}

void Browse(const std::uint8_t* data, std::size_t size, bool search) {
    {
        std::ofstream out(Directory() / "Tapolog.Dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TestMachine machine;
    machine.Char(' ').Char(13); // title page, "See current inventory"
    if (search) {
        machine.Ext(Scan::Down).Char(13).Ext(Scan::Up).Char(13).Char(13); // find by comment, empty
                                                                          // pattern
    } else {
        machine.Char(13).Ext(Scan::Down).Ext(Scan::Down).Char(13); // sort by starring
    }
    machine.Ext(Scan::End).Ext(Scan::PgUp).Char(' ').Ext(Scan::Home).Ext(Scan::Up).Char(27);
    Tapolog tapolog(machine, Directory(), {});
    try {
        RunTapolog(tapolog);
    } catch (const ScriptEnded&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 340) return 0;
    Browse(data, size, false);
    Browse(data, size, true);
    return 0;
}
