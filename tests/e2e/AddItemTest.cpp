// Adding items through a real terminal: typed keys in, the data file's bytes out.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/Text.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace XtermKeys;

constexpr const char* PasteStart = "\x1b[200~";
constexpr const char* PasteEnd = "\x1b[201~";

class AddItemThroughTheTerminal : public TapologInTerminal {};

TEST_F(AddItemThroughTheTerminal, TwoItemsTypedAreStoredByteForByte) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    // Backspace as the terminal sends it, a cursor key, insert mode, and an accented
    // letter typed as UTF-8 (é, stored as its code page 437 byte 130).
    ASSERT_NO_FATAL_FAILURE(AddItem({
        std::string("Marz") + Backspace + "s",
        "Pilot",
        "",
        std::string("Crew") + Left + Left + Insert + "-",
        " ",
        "0042",
        "95",
        "Café au lait",
        "  ",
    }));
    // The second opens with the first one's values: a new title and episode, the rest kept.
    ASSERT_NO_FATAL_FAILURE(AddItem({"Venus", "Landing"}));
    EXPECT_TRUE(HighlightedAt(10, 30)) << "Add item to inventory is still highlighted";

    const std::string first = Padded("Mars", 50) + Padded("Pilot", 50) + Padded("n/a", 14) +
                              Padded("Cr-ew", 60) + Padded("n/a", 10) + "0042 " + "95 " +
                              Padded("Caf\x82 au lait", 74) + Padded("", 74);
    const std::string second = Padded("Venus", 50) + Padded("Landing", 50) + first.substr(100);
    ASSERT_EQ(first.size(), 340u);
    // On disk while the program still runs.
    EXPECT_EQ(ReadFileBytes(DataFile()), first + second);

    ASSERT_NO_FATAL_FAILURE(QuitFromMainMenu(Down));
    EXPECT_EQ(ReadFileBytes(DataFile()), first + second);
}

TEST_F(AddItemThroughTheTerminal, APasteLongerThanTheFieldKeepsItsFirstCellsAndLastCharacter) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    std::string pasted;
    for (int i = 0; i < 300; ++i) pasted.push_back(static_cast<char>('a' + i % 26));
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[0])) << session->ScreenText();
    session->Send(pasted);
    const std::string expected = pasted.substr(0, 49) + pasted.back();
    // Every replaced last cell rings the bell, so allow for a slow bell; a hang still fails.
    ASSERT_TRUE(session->WaitForText(4, 17, expected, std::chrono::seconds(20)))
        << session->ScreenText();
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[1])) << "the editor still takes keys";
    EXPECT_EQ(session->Text(4, 17, 50), expected);
    EXPECT_TRUE(session->Running());
}

// A bracketed paste is cut at the field's end: the rest of its line is dropped with one
// bell, and its next line goes to the next field.
TEST_F(AddItemThroughTheTerminal, APasteLongerThanTheFieldIsCutAtItsEnd) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    std::string line;
    for (int i = 0; i < 300; ++i) line.push_back(static_cast<char>('a' + i % 26));
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[0])) << session->ScreenText();
    session->WaitQuiet();
    const int bells = session->Bells();
    session->Send(PasteStart + line + "\rThe Pilot" + PasteEnd);
    ASSERT_TRUE(session->WaitForText(5, 17, "The Pilot")) << session->ScreenText();
    EXPECT_EQ(session->Text(4, 17, 50), line.substr(0, 50));
    EXPECT_EQ(session->Bells(), bells + 1);
    EXPECT_EQ(session->Text(25, 2, static_cast<int>(std::strlen(AddFormPrompts[1]))),
              AddFormPrompts[1]);
}

// An accented name typed as UTF-8 and pasted: stored as code page 437 bytes, shown as
// the same glyphs.
TEST_F(AddItemThroughTheTerminal, AnAccentedNameTypedAndPastedIsStoredAsItsCodePageBytes) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[0])) << session->ScreenText();
    session->Send("Amélie");
    ASSERT_TRUE(session->WaitForText(4, 17, "Amélie ")) << session->ScreenText();
    EXPECT_EQ(session->CursorPosition(), std::make_pair(4, 23));
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[1])) << session->ScreenText();
    session->Send(PasteStart + std::string("Amélie") + PasteEnd);
    ASSERT_TRUE(session->WaitForText(5, 17, "Amélie ")) << session->ScreenText();
    EXPECT_EQ(session->CursorPosition(), std::make_pair(5, 23));
    EXPECT_EQ(session->Cell(5, 19).background, 7) << "still the bar being edited";
    for (int i = 1; i < 9; ++i) {
        ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[i])) << session->ScreenText();
        session->Send(Enter);
    }
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
    const std::string stored = Padded("Am\x82lie", 50);
    EXPECT_EQ(ReadFileBytes(DataFile()).substr(0, 100), stored + stored);
}

