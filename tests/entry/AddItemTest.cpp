#include "platform/Errors.h"
#include "tests/support/Keys.h"
#include "tests/support/TestRun.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The form as the user meets it: where each field is edited, how wide, its help line and
// its prompt.
struct ExpectedField {
    int row;
    int column;
    int width;
    int helpLine;
    const char* prompt;
};
const std::array<ExpectedField, 9> Form{{
    {4, 17, 50, 76, "Enter the title of the movie, show, presentation, etc."},
    {5, 17, 50, 84, "Enter the particular episode name or subject, if applicable"},
    {6, 17, 14, 94, "Enter the copyright date of release"},
    {8, 17, 60, 101, "Enter the names of prominent actors, hosts, etc."},
    {10, 17, 10, 117, "Enter the label/# by which you identify your tape, if applicable"},
    {11, 17, 5, 123, "Enter the tape counter number of this recording, if applicable"},
    {12, 17, 3, 129, "Enter the length of the recording in total minutes"},
    {16, 4, 74, 134, "Enter any key words or phrases for later associative indexing"},
    {21, 4, 74, 159, "Enter any comments here..."},
}};

std::string NotApplicable(int width) {
    return "n/a" + Blanks(width - 3);
}

// The record of nine values, each already at its width.
std::string RecordBytes(const std::array<std::string, 9>& values) {
    std::string bytes;
    for (const std::string& value : values) bytes += value;
    return bytes;
}
std::string RecordText(const InventoryRecord& record) {
    return std::string(record.begin(), record.end());
}

std::array<std::string, 9> AllNotApplicable() {
    std::array<std::string, 9> values;
    for (std::size_t i = 0; i < Form.size(); ++i) values[i] = NotApplicable(Form[i].width);
    return values;
}

// Leaves the title page and chooses "Add item to inventory" (the menu opens on it when the
// inventory is empty, else one below the first item).
void ChooseAdd(TestRun& run, bool inventoryEmpty) {
    run.machine.Char(' ');
    if (!inventoryEmpty) run.machine.Key(Down);
    run.machine.Key(Enter);
}

// One value typed into each of the first fields, each followed by Enter.
template <class Texts> void TypeFields(TestRun& run, const Texts& typed) {
    for (const std::string& text : typed) run.machine.Type(text).Key(Enter);
}

void ExpectMainMenuWithAddHighlighted(const TestRun& run) {
    EXPECT_EQ(run.Text(1, 36, 9), "Main Menu");
    EXPECT_TRUE(run.ShowsText(10, 30, "Add item to inventory", 0, 7)) << "highlighted item";
    EXPECT_TRUE(run.ShowsText(8, 30, "See current inventory", 6, 0)) << "other item";
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 2);
    EXPECT_FALSE(run.Shown().cursorVisible);
}

TEST(AddItemForm, FrameLabelsAndLegend) {
    TestRun run;
    ChooseAdd(run, true);
    run.Run(); // stops in the first field
    struct Placed {
        int row;
        int column;
        int fg;
        int bg;
        std::string text;
    };
    const Placed expected[] = {
        {1, 28, 14, 0, "Add an Item to Inventory"},
        {2, 2, 11, 0, std::string(78, static_cast<char>(205))},
        {24, 2, 11, 0, std::string(78, static_cast<char>(205))},
        {4, 2, 6, 0, "   Show Title:"},
        {5, 2, 6, 0, "Episode Title:"},
        {6, 2, 6, 0, "(c) Date/Year:"},
        {8, 2, 6, 0, "     Starring:"},
        {10, 2, 6, 0, " Tape Label/#:"},
        {11, 2, 6, 0, " Tape Counter:"},
        {12, 2, 6, 0, " Length (min):"},
        {14, 2, 6, 0, "Key Phrases-"},
        {19, 2, 6, 0, "Comments-"},
        {23, 2, 0, 7, " F1 "},
        {23, 6, 6, 0, " Help      "},
        {23, 17, 0, 7, " Esc "},
        {23, 22, 6, 0, " Abort entry"},
        {25, 2, 12, 0, "Enter the title of the movie, show, presentation, etc."},
    };
    for (const Placed& p : expected)
        EXPECT_TRUE(run.ShowsText(p.row, p.column, p.text, p.fg, p.bg)) << p.text;
    // The two boxes around the long text fields, cyan on black.
    for (const int top : {15, 20}) {
        EXPECT_EQ(run.Shown().CharAt(top, 2), 201);
        EXPECT_EQ(run.Shown().CharAt(top, 79), 187);
        EXPECT_EQ(run.Shown().CharAt(top + 1, 2), 186);
        EXPECT_EQ(run.Shown().CharAt(top + 2, 79), 188);
        EXPECT_EQ(run.Fg(top, 2), 3);
        EXPECT_EQ(run.Fg(top + 2, 40), 3);
    }
    EXPECT_EQ(run.Text(25, 56, 24), Blanks(24)) << "the rest of the prompt row is blank";
    EXPECT_EQ(run.Text(23, 34, 45), Blanks(45));
}

