/*
 * Plays scripted keys to the help viewer and compares the screen, the sounds and the program's
 * state with what is expected. A test gives its TestRun a help file, queues keys and Check
 * callbacks on the run's machine, and then either runs the whole program or starts it up and calls
 * ShowHelp itself. Callbacks take their turn among the keys, so they copy what is shown at that
 * moment into locals that are compared after the run. The script has to be queued before the run,
 * and a viewer it opens needs a key that closes it.
 */
#include "app/Screen.h"
#include "help/HelpViewer.h"
#include "tests/support/HelpFiles.h"
#include "tests/support/Keys.h"
#include "tests/support/TestRun.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// An ordinary character, used to leave the title page for the main menu.
const KeyEvent AnyKey = KeyEvent::Char('x');

// Line 2 is longer than the window, line 3 holds bytes that are control codes elsewhere.
const std::string LongLine = "Line 2 " + std::string(60, 'x');
// Each hex escape ends at the next backslash. A digit or a letter from a to f typed straight after
// one would become part of it.
const std::string GlyphLine = "Line 3 \x01\x07\x1b\x7f\xff";

// Each line starts with "Line " and its number, the two special ones included, because
// FirstLineShown reads the number back from the screen.
std::string WindowHelpText() {
    std::string text;
    for (int line = 1; line <= 177; ++line) {
        if (line == 2)
            text += LongLine;
        else if (line == 3)
            text += GlyphLine;
        else
            text += "Line " + std::to_string(line);
        text += "\r\n";
    }
    return text;
}

// Has to come before the program starts, since start-up already searches for the file.
void GiveHelpFile(TestRun& run, const std::string& text = WindowHelpText()) {
    WriteHelpFile(run.dir.Path(), text);
    run.helpSearchPath = {run.dir.Path()};
}

// Only queues the keys behind those already in the script; they are played when the program next
// waits for input.
void Script(TestRun& run, const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& key : keys) run.machine.Key(key);
}

// The window shows 58 columns of each help line, from column 12.
constexpr int WindowWidth = 58;

// The number of the help line on the window's first row, 0 when there is none.
int FirstLineShown(const TextScreen& screen) {
    const std::string text = ScreenText(screen, 7, 12, WindowWidth);
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    if (text.rfind("Line ", 0) != 0) return 0;
    return std::stoi(text.substr(5));
}

// The character is a code page 437 code, and the attribute is checked as two separate colours so
// that a failure names the half that differs.
void ExpectCell(const TextScreen& s, int row, int column, int character, int fg, int bg) {
    EXPECT_EQ(s.CharAt(row, column), character) << row << "," << column;
    EXPECT_EQ(AttributeForeground(s.AttributeAt(row, column)), fg) << row << "," << column;
    EXPECT_EQ(AttributeBackground(s.AttributeAt(row, column)), bg) << row << "," << column;
}

// The frame of the window: box, title, dividers, and the legend row blanked.
void ExpectFrame(const TextScreen& s) {
    // In code page 437, 201, 187, 200 and 188 are the corners of a double-line box, 205 and 186
    // its horizontal and vertical sides.
    ExpectCell(s, 4, 10, 201, 4, 0);
    ExpectCell(s, 4, 70, 187, 4, 0);
    ExpectCell(s, 23, 10, 200, 4, 0);
    ExpectCell(s, 23, 70, 188, 4, 0);
    for (int c = 11; c <= 69; ++c) {
        ExpectCell(s, 4, c, 205, 4, 0);
        ExpectCell(s, 23, c, 205, 4, 0);
    }
    // The two dividers join the sides with the tee pieces 204 and 185. They part the title in row
    // 5 and the legend in row 22 from the text in rows 7 to 20.
    for (const int row : {6, 21}) {
        ExpectCell(s, row, 10, 204, 4, 0);
        for (int c = 11; c <= 69; ++c) ExpectCell(s, row, c, 205, 4, 0);
        ExpectCell(s, row, 70, 185, 4, 0);
    }
    for (const int row : {5, 7, 8, 20, 22}) {
        ExpectCell(s, row, 10, 186, 4, 0);
        ExpectCell(s, row, 70, 186, 4, 0);
    }
    EXPECT_TRUE(ShowsText(s, 5, 11, " ", 4, 0));
    EXPECT_TRUE(ShowsText(s, 5, 12, "Help Screen ", 13, 0));
    // The foreground is taken from the cell itself, so any uniform one passes: on blanks it does
    // not show. What counts is 78 blanks on background 0.
    EXPECT_TRUE(
        ShowsText(s, 25, 2, std::string(78, ' '), AttributeForeground(s.AttributeAt(25, 2)), 0));
    EXPECT_FALSE(s.cursorVisible);
}

