// Any bytes as a data file: opened, counted, sorted, searched and browsed on the test
// machine, to the end of the list and back, without a fault.

#include "FuzzDirectory.h"
#include "app/Tapolog.h"
#include "platform/test/TestMachine.h"
#include "ui/PcKey.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

void Browse(const std::uint8_t* data, std::size_t size, bool search) {
    WriteFileBytes(FuzzDirectory() / "Tapolog.Dat",
                   std::string(reinterpret_cast<const char*>(data), size));
    TestMachine machine;
    machine.Char(PcKey::Space).Char(PcKey::Enter); // title page, "See current inventory"
    if (search) {
        // find by comment, with an empty pattern
        machine.Ext(Scan::Down)
            .Char(PcKey::Enter)
            .Ext(Scan::Up)
            .Char(PcKey::Enter)
            .Char(PcKey::Enter);
    } else {
        machine.Char(PcKey::Enter)
            .Ext(Scan::Down)
            .Ext(Scan::Down)
            .Char(PcKey::Enter); // sort by starring
    }
    machine.Ext(Scan::End)
        .Ext(Scan::PgUp)
        .Char(PcKey::Space)
        .Ext(Scan::Home)
        .Ext(Scan::Up)
        .Char(PcKey::Esc);
    Tapolog tapolog(machine, FuzzDirectory(), {});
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
