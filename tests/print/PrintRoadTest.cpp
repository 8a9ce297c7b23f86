// Printing as the user reaches it: from the list view and back to it, by every way out.

#include "tests/browse/BrowseScript.h"
#include "tests/print/ExpectedListing.h"
#include "tests/support/TestRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every way out of printing ends in the list view with the same item, its legend and its
// position display drawn again over whatever row 25 last showed.
TEST(PrintRoad, EveryWayOutReturnsToTheSameItemInTheListView) {
    const struct {
        const char* way;
        std::vector<KeyEvent> keys; // after F2
        bool printerAbsent;
        bool prints;
    } cases[] = {
        {"Esc in the dialog", {Esc}, false, false},
        {"Esc in the printer prompt", {Enter, Esc}, false, false},
        {"a finished listing", {Enter, Enter}, false, true},
        {"a printer problem", {Enter, Enter, KeyEvent::Char('x')}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        TestRun run;
        std::vector<InventoryRecord> records;
        for (int i = 0; i < 4; ++i)
            records.push_back(expected::Items[static_cast<std::size_t>(i)].Record());
        run.WriteRecords(records);
        run.machine.printerAbsent = c.printerAbsent;
        ToSortedList(run.machine);
        run.machine.Key(Down).Ext(Scan::F2);
        for (const KeyEvent& key : c.keys) run.machine.Key(key);
        run.Run();
        EXPECT_EQ(run.tapolog->list.ListPosition, 2);
        EXPECT_EQ(run.Text(1, 68, 12), "   2 of    4");
        // Sorted by show title the second item is "Lighthouses".
        EXPECT_EQ(run.Text(4, 17, 11), "Lighthouses");
        EXPECT_EQ(run.Text(25, 14, 25), " F1  Help    F2  Print   ");
        EXPECT_EQ(run.Text(25, 68, 12), " Esc  Return");
        EXPECT_EQ(!run.machine.printed.empty(), c.prints);
    }
}

} // namespace