// Codes 24 and 25 are the up and down arrows. " Scroll" and 36 blanks make 43 characters, which
// fill columns 14 to 56, so the Esc label follows at 57 without a gap.
void ExpectScrollLegend(const TextScreen& s) {
    ExpectCell(s, 22, 12, 24, 0, 7);
    ExpectCell(s, 22, 13, 25, 0, 7);
    EXPECT_TRUE(ShowsText(s, 22, 14, " Scroll" + std::string(36, ' '), 6, 0));
    EXPECT_TRUE(ShowsText(s, 22, 57, " Esc ", 0, 7));
    EXPECT_TRUE(ShowsText(s, 22, 62, " Return", 6, 0));
}

// After the viewer: every cell as before, the cursor where it was (shown again only for the
// add form), and the colours those of the cell under it (blink left out).
void ExpectRestored(const TextScreen& before, const TextScreen& after, const std::string& what,
                    bool cursorShown = false) {
    // ASSERT leaves at the first cell that differs, so a screen that was not restored gives one
    // message instead of one per cell.
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            ASSERT_EQ(after.cells[TextScreen::Index(row, column)],
                      before.cells[TextScreen::Index(row, column)])
                << what << ": cell " << row << "," << column;
    EXPECT_EQ(after.cursorRow, before.cursorRow) << what;
    EXPECT_EQ(after.cursorColumn, before.cursorColumn) << what;
    EXPECT_EQ(after.cursorVisible, cursorShown) << what;
    EXPECT_EQ(after.cursorStart, before.cursorStart) << what;
    // The cursor can stand at column 81, just past the last one; the cell under it is then taken
    // to be the one in column 80.
    const std::uint8_t under =
        before.AttributeAt(before.cursorRow, std::min(before.cursorColumn, 80));
    EXPECT_EQ(after.foreground, AttributeForeground(under)) << what;
    EXPECT_EQ(after.background, AttributeBackground(under)) << what;
}

TEST(HelpWindow, LayoutOverTheTitlePage) {
    TestRun run;
    GiveHelpFile(run);
    std::optional<TextScreen> window;
    // The copy has to be taken between F1 and Esc, while the window is up. The optional stays
    // empty if the callback never ran.
    run.machine.Key(F1).Check([&] { window = run.Shown(); }).Key(Esc);
    run.Run();
    ASSERT_TRUE(window);
    const TextScreen& s = *window;
    ExpectFrame(s);
    ExpectScrollLegend(s);
    EXPECT_TRUE(ShowsText(s, 7, 12, Padded("Line 1", WindowWidth), 3, 0));
    // The line has 67 characters, so its last 9 must be cut off and not wrapped to the next row.
    EXPECT_TRUE(ShowsText(s, 8, 12, LongLine.substr(0, WindowWidth), 3, 0));
    // The five odd bytes must each take one cell as a glyph; none may ring, erase or move
    // anything.
    EXPECT_TRUE(ShowsText(s, 9, 12, Padded(GlyphLine, WindowWidth), 3, 0));
    EXPECT_TRUE(ShowsText(s, 20, 12, Padded("Line 14", WindowWidth), 3, 0));
    for (int row = 7; row <= 20; ++row) ExpectCell(s, row, 11, ' ', 4, 0);
    EXPECT_EQ(s.foreground, 3);
}