// Nine lines pasted at once fill the nine fields in order; the record is written and the
// main menu comes back.
TEST_F(AddItemThroughTheTerminal, ANineLinePasteFillsTheForm) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[0])) << session->ScreenText();
    session->Send(PasteStart +
                  std::string("Amélie\r\nPilot\r\n2001\r\nA. Crew\r\nT-7\r\n"
                              "0042\r\n122\r\n\r\nçà et là £3\r\n") +
                  PasteEnd);
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
    const std::string record = Padded("Am\x82lie", 50) + Padded("Pilot", 50) + Padded("2001", 14) +
                               Padded("A. Crew", 60) + Padded("T-7", 10) + "0042 " + "122" +
                               Padded("n/a", 74) +
                               Padded("\x87\x85 et l\x85 \x9c"
                                      "3",
                                      74);
    ASSERT_EQ(record.size(), 340u);
    EXPECT_EQ(ReadFileBytes(DataFile()), record);
    EXPECT_TRUE(session->Running());
}

// A row copied from a spreadsheet (its cells between tabs, a line break at its end) fills
// the form cell by cell; what the code page lacks is typed as its stand-in (– as -, “ ” as
// ", č as c), and a character nothing stands in for types nothing with one beep.
TEST_F(AddItemThroughTheTerminal, ASpreadsheetRowPastedFillsTheFormCellByCell) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[0])) << session->ScreenText();
    const int bells = session->Bells();
    session->Send(PasteStart +
                  std::string("Mars \xE2\x80\x93 \xE2\x80\x9CPilot\xE2\x80\x9D\tLanding\t1987\t"
                              "Anton\xC3\xADn Dvo\xC5\x99\xC3\xA1k\tT-7\t0042\t95\t"
                              "space\xF0\x9F\x9A\x80\xF0\x9F\x9A\x80\tgood\r\n") +
                  PasteEnd);
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
    const std::string record = Padded("Mars - \"Pilot\"", 50) + Padded("Landing", 50) +
                               Padded("1987", 14) + Padded("Anton\xA1n Dvor\xA0k", 60) +
                               Padded("T-7", 10) + "0042 " + "95 " + Padded("space", 74) +
                               Padded("good", 74);
    ASSERT_EQ(record.size(), 340u);
    EXPECT_EQ(ReadFileBytes(DataFile()), record);
    EXPECT_TRUE(session->WaitUntil([&] { return session->Bells() == bells + 1; }))
        << session->Bells() - bells << " bells";
    EXPECT_TRUE(session->Running());
}

// A write that fails (here the file size limit, EFBIG) ends the run cleanly: the terminal
// is given back, one line names the file and the reason, the status is not zero, and the
// data file holds its earlier records and nothing of the new one.
TEST_F(AddItemThroughTheTerminal, AFailedWriteEndsTheRunCleanlyAndLeavesTheFileWhole) {
    const std::string before = Padded("One", 340) + Padded("Two", 340);
    WriteFileBytes(DataFile(), before);
    // The append gets 100 bytes in and then fails, as on a disk that fills up.
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(before.size() + 100));

    // With items on file the menu opens on "See current inventory".
    ASSERT_NO_FATAL_FAILURE(MoveDownTo(10));
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[0])) << session->ScreenText();
    session->Send("Lost");
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(session->WaitForText(25, 2, AddFormPrompts[i])) << session->ScreenText();
        session->Send(Enter);
    }
    const SessionExit exit = session->WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_NE(exit.status, 0);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_FALSE(session->AlternateScreen());
    EXPECT_TRUE(session->CursorVisible());
    EXPECT_TRUE(session->TerminalModes().c_lflag & ECHO);
    EXPECT_NE(
        session->Output().find("tapolog: cannot write " + DataFile().string() + ": File too large"),
        std::string::npos)
        << session->ScreenText();
    EXPECT_EQ(ReadFileBytes(DataFile()), before);
}

} // namespace