// Nine Enters on the first add: at each field the prompt, the bar and the cursor are where
// the form puts them, the fields already taken show "n/a" in light magenta, the fields not
// reached show nothing; the record holds nine "n/a" fields and the menu is back at once.
TEST(AddItemForm, NineEntersOnAFreshRunStoreNineNotApplicableFields) {
    TestRun run;
    ChooseAdd(run, true);
    int fieldsSeen = 0;
    for (std::size_t i = 0; i < Form.size(); ++i) {
        run.machine.Check([&run, &fieldsSeen, i] {
            const ExpectedField& f = Form[i];
            const std::string what = "field " + std::to_string(i + 1);
            EXPECT_EQ(run.tapolog->help.HelpContext, f.helpLine) << what;
            EXPECT_TRUE(run.tapolog->keyboard.EscArmed()) << what;
            EXPECT_TRUE(run.tapolog->keyboard.EscArmed()) << what;
            const std::string prompt = f.prompt;
            EXPECT_TRUE(run.ShowsText(25, 2, prompt, 12, 0)) << what + " prompt";
            EXPECT_EQ(run.Text(25, 2 + static_cast<int>(prompt.size()),
                               78 - static_cast<int>(prompt.size())),
                      Blanks(78 - static_cast<int>(prompt.size())))
                << what << ": the longer prompt before it is gone";
            EXPECT_TRUE(run.ShowsText(f.row, f.column, Blanks(f.width), 0, 7)) << what + " bar";
            EXPECT_TRUE(run.Shown().cursorVisible);
            EXPECT_EQ(run.Shown().cursorRow, f.row) << what;
            EXPECT_EQ(run.Shown().cursorColumn, f.column) << what;
            for (std::size_t j = 0; j < Form.size(); ++j) {
                const ExpectedField& other = Form[j];
                if (j < i) {
                    EXPECT_TRUE(
                        run.ShowsText(other.row, other.column, NotApplicable(other.width), 13, 0))
                        << what + ", accepted field " + std::to_string(j + 1);
                } else if (j > i) {
                    EXPECT_EQ(run.Text(other.row, other.column, other.width), Blanks(other.width))
                        << what << ", field not reached " << j + 1;
                }
            }
            ++fieldsSeen;
        });
        run.machine.Key(Enter);
    }
    bool menuSeen = false;
    run.machine.Check([&] {
        ExpectMainMenuWithAddHighlighted(run);
        menuSeen = true;
    });
    run.Run();
    EXPECT_EQ(fieldsSeen, 9);
    EXPECT_TRUE(menuSeen);
    const std::string expected = "n/a" + Blanks(47) + "n/a" + Blanks(47) + "n/a" + Blanks(11) +
                                 "n/a" + Blanks(57) + "n/a" + Blanks(7) + "n/a" + Blanks(2) +
                                 "n/a" + "n/a" + Blanks(71) + "n/a" + Blanks(71);
    ASSERT_EQ(expected.size(), 340u);
    EXPECT_EQ(ReadFileBytes(run.DataFile()), expected);
    EXPECT_EQ(run.tapolog->ItemCount(), 1);
    EXPECT_EQ(run.tapolog->entry.AddFormValues, AllNotApplicable());
    EXPECT_FALSE(run.tapolog->keyboard.EscArmed());
    EXPECT_FALSE(run.tapolog->keyboard.EscArmed());
    EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), 0);
}