// The start is put into HelpContext before the viewer opens; beeps counts the keys that were
// refused.
struct ScrollCase {
    int start;
    std::vector<KeyEvent> keys;
    int first; // first line shown afterwards
    int beeps;
};

TEST(HelpWindow, ScrollKeysRefusalsAndLimits) {
    // The window holds 14 lines, so 164 is the last start that fills it (164 + 13 = 177). PgDn
    // moves 15 lines but stops there: from 151 it gives 164, not 166. End goes to 171, and a topic
    // may start as low as 173; from such places Down and PgDn beep and stay. A shortened move,
    // such as PgUp from 10 to 1, does not beep. Keys without a meaning here neither move nor beep.
    const std::vector<ScrollCase> cases{
        {1, {}, 1, 0},
        {1, {Up}, 1, 1},
        {1, {PgUp}, 1, 1},
        {1, {Home}, 1, 1},
        {1, {Down}, 2, 0},
        {1, {KeyEvent::Char(' ')}, 2, 0},
        {1, {KeyEvent::Ext(32)}, 2, 0}, // Alt+D gives the code of Space
        {1, {PgDn}, 16, 0},
        {31, {PgDn, PgDn, PgDn}, 76, 0},
        {31, {PgDn, PgDn, PgDn, PgDn}, 91, 0},
        {151, {PgDn}, 164, 0},
        {150, {PgDn}, 164, 0},
        {163, {Down}, 164, 0},
        {164, {Down}, 164, 1},
        {164, {PgDn, KeyEvent::Char(' ')}, 164, 2},
        {164, {Up}, 163, 0},
        {173, {Down}, 173, 1},
        {173, {PgDn}, 173, 1},
        {173, {Up}, 172, 0},
        {1, {End}, 171, 0},
        {171, {End}, 171, 1},
        {1, {End, Down, PgDn}, 171, 2},
        {1, {End, Up}, 170, 0},
        {171, {Home}, 1, 0},
        {16, {PgUp}, 1, 0},
        {20, {PgUp}, 5, 0},
        {10, {PgUp}, 1, 0},
        {2, {Up, Up}, 1, 1},
        {50, {F1, KeyEvent::Ext(Scan::AltF1), KeyEvent::Char('p'), Enter}, 50, 0},
        {50,
         {KeyEvent::Ext(Scan::Left), KeyEvent::Ext(Scan::Right), KeyEvent::Ext(Scan::F2)},
         50,
         0},
    };
    for (const ScrollCase& c : cases) {
        const std::string what =
            "from " + std::to_string(c.start) + " with " + std::to_string(c.keys.size()) + " keys";
        // A fresh run for each case keeps the sounds and the script of one case out of the next.
        TestRun run;
        GiveHelpFile(run, NumberedHelpText());
        run.Make();
        StartUp(*run.tapolog);
        // Set after StartUp, and ShowHelp is called directly, so no screen can set its own topic
        // in between.
        run.tapolog->help.HelpContext = c.start;
        Script(run, c.keys);
        // Ends the viewer's key loop; without it ShowHelp would go on waiting after the keys of
        // the case.
        run.machine.Key(Esc);
        ShowHelp(*run.tapolog);

        EXPECT_EQ(run.tapolog->help.HelpContext, c.first) << what;
        for (int row = 7; row <= 20; ++row) {
            // Row 7 shows the first line. With 173 on top, rows 7 to 11 show 173 to 177, and rows
            // 12 to 20 must be blank.
            const int line = c.first + row - 7;
            EXPECT_EQ(run.Text(row, 12, WindowWidth),
                      Padded(line <= 177 ? "Line " + std::to_string(line) : "", WindowWidth))
                << what << ", row " << row;
        }
        EXPECT_EQ(run.machine.CountSounds(SoundName::ErrorBeep), c.beeps) << what;
        // One click for each key, refused and ignored ones included, and one for the closing Esc.
        EXPECT_EQ(run.machine.CountSounds(SoundName::Click), static_cast<int>(c.keys.size()) + 1)
            << what;
        // Clicks and beeps must make up the whole list, so a sound of another kind fails here.
        EXPECT_EQ(run.machine.sounds.size(), c.keys.size() + 1 + static_cast<std::size_t>(c.beeps))
            << what;
        EXPECT_TRUE(run.machine.ScriptDone()) << what;
    }
}

