/*
 * Feeds byte strings to a KeyDecoder and compares the KeyEvents it appends to a vector with the
 * expected ones. Feed hands out what is complete and holds back what could still grow; Flush plays
 * the escape timeout that settles the rest, and Pending tells whether such a timeout is being
 * waited for. The key and paste tables are each run twice, in one piece and a byte at a time, so a
 * result may not depend on how reads happen to cut the input. Further tests cover broken input,
 * mouse reports, single-byte character sets and Reset.
 */
#include "platform/terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable failures: character/scan and the modifier flags.
void PrintTo(const KeyEvent& key, std::ostream* os) {
    *os << "{" << int(key.character) << "," << int(key.scan) << (key.shift ? ",shift" : "")
        << (key.ctrl ? ",ctrl" : "") << (key.alt ? ",alt" : "") << (key.pasted ? ",pasted" : "")
        << (key.lacking ? ",lacking" : "");
    // The cell is printed row first, the order MouseAt takes, though the reports themselves name
    // the column first.
    if (key.Mouse()) *os << ",mouse " << int(key.mouse) << " at " << key.row << "," << key.column;
    *os << "}";
}

namespace {

// Short for a set modifier in the tables; its position decides which one. Ext(84, S) has Shift,
// Ext(94, false, S) Ctrl and Ext(104, false, false, S) Alt.
constexpr bool S = true;

// A key known by its scan code alone: the character is 0, as for F1 or the cursor keys.
KeyEvent Ext(std::uint8_t scan, bool shift = false, bool ctrl = false, bool alt = false) {
    return KeyEvent{0, scan, shift, ctrl, alt};
}
// A character nothing stands in for.
KeyEvent Lacking(bool pasted) {
    // Nothing but the two flags is set, so a decoder that also filled in a character or a scan
    // code would fail the comparison.
    KeyEvent key;
    key.lacking = true;
    key.pasted = pasted;
    return key;
}
// A key with both a character and a scan code, such as Enter as 13 and 28. Ctrl is the only
// modifier it can take: Ctrl+C is Key(3, 46, S).
KeyEvent Key(std::uint8_t character, std::uint8_t scan, bool ctrl = false) {
    return KeyEvent{character, scan, false, ctrl, false};
}
// Alt keys carry character 0. Alt+Space is the exception, with character 32, so the table spells
// its KeyEvent out.
KeyEvent Alt(std::uint8_t scan, bool shift = false) {
    return KeyEvent{0, scan, shift, false, true};
}
KeyEvent Ctrl(std::uint8_t scan) {
    return KeyEvent{0, scan, false, true, false};
}

// Decodes the bytes as one read followed by the timeout. A fresh decoder each time keeps a case
// from inheriting an open paste or half a sequence, and the Flush is what brings out a lone ESC at
// the end of the input.
std::vector<KeyEvent> Decode(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.Feed(bytes, out);
    decoder.Flush(out);
    return out;
}

// One row of a table: the input and the exact keys, in order, it must give. The bytes are a
// std::string rather than a C string because the Ctrl+@ case is a single NUL, which would
// otherwise read as empty.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> keys;
};