// What the user typed into each field → what is stored: empty and a single blank stand for
// "not applicable", two or more blanks are kept as blanks, the rest is padded.
TEST(AddItemForm, ValuesArePaddedAndEmptyOrSingleBlankBecomeNotApplicable) {
    TestRun run;
    run.WriteRecords({TitledRecord("Earlier")});
    ChooseAdd(run, false);
    const std::array<std::string, 9> typed = {"Mars", " ", "  ",  "",   "ABCDEFGHIJ",
                                              " 12",  " ", "n/a", "   "};
    TypeFields(run, typed);
    const std::array<std::string, 9> stored = {
        "Mars" + Blanks(46), NotApplicable(50), Blanks(14), NotApplicable(60),
        "ABCDEFGHIJ",        " 12  ",           "n/a",      NotApplicable(74),
        Blanks(74)};
    run.machine.Check([&] {
        ExpectMainMenuWithAddHighlighted(run);
        // On disk before the menu came back.
        const std::vector<InventoryRecord> records = run.ReadRecords();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(RecordText(records[1]), RecordBytes(stored));
    });
    run.Run();
    const std::vector<InventoryRecord> records = run.ReadRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], TitledRecord("Earlier")) << "the earlier item is untouched";
    EXPECT_EQ(run.tapolog->ItemCount(), 2);
    EXPECT_EQ(run.tapolog->entry.AddFormValues, stored);
}

TEST(AddItemForm, EachFieldShowsItsAcceptedValueInLightMagenta) {
    TestRun run;
    ChooseAdd(run, true);
    run.machine.Type("Mars").Key(Enter).Type("  ").Key(Enter);
    run.machine.Check([&] {
        EXPECT_TRUE(run.ShowsText(4, 17, "Mars" + Blanks(46), 13, 0)) << "title";
        EXPECT_TRUE(run.ShowsText(5, 17, Blanks(50), 13, 0)) << "two blanks stay blanks";
        EXPECT_TRUE(run.ShowsText(6, 17, Blanks(14), 0, 7)) << "the bar of the third field";
    });
    run.Run();
}

// The second add opens every field with the value accepted last; Enter nine times makes an
// exact copy. Typing at the start of a field replaces its old value; a single blank typed
// over it becomes "n/a".
TEST(AddItemForm, SecondAddOpensWithThePreviousValuesAndCopiesTheItem) {
    TestRun run;
    ChooseAdd(run, true);
    const std::array<std::string, 9> first = {"Mars", "",   "1990",       "A. Crew", "T-7",
                                              "0042", "95", "red planet", "  "};
    TypeFields(run, first);
    const std::array<std::string, 9> firstStored = {"Mars" + Blanks(46),
                                                    NotApplicable(50),
                                                    "1990" + Blanks(10),
                                                    "A. Crew" + Blanks(53),
                                                    "T-7" + Blanks(7),
                                                    "0042 ",
                                                    "95 ",
                                                    "red planet" + Blanks(64),
                                                    Blanks(74)};
    run.machine.Key(Enter); // the menu is still on "Add item to inventory"
    int opened = 0;
    for (std::size_t i = 0; i < Form.size(); ++i) {
        run.machine.Check([&run, &opened, &firstStored, i] {
            const ExpectedField& f = Form[i];
            EXPECT_TRUE(run.ShowsText(f.row, f.column, firstStored[i], 0, 7))
                << "field " + std::to_string(i + 1);
            EXPECT_EQ(run.Shown().cursorColumn, f.column);
            ++opened;
        });
        run.machine.Key(Enter);
    }
    // A third add: a new title over the old one, a single blank over the date.
    run.machine.Key(Enter).Type("Venus").Key(Enter).Key(Enter).Char(' ');
    for (int i = 0; i < 7; ++i) run.machine.Key(Enter);
    run.Run();
    EXPECT_EQ(opened, 9);
    const std::vector<InventoryRecord> records = run.ReadRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(RecordText(records[0]), RecordBytes(firstStored));
    EXPECT_EQ(records[1], records[0]) << "nine Enters copy the previous item";
    std::array<std::string, 9> third = firstStored;
    third[0] = "Venus" + Blanks(45);
    third[2] = NotApplicable(14);
    EXPECT_EQ(RecordText(records[2]), RecordBytes(third));
    EXPECT_EQ(run.tapolog->ItemCount(), 3);
}

