/*
 * Checks the escaping of text for display: printable ASCII and well-formed UTF-8 pass through
 * unchanged, while control bytes, C1 controls and malformed UTF-8 are spelt out byte by byte, ESC
 * as \e and the rest as \x with two hex digits.
 */
#include "platform/SafeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafeText, ControlBytesAreSpeltOutAndPrintableTextKept) {
    struct Case {
        const char* what;
        std::string text;
        std::string escaped;
    };
    // The NUL case gives its length, 7, because a string built from the bare literal would end at
    // the NUL and lose the d.
    const Case cases[] = {
        {"plain text", "Tapolog.Dat: No such file", "Tapolog.Dat: No such file"},
        {"accented letters and box glyphs", "Amélie ╔═╗ 日本", "Amélie ╔═╗ 日本"},
        {"a title-setting sequence", "\x1b]0;x\x07", "\\e]0;x\\x07"},
        {"line end, tab and NUL", std::string("a\nb\tc\0d", 7), "a\\x0ab\\x09c\\x00d"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"an 8-bit CSI (not UTF-8)",
         "\x9b"
         "31m",
         "\\x9b31m"},
        {"a C1 control in UTF-8 form",
         "\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"the first printable after C1", "\xc2\xa0", "\xc2\xa0"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a character cut short", "\xe2\x95", "\\xe2\\x95"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeControls(c.text), c.escaped) << c.what;
}

} // namespace
