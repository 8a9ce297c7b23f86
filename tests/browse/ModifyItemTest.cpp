// Modifying a field of the item on view.

#include "browse/ListView.h"
#include "browse/ModifyItem.h"
#include "entry/FormFields.h"
#include "tests/browse/BrowseScript.h"
#include "tests/support/TestRun.h"
#include "ui/Toolkit.h"

#include <gtest/gtest.h>

namespace {

// Records with every field filled, so that a field changed by mistake shows.
InventoryRecord FullRecord(const std::string& title) {
    // The title goes into two fields and the rest are the same for every record, so records made
    // here differ in ShowTitle and EpisodeTitle. A write that lands on the wrong record therefore
    // shows in a comparison of the whole file.
    return MakeRecord({{Field::ShowTitle, title},
                       {Field::EpisodeTitle, "Episode of " + title},
                       {Field::DateYear, "1987"},
                       {Field::Starring, "Somebody Famous"},
                       {Field::TapeLabel, "T-12"},
                       {Field::TapeCounter, "01234"},
                       {Field::LengthMin, "120"},
                       {Field::KeyPhrases, "space, planets"},
                       {Field::Comments, "A fine recording"}});
}

// Records are numbered from 1 in the file and from 0 here: Mars is record 1 and Earth is record 3,
// ThreeItems[2].
const std::vector<InventoryRecord> ThreeItems{FullRecord("Mars"), FullRecord("Venus"),
                                              FullRecord("Earth")};

// What the list view does before F4 reaches ModifyItem: the item on view is read into the
// record buffer and shown with its labels (and the note, once the list was modified).
// Modify then runs once per round; afterwards the run stops, with the screen as modify left it.
int rounds = 1;
// Compared with &ResumeListView or &RedrawListView to tell how modify ended. ModifyRun sets it
// back to nullptr, so a value from an earlier test cannot satisfy the comparison.
Screen::Entry leftFor = nullptr; // the screen modify handed over to last
Screen ViewThenModify(Tapolog& t) {
    // Two steps lead to the record: the position gives a record number through RecordAt, and that
    // number is read. In a ModifyRun, position 2 gives record 3, which is Earth.
    t.inventory.ReadRecord(t.list.RecordAt(t.list.ListPosition));
    DrawScreenFrame(t, t.list.ListTitle, Colour::Green);
    DrawFormLabels(t);
    if (t.list.ListModified) t.screen.PrintAt(23, 6, "Note:  This list has been modified", 14, 0);
    // The screen ModifyItem returns is noted but not entered. Otherwise the list view would draw
    // over what the tests want to look at.
    leftFor = ModifyItem(t).enter;
    // The count drops before it is compared: rounds = 1 becomes 0 and the empty Screen ends the
    // run, while rounds = 3 gives three passes in all.
    return --rounds > 0 ? Screen{ViewThenModify} : Screen{};
}

// A run on three items with a sorted list: position 2 holds record 3.
struct ModifyRun {
    // The file system is taken by reference, so a caller's own must outlive this object. The test
    // that passes a WriteLog declares it before its ModifyRun for that reason.
    explicit ModifyRun(FileSystem& files = SystemFileSystem()) {
        run.WriteRecords(ThreeItems);
        Tapolog& t = run.Make(files);
        // Positions and record numbers differ on purpose: code that took position 2 for record 2
        // would change Venus instead of Earth.
        t.list.ItemList = {2, 3, 1};
        t.list.ListCount = 3;
        t.list.ListPosition = 2;
        t.list.ListTitle = "All Items by Show Title";
        // Both are globals shared by the tests in this file, hence the reset. A test that wants
        // more rounds must set them after constructing its ModifyRun.
        rounds = 1;
        leftFor = nullptr;
    }
    Tapolog& T() { return *run.tapolog; }
    void Go() { run.RunFrom(Screen{ViewThenModify}); }
    // The screen as modify left it.
    std::string Now(int row, int column, int length) {
        return ScreenText(T().screen, row, column, length);
    }
    int NowFg(int row, int column) {
        return AttributeForeground(T().screen.AttributeAt(row, column));
    }
    int NowBg(int row, int column) {
        return AttributeBackground(T().screen.AttributeAt(row, column));
    }
    TestRun run;
};

// Choices count from 1 and the table from 0, so choice 7 is element 6. A choice of 0, meaning
// modify was not used yet, must not be passed: the subtraction would give an index far outside the
// table.
const FormField& Entry(int choice) {
    return FormFieldTable[static_cast<std::size_t>(choice - 1)];
}

// Which of the nine labels are drawn black on light grey, as seen at the last wait.
std::vector<int> Highlighted(const TestRun& run) {
    std::vector<int> lit;
    for (int choice = 1; choice <= FieldCount; ++choice) {
        const FormField& entry = Entry(choice);
        const int length = static_cast<int>(std::string(entry.label).size());
        EXPECT_EQ(run.Text(entry.labelRow, 2, length), entry.label);
        // Each flag survives only if every cell of the label has that colour pair. A label lit
        // over half its length leaves both false and fails the expectation below, instead of
        // passing as lit or unlit.
        bool allLit = true, allBrown = true;
        for (int column = 2; column < 2 + length; ++column) {
            allLit = allLit && run.Fg(entry.labelRow, column) == 0 &&
                     run.Bg(entry.labelRow, column) == 7;
            allBrown = allBrown && run.Fg(entry.labelRow, column) == 6 &&
                       run.Bg(entry.labelRow, column) == 0;
        }
        EXPECT_TRUE(allLit || allBrown) << entry.label;
        // Choices are added in ascending order, so comparing the result with {1} also proves that
        // the other eight labels are unlit.
        if (allLit) lit.push_back(choice);
    }
    return lit;
}

TEST(ModifyItem, ThePromptRowAndTheFirstHighlight) {
    ModifyRun m;
    TestRun& run = m.run;
    // Keys and checks are queued here and played when m.Go() runs, so the lambda sees the screen
    // at its place in the script, before the Esc that follows it.
    run.machine
        .Check([&] {
            struct Piece {
                int column;
                const char* text;
                int fg, bg;
            };
            // The pieces join without a gap: 49 characters from column 2 end at 50, the next
            // starts at 51, and the last ends at 79. Text and colours of the whole stretch are
            // thus covered.
            const Piece pieces[] = {{2, "Highlight the field you wish to modify and press ", 12, 0},
                                    {51, " ENTER ", 0, 7},
                                    {58, "          ", 0, 0},
                                    {68, " Esc ", 0, 7},
                                    {73, " Return", 6, 0}};
            for (const Piece& p : pieces) {
                const int length = static_cast<int>(std::string(p.text).size());
                EXPECT_EQ(run.Text(25, p.column, length), p.text);
                for (int column = p.column; column < p.column + length; ++column) {
                    EXPECT_EQ(run.Fg(25, column), p.fg) << column;
                    EXPECT_EQ(run.Bg(25, column), p.bg) << column;
                }
            }
            EXPECT_EQ(Highlighted(run), std::vector<int>{1});
        })
        .Char(27);
    m.Go();
    // Leaving with Esc still records the field that was highlighted.
    EXPECT_EQ(m.T().list.ModifyFieldChoice, 1);
}

TEST(ModifyItem, TheHighlightMovesWrapsAndIsLeftWithEsc) {
    struct Case {
        int start; // 0: modify not used yet
        std::vector<KeyEvent> keys;
        int expected;
        bool modifiedBefore;
    };
    // From 0 the highlight starts on field 1, so a single Up wraps to 9. From 3, two Downs and an
    // Up pass 4 and 5 and return to 4. 'P' has code 80, the same number as the scan code of the
    // Down arrow, yet the choice must stay at 5.
    const Case cases[] = {
        {0, {Up}, 9, false},
        {9, {Down}, 1, true},
        {9, {Space}, 1, false},
        {3, {Down, Down, Up}, 4, false},
        {5, {KeyEvent::Char('x'), KeyEvent::Ext(Scan::F2), KeyEvent::Char('P')}, 5, true},
        // Alt+D comes as code 32, like Space.
        {2, {KeyEvent{0, 32}}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " to " + std::to_string(c.expected));
        ModifyRun m;
        TestRun& run = m.run;
        m.T().list.ModifyFieldChoice = c.start;
        // Also makes ViewThenModify draw the note. Esc must leave the flag as it was, whether set
        // or clear.
        m.T().list.ListModified = c.modifiedBefore;
        for (const KeyEvent& key : c.keys) run.machine.Key(key);
        run.machine.Check([&] { EXPECT_EQ(Highlighted(run), std::vector<int>{c.expected}); })
            .Char(27);
        m.Go();
        EXPECT_EQ(m.T().list.ModifyFieldChoice, c.expected);
        EXPECT_EQ(leftFor, &ResumeListView);
        EXPECT_EQ(m.T().list.ListModified, c.modifiedBefore);
        EXPECT_EQ(run.ReadRecords(), ThreeItems) << "nothing is written";
        // No label stays highlighted and the prompt is gone.
        const FormField& entry = Entry(c.expected);
        EXPECT_EQ(m.NowFg(entry.labelRow, 2), 6);
        EXPECT_EQ(m.NowBg(entry.labelRow, 2), 0);
        EXPECT_EQ(m.Now(25, 2, 78), std::string(78, ' '));
    }
}

// Logs the writes and flushes made to the data file.
class WriteLog : public FileSystem {
  public:
    // Logged before the call is passed on, so an attempt counts even if the real write fails.
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        writes.emplace_back(offset, count);
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    int FSync(int fd) override {
        ++flushes;
        return FileSystem::FSync(fd);
    }
    // Pairs of file offset and byte count. Record 3 lies behind two others, so writing it whole
    // gives {2 * RecordSize, RecordSize}.
    std::vector<std::pair<off_t, size_t>> writes;
    int flushes = 0;
};

TEST(ModifyItem, TheEditedValueIsWrittenBackInPlace) {
    struct Case {
        const char* name;
        int choice;
        std::string stored; // the field's value before, when not the item's own
        std::string typed;  // \b is Backspace, \r Enter
        std::string expected;
    };
    // The first key typed replaces the old value, so "x\b" leaves an empty field. The counter is
    // five wide: after "12345" the keys 6 and 7 each overwrite the last cell, giving "12346" and
    // then "12347".
    const Case cases[] = {
        {"typing replaces the value", 1, "", "Voyage Home\r", "Voyage Home"},
        {"Enter keeps the value", 1, "", "\r", "Earth"},
        {"an emptied field is n/a", 1, "", "x\b\r", "n/a"},
        {"one blank is n/a", 2, "", " \r", "n/a"},
        {"two blanks are n/a", 4, "", "  \r", "n/a"},
        {"three blanks are kept", 4, "", "   \r", "   "},
        {"a field blank over its width stays blank", 1, std::string(50, ' '), "\r", ""},
        {"the length field holds n/a exactly", 7, "", "1\b\r", "n/a"},
        {"the length field takes three figures", 7, "", "95\r", "95"},
        {"a comment typed over", 9, "", "Taped off the air\r", "Taped off the air"},
        {"the tape counter, typed past its width", 6, "", "1234567\r", "12347"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog log;
        ModifyRun m(log);
        TestRun& run = m.run;
        const Field field = Entry(c.choice).field;
        std::vector<InventoryRecord> before = ThreeItems;
        // An empty string means "keep the item's own value", which is why the blank field is given
        // as 50 spaces.
        if (!c.stored.empty()) StoreField(before[2], field, c.stored);
        // Replaces the records the constructor wrote, now with the stored value in record 3. The
        // log is not cleared afterwards, so the expectation of a single write relies on this call
        // not going through it.
        run.WriteRecords(before);
        m.T().list.ModifyFieldChoice = c.choice;
        // This Enter picks the highlighted field and opens the editor; the \r at the end of
        // c.typed finishes the edit.
        run.machine.Char('\r');
        for (char key : c.typed) run.machine.Char(key);
        m.Go();

        std::vector<InventoryRecord> expected = before;
        StoreField(expected[2], field, c.expected);
        EXPECT_EQ(run.ReadRecords(), expected);
        // Checks the expectation itself: a value that StoreField cut or changed would otherwise be
        // compared with an equally altered record.
        EXPECT_EQ(ReadField(expected[2], field), PadToWidth(c.expected, FieldWidth(field)));
        // The whole record at its number is written once and flushed to disk.
        EXPECT_EQ(log.writes,
                  (std::vector<std::pair<off_t, size_t>>{{2 * RecordSize, RecordSize}}));
        EXPECT_EQ(log.flushes, 1);
        // A saved edit asks for a full redraw, because the value and the note on screen are out of
        // date. Esc resumes the view instead.
        EXPECT_EQ(leftFor, &RedrawListView);
        EXPECT_TRUE(m.T().list.ListModified);
        EXPECT_EQ(m.T().list.ListPosition, 2);
        EXPECT_EQ(m.T().list.ModifyFieldChoice, c.choice);
    }
}

TEST(ModifyItem, TheFieldIsEditedOnTheBottomRowWithItsHelp) {
    // A wide field and a narrow one. Show title is 50 wide and lights columns 4 to 53; the length
    // is 3 wide and lights 4 to 6.
    for (int choice : {1, 7}) {
        SCOPED_TRACE(choice);
        ModifyRun m;
        TestRun& run = m.run;
        Tapolog& t = m.T();
        t.list.ModifyFieldChoice = choice;
        // Puts the note on row 23 first, so that its removal can be seen.
        t.list.ListModified = true;
        const FormField& entry = Entry(choice);
        const std::string value = ReadField(ThreeItems[2], entry.field);
        run.machine.Char('\r').Check([&] {
            EXPECT_EQ(run.Row(23), " Enter the modified data below--" + std::string(48, ' '))
                << "the note is gone";
            EXPECT_EQ(run.Fg(23, 2), 12);
            EXPECT_EQ(run.Bg(23, 40), 0);
            EXPECT_EQ(run.Text(25, 2, 2), "  ");
            EXPECT_EQ(run.Text(25, 4, entry.Width()), value);
            EXPECT_EQ(run.Fg(25, 4), 0);
            EXPECT_EQ(run.Bg(25, 4), 7);
            EXPECT_EQ(run.Bg(25, 3 + entry.Width()), 7);
            EXPECT_EQ(run.Bg(25, 4 + entry.Width()), 0);
            EXPECT_TRUE(run.Shown().cursorVisible);
            EXPECT_EQ(run.Shown().cursorRow, 25);
            EXPECT_EQ(run.Shown().cursorColumn, 4);
            EXPECT_EQ(t.help.HelpContext, entry.helpLine);
        });
        run.machine.Char('\r');
        m.Go();
        EXPECT_FALSE(t.screen.cursorVisible);
    }
}

TEST(ModifyItem, TheNextModifyStartsOnTheFieldLastChosen) {
    ModifyRun m;
    TestRun& run = m.run;
    // Set after the constructor, which resets it to 1. The script below needs one round for the
    // edit and two for the Escs.
    rounds = 3;
    // First: down to the tape label and change it; then Esc from it; then once more.
    for (int i = 0; i < 4; ++i) run.machine.Ext(Scan::Down);
    run.machine.Char('\r').Type("T-99\r");
    run.machine.Check([&] { EXPECT_EQ(Highlighted(run), std::vector<int>{5}); }).Char(27);
    run.machine.Check([&] { EXPECT_EQ(Highlighted(run), std::vector<int>{5}); }).Char(27);
    m.Go();
    EXPECT_TRUE(run.machine.ScriptDone());
    EXPECT_EQ(m.T().list.ModifyFieldChoice, 5);
    EXPECT_EQ(ReadField(run.ReadRecords()[2], Field::TapeLabel), PadToWidth("T-99", 10));
}

// Through the list view of all items sorted by title (Earth, Mars, Venus): position 2 is
// Mars, record 1.
TEST(ModifyItem, FromTheListViewAndBackToIt) {
    TestRun run;
    run.WriteRecords(ThreeItems);
    ToSortedList(run.machine);
    run.machine.Key(Down).Char('>'); // ">" is code 62, as F4
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(25, 2, 9), "Highlight");
        EXPECT_EQ(Highlighted(run), std::vector<int>{1});
        EXPECT_EQ(run.Text(4, 17, 4), "Mars") << "the values stay as the list view drew them";
    });
    run.machine.Key(Enter).Type("Apollo").Key(Enter);
    run.machine.Check([&] {
        // Redrawn: the changed item at the same position, the note, the legend.
        EXPECT_EQ(run.Text(1, 68, 12), "   2 of    3");
        EXPECT_EQ(run.Text(4, 17, 50), PadToWidth("Apollo", 50));
        EXPECT_EQ(run.Text(23, 6, 7), "Note:  ");
        EXPECT_EQ(run.Fg(23, 6), 14);
        EXPECT_EQ(run.Text(23, 13, 63),
                  "This list has been modified and may not be in correct order now");
        EXPECT_EQ(run.Fg(23, 13), 13);
        EXPECT_EQ(run.Text(25, 40, 14), " F4  Modify   ");
        EXPECT_EQ(Highlighted(run), std::vector<int>{});
        EXPECT_EQ(run.tapolog->help.HelpContext, 46);
    });
    run.machine.Ext(Scan::F4);
    run.machine.Check([&] { EXPECT_EQ(Highlighted(run), std::vector<int>{1}); });
    // Down moves the choice from 1 to 2 before Esc, and the check below finds 2 remembered.
    run.machine.Key(Down).Key(Esc);
    run.machine.Check([&] {
        // Resumed: the legend back, no label lit, the note kept, the same item.
        EXPECT_EQ(run.Text(25, 2, 12), "\x18\x19 Scroll   ");
        EXPECT_EQ(run.Text(25, 68, 12), " Esc  Return");
        EXPECT_EQ(Highlighted(run), std::vector<int>{});
        EXPECT_EQ(run.Text(23, 6, 7), "Note:  ");
        EXPECT_EQ(run.Text(4, 17, 6), "Apollo");
        EXPECT_EQ(run.tapolog->list.ModifyFieldChoice, 2);
    });
    run.Run();
    EXPECT_TRUE(run.machine.ScriptDone());
    std::vector<InventoryRecord> expected = ThreeItems;
    StoreField(expected[0], Field::ShowTitle, "Apollo");
    EXPECT_EQ(run.ReadRecords(), expected);
}

TEST(ModifyItem, EscOnAFreshListLeavesNoNote) {
    TestRun run;
    run.WriteRecords(ThreeItems);
    ToSortedList(run.machine);
    run.machine.Ext(Scan::F4).Key(Esc);
    run.machine.Check([&] {
        EXPECT_EQ(run.Text(25, 68, 12), " Esc  Return");
        // Opening modify and leaving it does not count as a modification, so row 23 stays blank.
        EXPECT_EQ(run.Text(23, 2, 78), std::string(78, ' '));
        EXPECT_EQ(run.Text(4, 17, 5), "Earth");
    });
    run.Run();
    EXPECT_TRUE(run.machine.ScriptDone());
    EXPECT_FALSE(run.tapolog->list.ListModified);
    EXPECT_EQ(run.ReadRecords(), ThreeItems);
}

} // namespace