// What xterm, rxvt, tmux and the Linux console send, and the PC key each stands for.
const std::vector<Case> KeyCases = {
    // Function keys in every spelling.
    {"F1 SS3", "\x1bOP", {Ext(59)}},
    {"F1 vt220", "\x1b[11~", {Ext(59)}},
    {"F1 console", "\x1b[[A", {Ext(59)}},
    {"F4 SS3", "\x1bOS", {Ext(62)}},
    {"F5 console", "\x1b[[E", {Ext(63)}},
    {"F5", "\x1b[15~", {Ext(63)}},
    {"F6", "\x1b[17~", {Ext(64)}},
    {"F8", "\x1b[19~", {Ext(66)}},
    {"F10", "\x1b[21~", {Ext(68)}},
    {"F11", "\x1b[23~", {Ext(133)}},
    {"F12", "\x1b[24~", {Ext(134)}},
    {"Shift+F1", "\x1b[1;2P", {Ext(84, S)}},
    {"Shift+F1 old SS3", "\x1bO2P", {Ext(84, S)}},
    {"Ctrl+F1", "\x1b[1;5P", {Ext(94, false, S)}},
    {"Alt+F1", "\x1b[1;3P", {Ext(104, false, false, S)}},
    {"Meta+F1", "\x1b[1;9P", {Ext(104, false, false, S)}},
    {"Shift+F5", "\x1b[15;2~", {Ext(88, S)}},
    {"Ctrl+F10", "\x1b[21;5~", {Ext(103, false, S)}},
    {"Alt+F7", "\x1b[18;3~", {Ext(110, false, false, S)}},
    {"Alt+F10", "\x1b[21;3~", {Ext(113, false, false, S)}},
    {"Shift+F11", "\x1b[23;2~", {Ext(135, S)}},
    {"Shift+F12", "\x1b[24;2~", {Ext(136, S)}},
    {"Ctrl+F11", "\x1b[23;5~", {Ext(137, false, S)}},
    {"Alt+F12", "\x1b[24;3~", {Ext(140, false, false, S)}},
    {"Shift+F3 console", "\x1b[25~", {Ext(86, S)}},
    {"Shift+F10 console", "\x1b[34~", {Ext(93, S)}},
    {"Ctrl+Shift+F2 takes Ctrl", "\x1b[1;6Q", {Ext(95, S, S)}},
    // Cursor and editing keys.
    {"Up", "\x1b[A", {Ext(72)}},
    {"Up application", "\x1bOA", {Ext(72)}},
    {"Down", "\x1b[B", {Ext(80)}},
    {"Right", "\x1b[C", {Ext(77)}},
    {"Left", "\x1b[D", {Ext(75)}},
    {"Home", "\x1b[H", {Ext(71)}},
    {"Home application", "\x1bOH", {Ext(71)}},
    {"Home tmux", "\x1b[1~", {Ext(71)}},
    {"Home rxvt", "\x1b[7~", {Ext(71)}},
    {"End", "\x1b[F", {Ext(79)}},
    {"End tmux", "\x1b[4~", {Ext(79)}},
    {"End rxvt", "\x1b[8~", {Ext(79)}},
    {"Ins", "\x1b[2~", {Ext(82)}},
    {"Del", "\x1b[3~", {Ext(83)}},
    {"PgUp", "\x1b[5~", {Ext(73)}},
    {"PgDn", "\x1b[6~", {Ext(81)}},
    {"Shift+Up keeps Up", "\x1b[1;2A", {Ext(72, S)}},
    {"Shift+Up rxvt", "\x1b[a", {Ext(72, S)}},
    {"Ctrl+Left", "\x1b[1;5D", {Ctrl(115)}},
    {"Ctrl+Left rxvt", "\x1bOd", {Ctrl(115)}},
    {"Ctrl+Right", "\x1b[1;5C", {Ctrl(116)}},
    {"Ctrl+End", "\x1b[1;5F", {Ctrl(117)}},
    {"Ctrl+End tmux", "\x1b[4;5~", {Ctrl(117)}},
    {"Ctrl+PgDn", "\x1b[6;5~", {Ctrl(118)}},
    {"Ctrl+Home", "\x1b[1;5H", {Ctrl(119)}},
    {"Ctrl+Home rxvt", "\x1b[7^", {Ctrl(119)}},
    {"Ctrl+PgUp", "\x1b[5;5~", {Ctrl(132)}},
    {"Ctrl+Up", "\x1b[1;5A", {Ctrl(141)}},
    {"Ctrl+Down", "\x1b[1;5B", {Ctrl(145)}},
    {"Ctrl+Alt+Del takes Alt", "\x1b[3;7~", {Ext(163, false, S, S)}},
    {"Shift+Tab", "\x1b[Z", {Ext(15, S)}},
    // Alt with letters (either case), digits and the other keys of the main block.
    {"Alt+Q", "\x1bq", {Alt(16)}},
    {"Alt+Shift+Q", "\x1bQ", {Alt(16, S)}},
    {"Alt+P", "\x1bp", {Alt(25)}},
    {"Alt+A",
     "\x1b"
     "a",
     {Alt(30)}},
    {"Alt+D",
     "\x1b"
     "d",
     {Alt(32)}},
    {"Alt+L", "\x1bL", {Alt(38, S)}},
    {"Alt+Z", "\x1bz", {Alt(44)}},
    {"Alt+M", "\x1bm", {Alt(50)}},
    {"Alt+1",
     "\x1b"
     "1",
     {Alt(120)}},
    {"Alt+2",
     "\x1b"
     "2",
     {Alt(121)}},
    {"Alt+9",
     "\x1b"
     "9",
     {Alt(128)}},
    {"Alt+0",
     "\x1b"
     "0",
     {Alt(129)}},
    {"Alt+Shift+1", "\x1b!", {Alt(120, S)}},
    {"Alt+minus", "\x1b-", {Alt(130)}},
    {"Alt+equals", "\x1b=", {Alt(131)}},
    {"Alt+semicolon", "\x1b;", {Alt(39)}},
    {"Alt+Space", "\x1b ", {KeyEvent{32, 57, false, false, true}}},
    {"Alt+Backspace", "\x1b\x7f", {Alt(14)}},
    {"Alt+Enter", "\x1b\r", {Alt(28)}},
    // Single bytes.
    {"Backspace DEL", "\x7f", {Key(8, 14)}},
    {"Backspace BS", "\x08", {Key(8, 14)}},
    {"Enter CR", "\r", {Key(13, 28)}},
    {"Enter LF", "\n", {Key(13, 28)}},
    {"Tab", "\t", {Key(9, 15)}},
    {"Esc", "\x1b", {Key(27, 1)}},
    {"Ctrl+C", "\x03", {Key(3, 46, S)}},
    {"Ctrl+@", std::string(1, '\0'), {Ctrl(3)}},
    {"letters keep their case", "aZ", {KeyEvent::Char('a'), KeyEvent::Char('Z')}},
    {"less-than", "<", {KeyEvent::Char(60)}},
    {"keys in a row",
     "a\x1b[Ab\x1bOPc",
     {KeyEvent::Char('a'), Ext(72), KeyEvent::Char('b'), Ext(59), KeyEvent::Char('c')}},
    // UTF-8 to code page 437.
    {"e acute", "\xc3\xa9", {KeyEvent::Char(130)}},
    {"u umlaut", "\xc3\xbc", {KeyEvent::Char(129)}},
    {"light shade", "\xe2\x96\x91", {KeyEvent::Char(176)}},
    {"house", "\xe2\x8c\x82", {KeyEvent::Char(127)}},
    // What the code page lacks: its stand-ins, or a key that is no character.
    {"euro as EUR",
     "x\xe2\x82\xacy",
     {KeyEvent::Char('x'), KeyEvent::Char('E'), KeyEvent::Char('U'), KeyEvent::Char('R'),
      KeyEvent::Char('y')}},
    {"en dash as a hyphen", "\xe2\x80\x93", {KeyEvent::Char('-')}},
    {"c caron as c", "\xc4\x8d", {KeyEvent::Char('c')}},
    {"emoji", "\xf0\x9f\x98\x80", {Lacking(false)}},
    {"a control glyph does not act as a key", "\xe2\x99\xaa\xe2\x86\x90", {}},
};