// Esc in the fifth field: the menu comes back at once, nothing is written, and the next add
// opens the four fields accepted before the Esc with their new values, the rest with the old.
TEST(AddItemForm, EscInTheFifthFieldAbandonsTheEntry) {
    TestRun run;
    ChooseAdd(run, true);
    const std::array<std::string, 9> first = {"Mars", "Pilot", "1990", "Crew", "T-7",
                                              "42",   "95",    "red",  "ok"};
    TypeFields(run, first);
    std::array<std::string, 9> before;
    for (std::size_t i = 0; i < Form.size(); ++i) before[i] = PadToWidth(first[i], Form[i].width);
    const std::string recordBefore = RecordBytes(before);

    run.machine.Key(Enter);
    TypeFields(run, std::vector<std::string>{"Venus", "Second", "1991", "Cast"});
    // In the fifth field: a changed value, insert mode on, then Esc.
    run.machine.Type("XX").Key(KeyEvent::Ext(Scan::Ins)).Key(Esc);
    bool menuSeen = false;
    run.machine.Check([&] {
        ExpectMainMenuWithAddHighlighted(run);
        EXPECT_EQ(run.Shown().cursorStart, 6) << "the cursor has its normal shape again";
        EXPECT_EQ(run.Shown().cursorEnd, 7);
        EXPECT_FALSE(run.tapolog->keyboard.EscArmed());
        EXPECT_FALSE(run.tapolog->keyboard.EscArmed());
        EXPECT_EQ(run.tapolog->ItemCount(), 1);
        EXPECT_EQ(ReadFileBytes(run.DataFile()), recordBefore) << "nothing written";
        menuSeen = true;
    });
    std::array<std::string, 9> expected = before;
    expected[0] = PadToWidth("Venus", 50);
    expected[1] = PadToWidth("Second", 50);
    expected[2] = PadToWidth("1991", 14);
    expected[3] = PadToWidth("Cast", 60);
    // The next add opens the fifth field with the value from before the abandoned entry.
    run.machine.Key(Enter);
    for (int i = 0; i < 4; ++i) run.machine.Key(Enter);
    run.machine.Check([&] {
        EXPECT_EQ(run.tapolog->entry.AddFormValues, expected);
        EXPECT_TRUE(run.ShowsText(10, 17, PadToWidth("T-7", 10), 0, 7))
            << "fifth field as before the Esc";
    });
    for (int i = 0; i < 5; ++i) run.machine.Key(Enter);
    run.Run();
    EXPECT_TRUE(menuSeen);
    const std::vector<InventoryRecord> records = run.ReadRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(RecordText(records[0]), recordBefore);
    EXPECT_EQ(RecordText(records[1]), RecordBytes(expected));
    EXPECT_EQ(run.tapolog->ItemCount(), 2);
}

