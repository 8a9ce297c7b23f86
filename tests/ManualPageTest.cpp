// The manual page: groff renders it without a warning in an ASCII locale and in UTF-8 (each
// code page 437 glyph it shows has an ASCII fallback), and SEE ALSO names every page the
// text refers to.

#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

namespace {

TEST(ManualPage, RendersWithoutWarningsInAnAsciiAndAUtf8Locale) {
    // The rendering needs man itself, so a machine without it skips the test and does not fail it.
    if (::access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "man is missing (package man-db)";
    TempDir dir;
    for (const char* locale : {"C", "C.UTF-8"}) {
        const std::string out = (dir.Path() / "out").string();
        const std::string err = (dir.Path() / "err").string();
        // -l renders the built page from its path, not an installed one, and MANWIDTH fixes the
        // line width whatever terminal runs the test.
        const std::string command = std::string("LANG=") + locale + " LC_ALL=" + locale +
                                    " MANWIDTH=80 man --warnings -l '" TAPOLOG_BINARY_DIR
                                    "/tapolog.1' >'" +
                                    out + "' 2>'" + err + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << locale;
        // Formatter warnings arrive on standard error and need not change the exit status, so the
        // empty error file is checked besides the zero above.
        EXPECT_EQ(ReadFileBytes(err), "") << locale;
        const std::string page = ReadFileBytes(out);
        EXPECT_NE(page.find("tapolog - keep an inventory"), std::string::npos) << locale;
        if (std::string(locale) == "C") {
            // The cast matters where char is signed: a byte such as 0xE2 would be negative there
            // and pass as below 0x80.
            EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) << page;
        }
    }
}

TEST(ManualPage, SeeAlsoNamesEveryPageTheTextRefersTo) {
    const std::string page = ReadFileBytes(TAPOLOG_SOURCE_DIR "/doc/tapolog.1.in");
    // The newline in front ties the match to a heading at the start of a line.
    const auto seeAlso = page.find("\n.SH SEE ALSO\n");
    ASSERT_NE(seeAlso, std::string::npos);
    // A reference is set as ".BR name (1)" or "\fBname\fR(1)".
    const std::regex reference(R"((?:^\.BR (\S+) \((\d)\))|(?:\\fB([^\\]+)\\f[RP]\((\d)\)))",
                               std::regex::multiline);
    // Groups 1 and 2 hold the name and section of the .BR form, 3 and 4 those of the \fB form, so
    // ".BR screen (1)" gives "screen(1)" either way.
    const auto references = [&](std::string text) {
        std::set<std::string> pages;
        for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it)
            pages.insert((*it)[1].matched ? (*it)[1].str() + "(" + (*it)[2].str() + ")"
                                          : (*it)[3].str() + "(" + (*it)[4].str() + ")");
        return pages;
    };
    const std::set<std::string> inText = references(page.substr(0, seeAlso));
    const std::set<std::string> listed = references(page.substr(seeAlso));
    // The check runs one way: SEE ALSO may list pages that the text does not mention.
    for (const std::string& name : inText) EXPECT_TRUE(listed.count(name)) << name;
    for (const char* name : {"screen(1)", "tmux(1)", "lp(1)"})
        EXPECT_TRUE(listed.count(name)) << name;
}

} // namespace