TEST(KeyDecoder, DecodesEveryKeyOfTheTable) {
    for (const Case& c : KeyCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.bytes), c.keys);
    }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsDecodeAlike) {
    for (const Case& c : KeyCases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        std::vector<KeyEvent> out;
        // The view covers a loop variable that is gone after the call, so the decoder has to keep
        // its own copy of an unfinished sequence. Nothing may come out early either: ESC, "[" and
        // "A" must add up to Up alone, not to Esc and two characters.
        for (char byte : c.bytes) decoder.Feed(std::string_view(&byte, 1), out);
        decoder.Flush(out);
        EXPECT_EQ(out, c.keys);
    }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    // ESC may be the Esc key or the first byte of a longer sequence, so Feed reports nothing yet
    // and Pending tells the caller to start the timeout.
    decoder.Feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.Pending());
    decoder.Flush(out);
    EXPECT_EQ(out, std::vector<KeyEvent>{Key(27, 1)});
    EXPECT_FALSE(decoder.Pending());

    // What follows the timeout is a key of its own, not Alt with it.
    out.clear();
    // Had Flush kept the ESC, this "d" would come out as Alt+D, scan code 32.
    decoder.Feed("d", out);
    EXPECT_EQ(out, std::vector<KeyEvent>{KeyEvent::Char('d')});
}