// The Esc trap fires only for Esc alone with Caps Lock and Num Lock off; otherwise Esc
// reaches the editor as an ordinary key and does nothing there.
TEST(AddItemForm, EscWithALockOnOrAShiftKeyHeldIsAnOrdinaryKey) {
    struct Case {
        const char* name;
        LockState locks;
        KeyEvent key;
        bool abandons;
    };
    KeyEvent shiftEsc = Esc;
    shiftEsc.shift = true;
    KeyEvent altEsc = Esc;
    altEsc.alt = true;
    const Case cases[] = {
        {"plain Esc", {}, Esc, true},
        {"Caps Lock on", {.capsLock = true}, Esc, false},
        {"Num Lock on", {.numLock = true}, Esc, false},
        {"Shift held", {}, shiftEsc, false},
        {"Alt held", {}, altEsc, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRun run;
        ChooseAdd(run, true);
        run.machine.Type("Mars");
        // The user switches the lock on while the form is open (start-up cleared it).
        run.machine.Check([&run, &c] { run.machine.locks = c.locks; });
        run.machine.Key(c.key).Type("!");
        bool stillInForm = false;
        run.machine.Check([&] {
            stillInForm = run.Text(1, 28, 24) == "Add an Item to Inventory";
            if (stillInForm) {
                EXPECT_EQ(run.Text(4, 17, 5), "Mars!") << "Esc left the text alone";
            }
        });
        if (!c.abandons)
            for (int i = 0; i < 9; ++i) run.machine.Key(Enter);
        run.Run();
        EXPECT_EQ(stillInForm, !c.abandons);
        EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), 0)
            << "Esc makes no sound in the editor";
        if (c.abandons) {
            EXPECT_EQ(run.tapolog->ItemCount(), 0);
            EXPECT_EQ(ReadFileBytes(run.DataFile()), "");
        } else {
            ASSERT_EQ(run.ReadRecords().size(), 1u);
            EXPECT_EQ(ReadField(run.ReadRecords()[0], Field::ShowTitle), PadToWidth("Mars!", 50));
        }
    }
}

TEST(AddItemForm, EscIsNotTrappedOutsideTheForm) {
    TestRun run;
    ChooseAdd(run, true);
    for (int i = 0; i < 9; ++i) run.machine.Key(Enter);
    // On the main menu after the add Esc is an ordinary key: the menu ignores it.
    run.machine.Key(Esc).Key(Down);
    run.Run();
    EXPECT_EQ(run.tapolog->ItemCount(), 1);
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 3) << "the menu went on reading keys";
}

// One paste of nine lines fills the nine fields in order, each line break an Enter; a
// line longer than its field ends as typing would; what is left over after the last
// field is not a key for the main menu.
TEST(AddItemPaste, NineLinesFillTheNineFieldsInOrder) {
    TestRun run;
    ChooseAdd(run, true);
    const std::string starring = "Anne Moreau, Paul Girard, Claire Dubois, Jean Petit, Luc Bernard";
    ASSERT_GT(starring.size(), 60u);
    run.machine.Paste("Am\x82lie\nLe fabuleux destin\n2001\n" + starring +
                      "\nT-7\n0042\n122\n\n\x90t\x82 \x9c"
                      "3\nextra\n");
    bool menuSeen = false;
    run.machine.Check([&] {
        ExpectMainMenuWithAddHighlighted(run);
        menuSeen = true;
    });
    run.machine.Key(Down);
    run.Run();
    EXPECT_TRUE(menuSeen);
    const std::array<std::string, 9> stored = {PadToWidth("Am\x82lie", 50),
                                               PadToWidth("Le fabuleux destin", 50),
                                               PadToWidth("2001", 14),
                                               starring.substr(0, 60),
                                               PadToWidth("T-7", 10),
                                               "0042 ",
                                               "122",
                                               NotApplicable(74),
                                               PadToWidth("\x90t\x82 \x9c"
                                                          "3",
                                                          74)};
    const std::vector<InventoryRecord> records = run.ReadRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(RecordText(records[0]), RecordBytes(stored));
    EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), 1)
        << "the line too long for its field is cut with one beep";
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 3) << "the leftover line did not move the menu";
}

