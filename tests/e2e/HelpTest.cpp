// F1 help through a real terminal: the window over two screens, scrolling, the glyphs of
// the help file's bytes, and the screen beneath coming back on Esc.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/HelpFiles.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace XtermKeys;

// Numbered lines; line 3 holds code page 437 bytes that are control codes elsewhere.
std::string HelpText() {
    std::string text = NumberedHelpText();
    const std::string line3 = "Line 3\r\n";
    return text.replace(text.find(line3), line3.size(), "Line 3 \x01\x1b\x0e\xdb\r\n");
}

class Help : public TapologInTerminal {
  protected:
    void SetUp() override {
        WriteHelpFile(dir.Path(),
                      HelpText()); // the working directory comes first on the search path
        ASSERT_NO_FATAL_FAILURE(StartAtTitlePage());
        session->WaitQuiet();
    }

    // F1, and the window with the first line it shows.
    void OpenHelp(int firstLine) {
        session->Send(F1);
        ASSERT_TRUE(session->WaitForText(7, 12, "Line " + std::to_string(firstLine) + " "))
            << session->ScreenText();
    }

    // Esc, and the screen beneath back as it was.
    void CloseHelp(const std::string& beneath) {
        session->Send(Esc);
        ASSERT_TRUE(session->WaitUntil([&] { return session->ScreenText() == beneath; }))
            << session->ScreenText();
    }
};

TEST_F(Help, OpensOverTheTitlePageAndTheMainMenuAndGivesThemBack) {
    const std::string titlePage = session->ScreenText();
    OpenHelp(1);
    EXPECT_EQ(session->Text(5, 12, 11), "Help Screen");
    EXPECT_EQ(session->Cell(5, 12).foreground, 13);
    EXPECT_EQ(session->Text(4, 10, 3), "╔══");
    EXPECT_EQ(session->Text(6, 10, 1), "╠");
    EXPECT_EQ(session->Text(21, 70, 1), "╣");
    EXPECT_EQ(session->Cell(4, 10).foreground, 4);
    EXPECT_EQ(session->Text(9, 12, 11), "Line 3 ☺←♫█");
    EXPECT_EQ(session->Cell(9, 12).foreground, 3);
    EXPECT_EQ(session->Text(22, 12, 9), "↑↓ Scroll");
    EXPECT_EQ(session->Cell(22, 12).background, 7);
    EXPECT_EQ(session->Text(25, 2, 78), std::string(78, ' ')); // the legend row blanked
    EXPECT_FALSE(session->CursorVisible());

    session->Send(PgDn);
    ASSERT_TRUE(session->WaitForText(7, 12, "Line 16 ")) << session->ScreenText();
    EXPECT_EQ(session->Text(20, 12, 8), "Line 29 ");
    CloseHelp(titlePage);
    EXPECT_EQ(session->Cell(14, 17).foreground, 13);

    ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
    session->WaitQuiet();
    const std::string mainMenu = session->ScreenText();
    OpenHelp(61); // the empty inventory highlights "Add item to inventory"
    session->Send(Down);
    ASSERT_TRUE(session->WaitForText(7, 12, "Line 62 ")) << session->ScreenText();
    CloseHelp(mainMenu);
    EXPECT_TRUE(HighlightedAt(10, 30));

    // The menu still answers: to "Quit program..." and out.
    ASSERT_NO_FATAL_FAILURE(QuitFromMainMenu(Down));
}

// Over a field being typed in the add form the cursor goes while help is open and comes back
// where it was; Esc then abandons the form.
TEST_F(Help, ClosesBackIntoTheAddFormWithItsCursor) {
    ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
    session->WaitQuiet();
    session->Send(Enter); // the empty inventory highlights "Add item to inventory"
    ASSERT_TRUE(session->WaitForText(1, 28, "Add an Item to Inventory")) << session->ScreenText();
    session->WaitQuiet();
    session->Send("Ab");
    ASSERT_TRUE(session->WaitForText(4, 17, "Ab")) << session->ScreenText();
    session->WaitQuiet();
    const std::string form = session->ScreenText();
    ASSERT_TRUE(session->CursorVisible());
    EXPECT_EQ(session->CursorPosition(), std::make_pair(4, 19));

    OpenHelp(76);
    EXPECT_FALSE(session->CursorVisible());
    CloseHelp(form);
    EXPECT_TRUE(session->CursorVisible());
    EXPECT_EQ(session->CursorPosition(), std::make_pair(4, 19));

    session->Send(Esc);
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
}

// Letters that arrive in the same write as F1 are typed into the field first; help opens
// after them and gives the field back with them in it.
TEST_F(Help, LettersSentWithF1AreTypedBeforeHelpOpens) {
    session->Send("x");
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
    session->WaitQuiet();
    session->Send(Enter);
    ASSERT_TRUE(session->WaitForText(1, 28, "Add an Item to Inventory")) << session->ScreenText();
    session->WaitQuiet();
    session->Send(std::string("Ab") + F1);
    ASSERT_TRUE(session->WaitForText(7, 12, "Line 76 ")) << session->ScreenText();
    session->Send(Esc);
    ASSERT_TRUE(session->WaitForText(4, 17, "Ab ")) << session->ScreenText();
    EXPECT_EQ(session->CursorPosition(), std::make_pair(4, 19));
    session->Send(std::string("c") + Enter);
    ASSERT_TRUE(session->WaitForText(4, 17, "Abc ")) << session->ScreenText();
}

} // namespace

namespace {

// The help file that comes with Tapolog (found beside the executable): its page on adding
// an item says which letters a field takes.
class ShippedHelp : public TapologInTerminal {};

TEST_F(ShippedHelp, SaysWhichLettersTheFieldsTake) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu()); // the empty inventory highlights Add
    session->WaitQuiet();
    session->Send(F1);
    ASSERT_TRUE(session->WaitForText(7, 12, "ADDING AN ITEM")) << session->ScreenText();
    EXPECT_EQ(session->Text(20, 12, 58),
              "every field starts in overtype. Letters: A-Z, é ñ ü ç ß.  ");
}

} // namespace