// A second ESC settles the first as the Esc key and is itself held back. The "[B" that follows
// then belongs to the second one and makes it Down, scan code 80.
TEST(KeyDecoder, EscTwiceIsTwoEscKeys) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.Feed("\x1b\x1b", out);
    EXPECT_EQ(out, std::vector<KeyEvent>{Key(27, 1)});
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("[B", out);
    EXPECT_EQ(out, (std::vector<KeyEvent>{Key(27, 1), Ext(80)}));
}

TEST(KeyDecoder, TimeoutEndsUnfinishedInput) {
    // ESC with a single "[" or "O" is also what Alt with that key sends, so the timeout turns
    // these two into keys. Once more bytes have come, as in ESC [ 1 ;, no key fits, and the
    // timeout drops the lot.
    const std::vector<Case> cases = {
        {"ESC [ is Alt+[", "\x1b[", {Alt(26)}},
        {"ESC O is Alt+O", "\x1bO", {Alt(24, S)}},
        {"half a sequence is dropped", "\x1b[1;", {}},
        {"half an SS3 sequence is dropped", "\x1bO5", {}},
        {"half a console key is dropped", "\x1b[[", {}},
        {"half a character is dropped", "\xe2\x96", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        std::vector<KeyEvent> out;
        decoder.Feed(c.bytes, out);
        // Before the timeout nothing may be handed out, since the next byte could still complete
        // the sequence.
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(decoder.Pending());
        decoder.Flush(out);
        EXPECT_EQ(out, c.keys);
        EXPECT_FALSE(decoder.Pending());
        out.clear();
        // A whole Up sequence afterwards shows that no part of the abandoned input is left to
        // spoil the next key.
        decoder.Feed("\x1b[A", out);
        EXPECT_EQ(out, std::vector<KeyEvent>{Ext(72)});
    }
}

TEST(KeyDecoder, GarbageIsConsumedWithoutStrayCharacters) {
    // The trailing "z" marks where the garbage must end: if it is missing too much was swallowed,
    // and a character before it means that part of a sequence leaked out as typing. Where a
    // sequence is broken by ESC or Enter, the breaking byte still counts as itself, so ESC [ 1 ESC
    // [ A gives Up. After a bare ESC [ the Enter comes second, behind Alt+[.
    const std::vector<Case> cases = {
        {"unknown number", "\x1b[99~z", {KeyEvent::Char('z')}},
        {"device attributes reply", "\x1b[?1;2cz", {KeyEvent::Char('z')}},
        {"mouse release", "\x1b[<0;10;5mz", {KeyEvent::Char('z')}},
        {"too many numbers", "\x1b[1;2;3Az", {KeyEvent::Char('z')}},
        {"focus in", "\x1b[Iz", {KeyEvent::Char('z')}},
        {"unknown SS3", "\x1bOxz", {KeyEvent::Char('z')}},
        {"unknown console key", "\x1b[[Zz", {KeyEvent::Char('z')}},
        {"console key with numbers", "\x1b[[12Az", {KeyEvent::Char('z')}},
        {"intermediate byte", "\x1b[2 qz", {KeyEvent::Char('z')}},
        {"huge numbers", "\x1b[99999999999999;99999999999~z", {KeyEvent::Char('z')}},
        {"long sequence", "\x1b[" + std::string(1000, '1') + "~z", {KeyEvent::Char('z')}},
        {"sequence broken by ESC", "\x1b[1\x1b[A", {Ext(72)}},
        {"sequence broken by Enter", "\x1b[15\r", {Key(13, 28)}},
        {"ESC [ broken by Enter", "\x1b[\r", {Alt(26), Key(13, 28)}},
        {"ESC before a control byte", "\x1b\x01", {Key(27, 1), Key(1, 30, S)}},
        {"ESC before a character", "\x1b\xc3\xa9", {Key(27, 1), KeyEvent::Char(130)}},
        {"invalid lead bytes", "\xff\xfe\xc0\xc1\xf5z", {KeyEvent::Char('z')}},
        {"lone continuation", "\x80\xbfz", {KeyEvent::Char('z')}},
        {"overlong slash", "\xc0\xafz", {KeyEvent::Char('z')}},
        {"overlong three bytes", "\xe0\x80\xafz", {KeyEvent::Char('z')}},
        {"surrogate", "\xed\xa0\x80z", {KeyEvent::Char('z')}},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80z", {KeyEvent::Char('z')}},
        {"character broken off", "\xc3z\xe2\x96\x1b[A", {KeyEvent::Char('z'), Ext(72)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        std::vector<KeyEvent> out;
        decoder.Feed(c.bytes, out);
        // No Flush is called here, so the decoder must be through with the garbage by its last
        // byte, without help from the timeout.
        EXPECT_FALSE(decoder.Pending());
        EXPECT_EQ(out, c.keys);
    }
}

// Mouse reports, in the SGR form and the old one: a press of the first button and the
// wheel's steps, at the terminal cell (row, column) the report names; everything else the
// mouse reports is dropped. The key after each report comes through.
TEST(KeyDecoder, MouseReportsAreClicksAndWheelStepsAtTheirCell) {
    const KeyEvent z = KeyEvent::Char('z');
    // Takes the row first, while the reports give the column first: "0;10;5" is click(5, 10).
    const auto click = [](int row, int column) {
        return KeyEvent::MouseAt(MouseAction::Click, row, column);
    };
    // The SGR form writes button, column and row as decimal numbers, ending in "M" for a press and
    // "m" for a release. The old form sends each as one byte with 32 added: in " *%" the space is
    // button 0, "*" (42) is column 10 and "%" (37) is row 5. Its largest byte, 255, therefore
    // gives column 223, while SGR has no such bound. Modifiers are added to the button number, so
    // 68 is the wheel's 64 with Shift's 4, and is dropped.
    const std::vector<Case> cases = {
        {"SGR press", "\x1b[<0;10;5Mz", {click(5, 10), z}},
        {"SGR press and release", "\x1b[<0;80;25M\x1b[<0;80;25mz", {click(25, 80), z}},
        {"SGR beyond 223", "\x1b[<0;1000;300Mz", {click(300, 1000), z}},
        {"SGR wheel up", "\x1b[<64;3;4M", {KeyEvent::MouseAt(MouseAction::WheelUp, 4, 3)}},
        {"SGR wheel down", "\x1b[<65;3;4M", {KeyEvent::MouseAt(MouseAction::WheelDown, 4, 3)}},
        {"SGR middle button", "\x1b[<1;3;4Mz", {z}},
        {"SGR right button", "\x1b[<2;3;4Mz", {z}},
        {"SGR Shift-click", "\x1b[<4;3;4Mz", {z}},
        {"SGR Alt-click", "\x1b[<8;3;4Mz", {z}},
        {"SGR Ctrl-click", "\x1b[<16;3;4Mz", {z}},
        {"SGR Shift-wheel", "\x1b[<68;3;4Mz", {z}},
        {"SGR drag", "\x1b[<32;3;4Mz", {z}},
        {"SGR wheel left", "\x1b[<66;3;4Mz", {z}},
        {"SGR two numbers", "\x1b[<0;3Mz", {z}},
        {"SGR four numbers", "\x1b[<0;3;4;5Mz", {z}},
        {"SGR empty number", "\x1b[<0;;4Mz", {z}},
        {"SGR column 0", "\x1b[<0;0;4Mz", {z}},
        {"SGR other final", "\x1b[<0;3;4Az", {z}},
        {"X10 press", "\x1b[M *%z", {click(5, 10), z}},
        {"X10 release", "\x1b[M#*%z", {z}},
        {"X10 wheel down", "\x1b[Ma#$", {KeyEvent::MouseAt(MouseAction::WheelDown, 4, 3)}},
        {"X10 beyond 223", "\x1b[M \xff\x21z", {click(1, 223), z}},
        {"X10 Shift-click", "\x1b[M$*%z", {z}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.bytes), c.keys);
    }
    // A report split over reads is whole once its last byte comes; one cut off by the
    // escape delay is dropped.
    for (const std::string bytes : {"\x1b[<0;10;5M", "\x1b[M *%"}) {
        SCOPED_TRACE(bytes);
        KeyDecoder decoder;
        std::vector<KeyEvent> out;
        for (char c : bytes) {
            // Checked before each byte is fed, the last included, so the click can only have come
            // from the final byte.
            EXPECT_TRUE(out.empty());
            decoder.Feed(std::string_view(&c, 1), out);
        }
        EXPECT_EQ(out, std::vector<KeyEvent>{click(5, 10)});
        out.clear();
        // The same report without its last byte. If Flush kept it, the "z" would be taken as part
        // of the report; in the old form it would be the row byte, 122 less 32, and give a click
        // on row 90.
        decoder.Feed(bytes.substr(0, bytes.size() - 1), out);
        EXPECT_TRUE(decoder.Pending());
        decoder.Flush(out);
        decoder.Feed("z", out);
        EXPECT_EQ(out, std::vector<KeyEvent>{z});
    }
    // Inside a paste a report is no click.
    EXPECT_EQ(Decode("\x1b[200~a\x1b[<0;10;5Mb\x1b[201~").size(), 2u);
}

// Pasted keys: each character of the text (code page 437 bytes), a line break as Enter.
std::vector<KeyEvent> Pasted(std::string_view cp437) {
    std::vector<KeyEvent> keys;
    // The cast to an unsigned byte matters for characters above 127: where char is signed, "\x82"
    // would otherwise be negative instead of 130. Only "\n" stands for Enter here, so expected
    // texts write each line break that way, whatever bytes the input used.
    for (char c : cp437) {
        KeyEvent key = c == '\n' ? Key(13, 28) : KeyEvent::Char(static_cast<std::uint8_t>(c));
        key.pasted = true;
        keys.push_back(key);
    }
    return keys;
}
// Takes the first list by value, so it can be extended and returned without touching the caller's;
// the keys of b follow those of a.
std::vector<KeyEvent> Join(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The markers a terminal puts around pasted text in bracketed paste mode. They stand ahead of
// PasteCases because globals of one file are initialised in order of definition, and that table is
// built from them.
const std::string Start = "\x1b[200~", End = "\x1b[201~";

// CR LF counts as one break but LF CR as two, so "a\n\rb" has a blank line in it. A sequence
// inside the paste is skipped whole and never acts as a key. An end marker cut short by CR is
// dropped while the CR stays an Enter, and the paste goes on, so the "b" after it is still pasted
// text.
const std::vector<Case> PasteCases = {
    {"text", Start + "Tape 1" + End, Pasted("Tape 1")},
    {"empty", Start + End, {}},
    {"CR, LF and CR LF are each one Enter", Start + "a\rb\nc\r\nd" + End, Pasted("a\nb\nc\nd")},
    {"LF CR and blank lines are two", Start + "a\n\rb\r\n\r\nc" + End, Pasted("a\n\nb\n\nc")},
    {"UTF-8 to code page 437", Start + "Am\xc3\xa9lie \xc2\xa3" + End, Pasted("Am\x82lie \x9c")},
    {"characters the code page lacks as their stand-ins, or lacking",
     Start + "x\xe2\x82\xac\xe2\x80\x93\xe2\x80\x9cy\xc4\x8d\xf0\x9f\x98\x80z" + End,
     Join(Pasted("xEUR-\"yc"), Join({Lacking(true)}, Pasted("z")))},
    {"control glyphs are not Enter or Esc", Start + "\xe2\x99\xaa\xe2\x86\x90" + End, {}},
    {"invalid UTF-8 is dropped", Start + "\xc0\xaf\xe2\x96z\xff" + End, Pasted("z")},
    {"a tab is one Enter, as a spreadsheet's row fills a form", Start + "a\tb\t\tc\r\n" + End,
     Pasted("a\nb\n\nc\n")},
    {"DEL and other control bytes are dropped",
     Start +
         "a\x7f\x08\x03"
         "c" +
         End,
     Pasted("ac")},
    {"a lone ESC is dropped, never the Esc key", Start + "a\x1b" + "b\x1b\x1b[201~", Pasted("ab")},
    {"F1 and cursor keys inside are skipped", Start + "a\x1bOPb\x1b[11~c\x1b[1;5Ad" + End,
     Pasted("abcd")},
    {"a start marker inside is skipped", Start + "a" + Start + "b" + End, Pasted("ab")},
    {"an end marker broken off", Start + "a\x1b[20\rb" + End, Pasted("a\nb")},
    {"keys before and after are keys", "x" + Start + "y\r" + End + "\r\x1bOP",
     Join(Join({KeyEvent::Char('x')}, Pasted("y\n")), {Key(13, 28), Ext(59)})},
    {"an end without a start is dropped",
     "a" + End + "b",
     {KeyEvent::Char('a'), KeyEvent::Char('b')}},
};

TEST(KeyDecoder, APasteIsTextWithLineBreaksAsEnter) {
    for (const Case& c : PasteCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.bytes), c.keys);
        // The same bytes one at a time, as a slow link delivers them.
        KeyDecoder decoder;
        std::vector<KeyEvent> out;
        // There is no Flush after this loop: the end marker closes the paste by itself, and the
        // keys after it are complete sequences.
        for (char byte : c.bytes) decoder.Feed(std::string_view(&byte, 1), out);
        EXPECT_EQ(out, c.keys);
    }
}

TEST(KeyDecoder, APasteWaitsForItsEndThroughAnyPause) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    // Paused inside a character, inside the end marker and between lines: the timeout
    // changes nothing, and the paste goes on.
    for (std::string_view part : {"\x1b[200~a\r", "\xc3", "\xa9\x1b", "\x1b[20", "1~"}) {
        // Pending stays false even while half a character or half a marker is held, so a caller
        // has no timeout to run. Flush is called all the same, to show that it neither drops the
        // held bytes nor hands them out.
        decoder.Feed(part, out);
        EXPECT_FALSE(decoder.Pending());
        decoder.Flush(out);
    }
    EXPECT_FALSE(decoder.InPaste());
    // The 0xC3 and 0xA9 that came in separate reads, with a Flush between them, still join into
    // one é, code page 437's 0x82.
    EXPECT_EQ(out, Pasted("a\n\x82"));
    // After the paste, a lone ESC is the Esc key again.
    out.clear();
    decoder.Feed("\x1b", out);
    EXPECT_TRUE(decoder.Pending());
    decoder.Flush(out);
    EXPECT_EQ(out, std::vector<KeyEvent>{Key(27, 1)});
}