// A spreadsheet's row pasted (cells between tabs) fills the form cell by cell; a character
// nothing stands in for, within it, types nothing with one beep for the paste.
TEST(AddItemPaste, ASpreadsheetRowFillsTheFormCellByCell) {
    TestRun run;
    ChooseAdd(run, true);
    KeyEvent lacking;
    lacking.lacking = true;
    lacking.pasted = true;
    run.machine.Paste("Mars\tPilot\t1987\tAnn").Keys({lacking, lacking});
    run.machine.Paste("\tT-7\t0042\t95\t\tgood\n");
    run.machine.Check([&] { ExpectMainMenuWithAddHighlighted(run); });
    run.Run();
    const std::array<std::string, 9> stored = {PadToWidth("Mars", 50),
                                               PadToWidth("Pilot", 50),
                                               PadToWidth("1987", 14),
                                               PadToWidth("Ann", 60),
                                               PadToWidth("T-7", 10),
                                               "0042 ",
                                               "95 ",
                                               NotApplicable(74),
                                               PadToWidth("good", 74)};
    const std::vector<InventoryRecord> records = run.ReadRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(RecordText(records[0]), RecordBytes(stored));
    EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), 1);
}

// Accented capitals and letters are stored as their code page 437 bytes, case kept, and
// the accepted field shows them.
TEST(AddItemForm, AccentedLettersAreStoredAsTheirBytes) {
    TestRun run;
    ChooseAdd(run, true);
    run.machine.Type("Am\x82lie").Key(Enter).Type("\x90t\x82 \xe1 \x9c").Key(Enter);
    run.machine.Check([&] {
        EXPECT_TRUE(run.ShowsText(4, 17, Padded("Am\x82lie", 50), 13, 0)) << "accepted title";
        EXPECT_TRUE(run.ShowsText(5, 17, Padded("\x90t\x82 \xe1 \x9c", 50), 13, 0)) << "episode";
    });
    for (int i = 0; i < 7; ++i) run.machine.Key(Enter);
    run.Run();
    const std::vector<InventoryRecord> records = run.ReadRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(RecordText(records[0]).substr(0, 100),
              PadToWidth("Am\x82lie", 50) + PadToWidth("\x90t\x82 \xe1 \x9c", 50));
}

// Keys that arrive in one burst with Esc are typed first: the field they finished keeps
// its value for the next add, as when they are typed one by one.
TEST(AddItemForm, KeysArrivingWithEscAreTypedBeforeItAbandonsTheEntry) {
    TestRun run;
    ChooseAdd(run, true);
    run.machine.Keys({KeyEvent::Char('a'), KeyEvent::Char('b'), Enter, KeyEvent::Char('c'), Esc});
    bool menuSeen = false;
    run.machine.Check([&] {
        ExpectMainMenuWithAddHighlighted(run);
        menuSeen = true;
    });
    run.Run();
    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(run.tapolog->ItemCount(), 0);
    EXPECT_EQ(run.tapolog->entry.AddFormValues[0], PadToWidth("ab", 50));
    EXPECT_EQ(run.tapolog->entry.AddFormValues[1], "") << "the field under Esc keeps its value";
}

// A file layer that fails the way disks do: a write that fails at once, one that stops
// short when the disk is full, a flush that reports an I/O error. It also notes when the
// data file was last flushed.
class FailingDisk : public FileSystem {
  public:
    enum class Fault { None, WriteFails, WriteStopsShort, FlushFails };
    Fault fault = Fault::None;
    int writes = 0;
    int flushes = 0;
    int writesAtLastFlush = -1;

    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
        ++writes;
        if (fault == Fault::WriteFails) {
            errno = EIO;
            return -1;
        }
        if (fault == Fault::WriteStopsShort) {
            if (count == RecordSize) return FileSystem::PWrite(fd, buffer, 100, offset);
            errno = ENOSPC;
            return -1;
        }
        return FileSystem::PWrite(fd, buffer, count, offset);
    }
    int FSync(int fd) override {
        ++flushes;
        writesAtLastFlush = writes;
        if (fault == Fault::FlushFails) {
            FileSystem::FSync(fd);
            errno = EIO;
            return -1;
        }
        return FileSystem::FSync(fd);
    }
};