// One place in the program from which F1 is pressed, and the help line that must then be on top.
struct ScreenCase {
    const char* what;
    // Without items the inventory is empty, which changes the topic the main menu names.
    bool withItems;
    std::vector<KeyEvent> toScreen; // keys that bring up the screen after start-up
    int topic;
    bool cursorShownAfter = false; // only the add form shows the cursor again at once
};

// Takes the first list by value, so shared routes such as ToScopeMenu stay unchanged when they are
// extended.
std::vector<KeyEvent> Then(std::vector<KeyEvent> keys, const std::vector<KeyEvent>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// The first key leaves the title page and Enter takes the first menu entry. ToListView starts from
// this list, so it has to stay defined after it.
const std::vector<KeyEvent> ToScopeMenu{AnyKey, Enter};
const std::vector<KeyEvent> ToListView = Then(ToScopeMenu, {Enter, Enter});
const std::vector<KeyEvent> ToAddForm{AnyKey, Down, Enter};

// Every screen that waits for keys, with the help line it names.
const std::vector<ScreenCase>& Screens() {
    // A lambda fills the list once, because the cases for the form fields are added in a loop and
    // the result is const.
    static const std::vector<ScreenCase> cases = [] {
        std::vector<ScreenCase> c{
            {"title page", true, {}, 1},
            {"main menu, See current inventory", true, {AnyKey}, 31},
            {"main menu, empty inventory", false, {AnyKey}, 61},
            {"main menu, Add item to inventory", true, {AnyKey, Down}, 61},
            {"main menu, Quit program...", true, {AnyKey, Up}, 173},
            {"quit question", true, {AnyKey, Down, Down, Enter}, 173},
            {"scope menu", true, ToScopeMenu, 31},
            {"sort menu", true, Then(ToScopeMenu, {Enter}), 31},
            {"find menu", true, Then(ToScopeMenu, {Down, Enter}), 31},
            {"search pattern editor", true,
             Then(ToScopeMenu,
                  {Down, Enter, Enter, KeyEvent::Char('M'), KeyEvent::Char('a'), Left}),
             31},
            {"list view", true, ToListView, 46},
            {"list view, second item", true, Then(ToListView, {Down}), 46},
            {"delete question", true, Then(ToListView, {F8}), 46},
            {"print dialog", true, Then(ToListView, {F2}), 46},
            {"printer ready prompt", true, Then(ToListView, {F2, Enter}), 46},
            {"modify, choosing the field", true, Then(ToListView, {F4, Down}), 46},
            {"modify, in the middle of an edit", true,
             Then(ToListView, {F4, Down, Down, Down, Enter, KeyEvent::Char('Z'), Left}), 101},
            {"add form, in the middle of an edit", true,
             Then(ToAddForm, {Enter, Enter, Enter, KeyEvent::Char('A'), KeyEvent::Char('b'), Left}),
             101, true},
        };
        // Each field of the add form, reached by Enter on the ones before it, and each field
        // edited by modify, reached by moving the highlight down to it.
        const int fieldLines[] = {76, 84, 94, 101, 117, 123, 129, 134, 159};
        std::vector<KeyEvent> adding = ToAddForm, modifying = Then(ToListView, {F4});
        for (const int line : fieldLines) {
            c.push_back({"add form field", true, adding, line, true});
            c.push_back({"modify field", true, Then(modifying, {Enter}), line});
            adding.push_back(Enter);
            modifying.push_back(Down);
        }
        return c;
    }();
    return cases;
}

// The loop gives many cases the same text, so the line number is needed to tell them apart in a
// message.
std::string Named(const ScreenCase& c) {
    std::string name = c.what;
    name.append(", line ").append(std::to_string(c.topic));
    return name;
}

// Leaves the script at the point where the screen is up and waiting; the caller adds its keys and
// checks after that. With items there are three records, enough for the case that moves to the
// second.
void PrepareRun(TestRun& run, const ScreenCase& c) {
    if (c.withItems)
        run.WriteRecords({TitledRecord("Mars"), TitledRecord("Venus"), TitledRecord("Earth")});
    GiveHelpFile(run);
    Script(run, c.toScreen);
}

TEST(HelpTopics, EachScreenOpensAtItsTopic) {
    for (const ScreenCase& c : Screens()) {
        const std::string what = Named(c);
        TestRun run;
        PrepareRun(run, c);
        // FirstLineShown never gives -1, so a callback that did not run shows as a mismatch.
        int shown = -1, context = -1;
        run.machine.Key(F1).Check([&] {
            shown = FirstLineShown(run.Shown());
            // Read while the viewer is open, since the screen beneath may set its topic again once
            // it is back.
            context = run.tapolog->help.HelpContext;
        });
        run.machine.Key(Esc);
        run.Run();
        EXPECT_EQ(shown, c.topic) << what;
        EXPECT_EQ(context, c.topic) << what;
        EXPECT_TRUE(run.machine.ScriptDone()) << what;
    }
}

// F1 inside the viewer, scrolling and End change nothing of what lies beneath.
TEST(HelpTopics, TheScreenCursorAndColoursComeBack) {
    for (const ScreenCase& c : Screens()) {
        const std::string what = Named(c);
        TestRun run;
        PrepareRun(run, c);
        std::optional<TextScreen> before, after;
        // Taken once the keys leading to the screen are used up and before F1, so it shows the
        // screen just as help will cover it.
        run.machine.Check([&] { before = run.Shown(); });
        Script(run, {F1, PgDn, F1, End, Up, Home});
        run.machine.Key(Esc).Check([&] { after = run.Shown(); });
        run.Run();
        ASSERT_TRUE(before && after) << what;
        // Only the add form is expected to show its cursor at once; the other editors have it
        // hidden at this point.
        ExpectRestored(*before, *after, what, c.cursorShownAfter);
        EXPECT_FALSE(run.quit) << what;
    }
}

// After help over the add form the next Esc abandons the form; over the search pattern
// editor Esc is an ordinary key that the editor ignores.
TEST(HelpTopics, EscAbandonsTheAddFormAfterHelpAndNothingElse) {
    TestRun run;
    run.WriteRecords({TitledRecord("Mars")});
    GiveHelpFile(run);
    // The Esc here only closes the help. The form must still be up, with its title in row 1, when
    // the next Esc comes.
    Script(run, Then(ToAddForm, {KeyEvent::Char('A'), F1, PgDn, Esc}));
    std::string formTitle;
    run.machine.Check([&] { formTitle = run.Text(1, 28, 24); });
    // This Esc reaches the form itself and goes back to the main menu.
    run.machine.Key(Esc);
    std::string afterEsc;
    run.machine.Check([&] { afterEsc = run.Text(1, 36, 9); });
    // The menu is back on "Add item to inventory": up to the inventory, and a search.
    Script(run, {Up, Enter, Down, Enter, Enter, KeyEvent::Char('M'), F1});
    // The first Esc closes the help, the second goes to the pattern editor and is ignored, and
    // Enter starts the search with the pattern "M".
    run.machine.Key(Esc).Key(Esc).Key(Enter);
    run.Run();
    EXPECT_EQ(formTitle, "Add an Item to Inventory");
    EXPECT_EQ(afterEsc, "Main Menu");
    // Still only the record written above: the "A" typed into the abandoned form was not stored.
    EXPECT_EQ(run.tapolog->ItemCount(), 1);
    EXPECT_FALSE(run.tapolog->keyboard.EscArmed());
    // The search went on after the ignored Esc: its pattern found the item.
    EXPECT_EQ(run.tapolog->list.ListCount, 1);
    // 46 is the topic of the list view, so the search ended there.
    EXPECT_EQ(run.tapolog->help.HelpContext, 46);
}

// An F1 pressed while the list is sorted or searched opens the help once, after the pass,
// at the topic of the menus; the list view then comes up and F1 there opens at its own.
TEST(HelpTopics, HeldF1OpensOnceAfterSortingAndSearching) {
    // The last Enter of each route starts the pass. In the search no pattern is typed, and the
    // list must still hold all 600 items.
    const std::vector<std::pair<const char*, std::vector<KeyEvent>>> cases{
        {"sort", ToListView},
        {"search", Then(ToScopeMenu, {Down, Enter, Enter, Enter})},
    };
    for (const auto& [what, keys] : cases) {
        TestRun run;
        std::vector<InventoryRecord> records;
        for (int i = 0; i < 600; ++i) records.push_back(TitledRecord("Item " + std::to_string(i)));
        run.WriteRecords(records);
        GiveHelpFile(run);
        Script(run, keys);
        // Two presses arrive during the pass, yet they may open the help only once.
        run.machine.KeysWhileBusy({F1, F1});
        int openedAt = -1;
        std::string listPosition;
        run.machine.Check([&] { openedAt = FirstLineShown(run.Shown()); });
        // If the second F1 were still waiting, closing the help would open it again and this text
        // would not be the list position.
        run.machine.Key(Esc).Check([&] { listPosition = run.Text(1, 68, 12); });
        int reopenedAt = -1;
        run.machine.Key(F1).Check([&] { reopenedAt = FirstLineShown(run.Shown()); });
        run.machine.Key(Esc);
        run.Run();
        EXPECT_EQ(openedAt, 31) << what;
        EXPECT_EQ(listPosition, "   1 of  600") << what << ": the list view, not a second help";
        EXPECT_EQ(reopenedAt, 46) << what;
        EXPECT_TRUE(run.machine.ScriptDone()) << what;
    }
}

// F1 between two printer bytes opens the help at the list view's topic; the screen comes
// back as it was and the listing goes on to its last byte.
TEST(HelpTopics, HelpDuringPrintingLeavesTheListingWhole) {
    const std::vector<InventoryRecord> items{TitledRecord("Mars"), TitledRecord("Venus"),
                                             TitledRecord("Earth"), TitledRecord("Pluto")};
    const std::vector<KeyEvent> toPrint = Then(ToListView, {F2, Enter, Enter});
    // A run without help gives the listing that the interrupted one must match.
    TestRun plain;
    plain.WriteRecords(items);
    GiveHelpFile(plain);
    Script(plain, toPrint);
    plain.Run();
    // Makes sure that byte 200, where the second run presses F1, lies well inside the listing.
    ASSERT_GT(plain.machine.printed.size(), 1000u);

    TestRun run;
    run.WriteRecords(items);
    GiveHelpFile(run);
    Script(run, toPrint);
    std::optional<TextScreen> before, after;
    int openedAt = -1;
    bool helpSeen = false;
    run.machine.onPrinterByte = [&](std::size_t n) {
        // Byte 200 is the moment of interruption: the screen is copied first, then F1 is handed in
        // as a key pressed while the program is busy, followed by the check and the Esc.
        if (n == 200) {
            before = run.tapolog->screen;
            run.machine.KeysWhileBusy({F1}).Check([&] {
                openedAt = FirstLineShown(run.Shown());
                helpSeen = true;
            });
            run.machine.Key(Esc);
        } else if (helpSeen && !after) {
            after = run.tapolog->screen;
        }
    };
    run.Run();
    EXPECT_EQ(openedAt, 46);
    ASSERT_TRUE(before && after);
    ExpectRestored(*before, *after, "printing");
    EXPECT_EQ(run.machine.PrintedText(), plain.machine.PrintedText());
    // A single close shows that the help neither ended the print job nor started another.
    EXPECT_EQ(run.machine.printerCloses, 1);
}

TEST(HelpTopics, ReopensWhereItWasLeftUntilTheScreenSetsItsTopicAgain) {
    TestRun run;
    run.WriteRecords({TitledRecord("Mars")});
    GiveHelpFile(run);
    std::vector<int> shown;
    const auto note = [&] { shown.push_back(FirstLineShown(run.Shown())); };
    run.machine.Key(F1).Key(PgDn).Key(Esc).Key(F1).Check(note).Key(Esc);
    run.machine.Key(AnyKey); // to the main menu: its topic is set again
    // The menu sets 31 and Down moves to 32. Closing the help does not set the topic again, so it
    // opens at 32.
    run.machine.Key(F1).Key(Down).Key(Esc).Key(F1).Check(note).Key(Esc);
    // Moving the highlight down and up again makes the menu set its topic, so the help is back at
    // 31.
    run.machine.Key(Down).Key(Up).Key(F1).Check(note).Key(Esc);
    run.Run();
    EXPECT_EQ(shown, (std::vector<int>{16, 32, 31}));
}

// Keys typed with the closing Esc are thrown away, not handed to the screen beneath.
TEST(HelpTopics, TypeAheadIsFlushedOnClosing) {
    TestRun run;
    run.WriteRecords({TitledRecord("Mars")});
    GiveHelpFile(run);
    int highlightBackground = -1;
    // Esc and Down are handed over together, so Down is already waiting when the viewer closes.
    run.machine.Key(AnyKey).Key(F1).Keys({Esc, Down}).Check([&] {
        highlightBackground = run.Bg(8, 30);
    });
    run.Run();
    // The first entry must still be highlighted; a Down that got through would have moved the bar
    // and MenuChoice.
    EXPECT_EQ(highlightBackground, 7);
    EXPECT_EQ(run.tapolog->shell.MenuChoice, 1);
}

TEST(HelpMissing, ReportsTheFileUntilAKeyAndRestores) {
    TestRun run; // no help file anywhere
    std::optional<TextScreen> before, report, after;
    run.machine.Check([&] { before = run.Shown(); });
    // Any key closes the report, here Down, and the screen is copied straight after.
    run.machine.Key(F1).Check([&] { report = run.Shown(); }).Key(Down).Check([&] {
        after = run.Shown();
    });
    // This overwrites the first copy, so the checks below look at the report of the second F1.
    run.machine.Key(F1).Check([&] { report = run.Shown(); }).Key(Esc);
    run.Run();
    ASSERT_TRUE(before && report && after);
    const TextScreen& s = *report;
    ExpectFrame(s);
    // The report has a box of its own inside the frame, from row 8, column 25 to row 17, column
    // 55, in colour 11.
    ExpectCell(s, 8, 25, 201, 11, 0);
    ExpectCell(s, 17, 55, 188, 11, 0);
    EXPECT_TRUE(ShowsText(s, 10, 34, "Cannot locate", 6, 0));
    EXPECT_TRUE(ShowsText(s, 12, 34, "Tapolog.Hlp", 14, 0));
    EXPECT_TRUE(ShowsText(s, 14, 38, "file", 6, 0));
    EXPECT_TRUE(ShowsText(s, 22, 12, "Press any key...", 12, 0));
    EXPECT_TRUE(ShowsText(s, 7, 12, Blanks(WindowWidth), 4, 0));
    ExpectRestored(*before, *after, "missing file");
    // Still the title page's topic: showing the report does not move the help position.
    EXPECT_EQ(run.tapolog->help.HelpContext, 1);
    EXPECT_TRUE(run.machine.sounds.empty()); // WaitAnyKey does not click
    EXPECT_TRUE(run.machine.ScriptDone());   // the second F1 showed the report again
}

struct TrapCase {
    const char* what;
    bool escTrapActive;
    bool cursorVisibleBefore;
};

// The add form's Esc trap comes back with its cursor; elsewhere the cursor stays hidden
// (the modify and search editors show it again at their next key) and Esc stays a key.
TEST(HelpTraps, EscTrapAndCursorComeBackOnlyForTheAddForm) {
    // The second case has a visible cursor but no trap, and the cursor must end up hidden: what
    // comes back follows the trap, not the cursor's earlier state.
    const std::vector<TrapCase> cases{
        {"add form", true, true},
        {"field editor without the Esc trap", false, true},
        {"menu", false, false},
    };
    for (const TrapCase& c : cases) {
        TestRun run;
        GiveHelpFile(run);
        run.Make();
        StartUp(*run.tapolog);
        Tapolog& t = *run.tapolog;
        if (c.escTrapActive) t.keyboard.ArmEsc();
        t.screen.cursorVisible = c.cursorVisibleBefore;
        t.screen.Locate(12, 40);
        // Both start as true, so the checks for false fail if the callback never ran.
        bool f1ArmedInside = true, escArmedInside = true;
        run.machine.Check([&] {
            f1ArmedInside = t.keyboard.F1Armed();
            escArmedInside = t.keyboard.EscArmed();
        });
        run.machine.Key(Esc); // closes the viewer, never the form
        // With the trap still armed inside the viewer, Esc would throw AbortToMainMenuSignal out
        // of ShowHelp.
        EXPECT_NO_THROW(ShowHelp(t)) << c.what;
        EXPECT_FALSE(f1ArmedInside) << c.what;
        EXPECT_FALSE(escArmedInside) << c.what;
        EXPECT_TRUE(t.keyboard.F1Armed()) << c.what;
        EXPECT_EQ(t.keyboard.EscArmed(), c.escTrapActive) << c.what;
        EXPECT_EQ(t.screen.cursorVisible, c.escTrapActive) << c.what;
        EXPECT_EQ(t.screen.cursorRow, 12) << c.what;
        EXPECT_EQ(t.screen.cursorColumn, 40) << c.what;

        // A second Esc tries the trap for real: Wait throws if it is armed again and otherwise
        // returns Esc as a key.
        run.machine.Key(Esc);
        if (c.escTrapActive)
            EXPECT_THROW(t.keyboard.Wait(), AbortToMainMenuSignal) << c.what;
        else
            EXPECT_EQ(t.keyboard.Wait(), Esc) << c.what;
    }
}

struct ColourCase {
    const char* what;
    int cursorRow, cursorColumn; // where the cursor was
    int cellRow, cellColumn;     // the cell under it
    int fg, bg;                  // that cell's colours
};

TEST(HelpTraps, ColoursComeFromTheCellUnderTheCursorWithoutBlink) {
    // Adding 16 to a foreground sets the blink bit. 14 + 16 is 30, and the check below masks it
    // with 15 and expects 14.
    const std::vector<ColourCase> cases{
        {"blinking yellow on magenta", 12, 40, 12, 40, 14 + 16, 5},
        {"cursor just past the last column", 25, 81, 25, 80, 2, 1},
        {"light grey on blue", 1, 1, 1, 1, 7, 1},
    };
    for (const ColourCase& c : cases) {
        TestRun run;
        GiveHelpFile(run);
        run.Make();
        StartUp(*run.tapolog);
        Tapolog& t = *run.tapolog;
        // Has to be done before the cells are copied, since the copy is what the screen must equal
        // afterwards.
        t.screen.Put(c.cellRow, c.cellColumn, 'A', MakeAttribute(c.fg, c.bg));
        const ScreenCellArray cells = t.screen.cells;
        // 12 on 6 matches none of the cases, so the test fails if the viewer simply puts back the
        // colours set before it opened.
        t.screen.SetColours(12, 6);
        t.screen.Locate(c.cursorRow, c.cursorColumn);
        // PgDn makes the viewer draw its text a second time before it closes.
        run.machine.Key(PgDn).Key(Esc);
        ShowHelp(t);
        EXPECT_EQ(t.screen.cells, cells) << c.what;
        EXPECT_EQ(t.screen.foreground, c.fg & 15) << c.what;
        EXPECT_EQ(t.screen.background, c.bg) << c.what;
        EXPECT_EQ(t.screen.cursorRow, c.cursorRow) << c.what;
        EXPECT_EQ(t.screen.cursorColumn, c.cursorColumn) << c.what;
    }
}

} // namespace