// A terminal set to ISO-8859-1: one byte a character, typed or pasted, and what code page 437
// lacks types its stand-in, a control code nothing.
TEST(KeyDecoder, ASingleByteCharacterSetReadsEachHighByteAsItsCharacter) {
    // The table is indexed by the byte less 0x80 and holds the Unicode character of each high
    // byte. In ISO-8859-1 the two numbers agree, so entry 0x69 for the byte 0xE9 is U+00E9.
    HighByteCharacters latin1{};
    for (std::size_t i = 0; i < latin1.size(); ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
    latin1[0xFF - 0x80] = 0; // a byte that is no character on its own
    const auto decode = [&](std::string_view bytes) {
        KeyDecoder decoder;
        // The table has to be in place before the first Feed, as otherwise the high bytes would be
        // read as UTF-8, where 0xE9 alone is an unfinished character.
        decoder.ReadHighBytes(latin1);
        std::vector<KeyEvent> out;
        decoder.Feed(bytes, out);
        decoder.Flush(out);
        return out;
    };
    // é, the degree sign and ü change numbers on the way to code page 437: 0xE9 becomes 130, 0xB0
    // becomes 0xF8 and 0xFC becomes 0x81.
    EXPECT_EQ(decode("\xe9\xb0\xfc"), (std::vector{Key(130, 0), Key(0xF8, 0), Key(0x81, 0)}));
    // The C1 control 0x85 and a byte that is no character type nothing; © and the Ã of
    // UTF-8 read as Latin-1 type their stand-ins.
    EXPECT_EQ(decode("\x85\xa9\xc3\xff"),
              (std::vector{Key('(', 0), Key('c', 0), Key(')', 0), Key('A', 0)}));
    // Escape sequences are decoded as before between high bytes, and the é ahead of the ESC comes
    // out at once rather than waiting for continuation bytes.
    EXPECT_EQ(decode("\xe9\x1bOP\xe9"), (std::vector{Key(130, 0), Ext(59), Key(130, 0)}));
    // Only ñ, 164 in code page 437, may come out of the paste, flagged as pasted; the control code
    // 0x85 beside it types nothing there either.
    KeyEvent pasted = Key(164, 0);
    pasted.pasted = true;
    EXPECT_EQ(decode("\x1b[200~\xf1\x85\x1b[201~"), std::vector{pasted});
}

TEST(KeyDecoder, ResetEndsAPaste) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.Feed("\x1b[200~a", out);
    EXPECT_TRUE(decoder.InPaste());
    // Reset is the way out of a paste whose end marker never comes, since Flush leaves an open
    // paste alone.
    decoder.Reset();
    EXPECT_FALSE(decoder.InPaste());
    decoder.Feed("b", out);
    // The "a" was handed out before the Reset and stays pasted, while "b" is ordinary typing
    // again.
    EXPECT_EQ(out, Join(Pasted("a"), {KeyEvent::Char('b')}));
}

TEST(KeyDecoder, ResetForgetsWhatIsPending) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.Feed("\x1b[1;", out);
    decoder.Reset();
    EXPECT_FALSE(decoder.Pending());
    // With the ESC [ 1 ; still held, these two bytes would complete Ctrl+Left; after Reset they
    // are plain characters.
    decoder.Feed("5D", out);
    EXPECT_EQ(out, (std::vector<KeyEvent>{KeyEvent::Char('5'), KeyEvent::Char('D')}));
}

} // namespace