TEST(AddItemStore, TheNewItemIsFlushedToDiskBeforeTheMenuComesBack) {
    FailingDisk disk; // outlives the run, which closes its file through it
    TestRun run;
    run.Make(disk);
    ChooseAdd(run, true);
    TypeFields(run, std::vector<std::string>{"Mars"});
    for (int i = 0; i < 8; ++i) run.machine.Key(Enter);
    bool checked = false;
    run.machine.Check([&] {
        EXPECT_GT(disk.writes, 0);
        EXPECT_EQ(disk.writesAtLastFlush, disk.writes) << "flushed after the last write";
        EXPECT_EQ(run.ReadRecords().size(), 1u);
        checked = true;
    });
    run.Run();
    EXPECT_TRUE(checked);
}

// A failed write ends the run with a FileError: every earlier item is intact, no half
// record is left, the count is not raised, and the form's values are still those typed.
TEST(AddItemStore, AFailedWriteEndsTheRunAndLeavesTheFileWhole) {
    struct Case {
        const char* name;
        FailingDisk::Fault fault;
        int error;
    };
    const Case cases[] = {
        {"the write fails", FailingDisk::Fault::WriteFails, EIO},
        {"the disk fills up within the record", FailingDisk::Fault::WriteStopsShort, ENOSPC},
        {"the flush fails", FailingDisk::Fault::FlushFails, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingDisk disk;
        disk.fault = c.fault;
        TestRun run;
        run.WriteRecords({TitledRecord("One"), TitledRecord("Two")});
        const std::string before = ReadFileBytes(run.DataFile());
        run.Make(disk);
        ChooseAdd(run, false);
        TypeFields(run, std::vector<std::string>{"Lost"});
        // The last Enter saves; the run must end there, with the script used up (the test
        // run fails on keys left over) and without a main menu (which would wait for keys
        // and end the run normally).
        for (int i = 0; i < 8; ++i) run.machine.Key(Enter);
        try {
            run.Run();
            ADD_FAILURE() << "the run went on";
        } catch (const FileError& error) {
            EXPECT_EQ(error.error, c.error);
            EXPECT_EQ(error.file, run.DataFile().string()); // by its full path
        }
        EXPECT_EQ(ReadFileBytes(run.DataFile()), before);
        EXPECT_EQ(run.tapolog->ItemCount(), 2);
        EXPECT_EQ(run.tapolog->entry.AddFormValues[0], PadToWidth("Lost", 50));
        EXPECT_EQ(run.tapolog->entry.AddFormValues[8], NotApplicable(74));
        EXPECT_FALSE(run.tapolog->keyboard.EscArmed());
        EXPECT_FALSE(run.tapolog->keyboard.EscArmed());
    }
}

// A real file system of one page (4,096 bytes) mounted over a directory, for the length
// of a test; only where the test may mount (as root).
class SmallTmpfs {
  public:
    explicit SmallTmpfs(const std::filesystem::path& where) : where(where) {
        mounted = ::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") == 0;
    }
    ~SmallTmpfs() {
        if (mounted) ::umount2(where.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted = false;

  private:
    std::filesystem::path where;
};

TEST(AddItemStore, AFullDiskEndsTheRunWithTheEarlierItemsWhole) {
    TestRun run;
    SmallTmpfs disk(run.dir.Path());
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Twelve records take 4,080 bytes: the thirteenth finds room for 16 bytes only.
    std::vector<InventoryRecord> records;
    for (int i = 1; i <= 12; ++i) records.push_back(TitledRecord("Tape " + std::to_string(i)));
    run.WriteRecords(records);
    const std::string before = ReadFileBytes(run.DataFile());
    ASSERT_EQ(before.size(), 12u * RecordSize);
    ChooseAdd(run, false);
    TypeFields(run, std::vector<std::string>{"One too many"});
    for (int i = 0; i < 8; ++i) run.machine.Key(Enter);
    try {
        run.Run();
        ADD_FAILURE() << "the run went on";
    } catch (const FileError& error) {
        EXPECT_EQ(error.error, ENOSPC);
        EXPECT_EQ(error.operation, "write");
    }
    EXPECT_EQ(ReadFileBytes(run.DataFile()), before) << "no part of the thirteenth record is left";
    EXPECT_EQ(run.tapolog->ItemCount(), 12);
    run.tapolog.reset(); // the file closed before the file system goes
}

} // namespace
