// Tapolog on a terminal set to ISO-8859-1 under a Latin-1 locale (made with localedef for
// the tests): the screen in that character set, the boxes through the terminal's
// line-drawing set, what the set lacks as the nearest character, typed and pasted bytes
// read in it; and the one-line refusal where neither can draw a box.

#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/Records.h"
#include "tests/support/e2e/TapologInTerminal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace XtermKeys;

constexpr const char* Latin1Locale = "en_US.ISO-8859-1";

class Latin1Terminal : public TapologInTerminal {
  protected:
    // One locale for every test of the suite, in a directory of its own.
    static void SetUpTestSuite() {
        locales = std::make_unique<TempDir>();
        const std::string command = "localedef -i en_US -f ISO-8859-1 '" +
                                    (locales->Path() / Latin1Locale).string() + "' 2>&1";
        const int status = std::system(command.c_str());
        made = std::filesystem::is_directory(locales->Path() / Latin1Locale);
        if (!made) std::fprintf(stderr, "localedef failed with status %d\n", status);
    }
    static void TearDownTestSuite() { locales.reset(); }

    void SetUp() override {
        ASSERT_TRUE(made) << "localedef could not make " << Latin1Locale
                          << " (it needs Debian's locales package)";
    }

    TerminalSession::Options Latin1Options(const std::string& term = "xterm-256color") const {
        TerminalSession::Options options = Options();
        options.environment = {{"LANG", Latin1Locale}, {"LOCPATH", locales->Path().string()}};
        options.term = term;
        options.latin1 = true;
        return options;
    }

    static std::unique_ptr<TempDir> locales;
    static bool made;
};

std::unique_ptr<TempDir> Latin1Terminal::locales;
bool Latin1Terminal::made = false;

TEST_F(Latin1Terminal, ShowsTheScreenInItsCharacterSetAndBoxesInItsLineDrawingSet) {
    // é and ü are Latin-1's own; ƒ and ☺ it lacks.
    WriteRecords({MakeRecord({{Field::ShowTitle, "Caf\x82 M\x81nchen \x9f\x01"}})});
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(Latin1Options()));
    EXPECT_EQ(session->Text(13, 15, 3), "┌──") << session->ScreenText();
    EXPECT_EQ(session->Text(22, 65, 1), "┘");
    EXPECT_EQ(session->Text(2, 2, 3), "───");
    EXPECT_EQ(session->Output().find("\xe2\x95"), std::string::npos) << "UTF-8 sent";
    OpenMainMenu();
    ASSERT_NO_FATAL_FAILURE(ListAllItemsByTitle("   1 of    1"));
    EXPECT_EQ(session->Text(4, 17, 15), "Café München f?");
    EXPECT_EQ(session->Text(25, 2, 9), "^v Scroll");
}

TEST_F(Latin1Terminal, TypedAndPastedBytesAreReadInItsCharacterSet) {
    ASSERT_NO_FATAL_FAILURE(StartAtTitlePage(Latin1Options()));
    OpenMainMenu();
    session->Send(Enter); // the empty inventory highlights "Add item to inventory"
    ASSERT_TRUE(session->WaitForText(25, 2, "Enter the title")) << session->ScreenText();
    // é typed as its one Latin-1 byte, then a paste with ü and ñ; the C1 byte 0x85 is no
    // character and types nothing.
    session->Send("Caf\xe9\x85 ");
    ASSERT_TRUE(session->WaitForText(4, 17, "Café ")) << session->ScreenText();
    session->Send("\x1b[200~M\xfcnchen Espa\xf1"
                  "a\x1b[201~");
    ASSERT_TRUE(session->WaitForText(4, 17, "Café München España")) << session->ScreenText();
    // The other eight fields left empty, each Enter once its prompt is up.
    for (int field = 1; field <= 9; ++field) {
        const std::string prompt = session->RowText(25);
        session->Send(Enter);
        ASSERT_TRUE(session->WaitUntil([&] { return session->RowText(25) != prompt; }))
            << session->ScreenText();
    }
    ASSERT_TRUE(session->WaitForText(1, 36, "Main Menu")) << session->ScreenText();
    const std::string data = ReadFileBytes(DataFile());
    ASSERT_EQ(data.size(), 340u);
    EXPECT_EQ(data.substr(0, 19), "Caf\x82 M\x81nchen Espa\xa4"
                                  "a");
}

TEST_F(Latin1Terminal, WithoutALineDrawingSetEitherTheRunIsRefusedInOneLine) {
    // The sun console's terminfo has no acsc.
    TerminalSession session(Latin1Options("sun"));
    const SessionExit exit = session.WaitExit();
    ASSERT_TRUE(exit.ended);
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(session.Output(),
              "tapolog: the locale en_US.ISO-8859-1 has no box-drawing characters in its "
              "character set ISO-8859-1, and the terminal type 'sun' has no line-drawing set "
              "(acsc) either; start Tapolog under a UTF-8 locale\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tapolog.Dat"));
}

} // namespace
