#include "platform/test/TestMachine.h"
#include "tests/support/Keys.h"
#include "tests/support/TestRun.h"
#include "ui/FieldEditor.h"
#include "ui/Pc.h"
#include "ui/Toolkit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

// A key script written as pieces: a text stands for its characters typed one by one.
struct Piece {
    Piece(const char* text) {
        for (const char* c = text; *c; ++c)
            keys.push_back(KeyEvent::Char(static_cast<std::uint8_t>(*c)));
    }
    Piece(KeyEvent key) : keys{key} {}
    std::vector<KeyEvent> keys;
};
std::vector<KeyEvent> Script(std::initializer_list<Piece> pieces) {
    std::vector<KeyEvent> keys;
    for (const Piece& piece : pieces) keys.insert(keys.end(), piece.keys.begin(), piece.keys.end());
    return keys;
}

constexpr int FieldRow = 7, FieldColumn = 11;

// The editor on a bare PC: what it returned, what was shown just before Enter, and the sounds.
struct Edit {
    std::string text;
    TextScreen beforeEnter;
    TextScreen after;
    std::vector<SoundName> sounds;
};

Edit RunEdit(std::string initial, int width, const std::vector<KeyEvent>& keys) {
    TestMachine machine;
    Pc pc(machine);
    Edit result;
    for (const KeyEvent& key : keys) machine.Key(key);
    machine.Check([&] { result.beforeEnter = machine.Shown(); });
    machine.Key(Enter);
    EditField(pc, FieldRow, FieldColumn, width, 0, 7, initial);
    result.text = initial;
    result.after = pc.screen;
    result.sounds = machine.SoundNames();
    EXPECT_TRUE(machine.ScriptDone()) << "the editor returned before its Enter";
    return result;
}

std::string Repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

const std::string StoredTitle = "Star Trek" + Repeat(' ', 41); // a stored value of width 50

// Each row: initial text, width and keys (Enter follows) → the text returned, the cursor
// position in the field just before Enter, whether the cursor had the insert shape, and
// how many times ErrorBeep sounded.
struct Case {
    const char* name;
    std::string initial;
    int width;
    std::vector<KeyEvent> keys;
    std::string text;
    int position;
    bool insertShape;
    int beeps;
};

const Case Cases[] = {
    // Start and end of a call.
    {"Enter at once keeps the text", "Mars", 10, {}, "Mars", 1, false, 0},
    {"Enter at once keeps an empty text", "", 10, {}, "", 1, false, 0},
    {"letter on a stored value replaces it", StoredTitle, 50, Script({"x"}), "x", 2, false, 0},
    {"overtype after Right keeps the width", StoredTitle, 50, Script({Right, "x"}),
     "Sxar Trek" + Repeat(' ', 41), 3, false, 0},
    {"Home back to the start still replaces", StoredTitle, 50, Script({Right, "x", Home, "y"}), "y",
     2, false, 0},
    {"replacing happens once", "abc", 10, Script({"x", Home, "y"}), "y", 2, false, 0},
    {"typing behind the text appends", "abc", 10, Script({End, "d"}), "abcd", 5, false, 0},
    {"Del does not use up the replacement", "abc", 10, Script({Del, "x"}), "x", 2, false, 0},
    {"replacing in insert mode", "abc", 10, Script({Ins, "x"}), "x", 2, true, 0},
    // The last cell of the field.
    {"three letters fill a width of three", "", 3, Script({"abc"}), "abc", 3, false, 0},
    {"a fourth letter replaces the last", "", 3, Script({"abcd"}), "abd", 3, false, 1},
    {"each further letter beeps", "", 3, Script({"abcdef"}), "abf", 3, false, 3},
    {"last cell in insert mode replaces too", "abc", 3, Script({Right, Right, Ins, "x"}), "abx", 3,
     true, 1},
    {"width of one", "", 1, Script({"ab"}), "b", 1, false, 1},
    // Insert and overtype.
    {"insert pushes the last character out", "abc", 3, Script({Right, Ins, "x"}), "axb", 3, true,
     0},
    {"insert in a roomy field", "ac", 10, Script({Right, Ins, "b"}), "abc", 3, true, 0},
    {"overtype replaces in the middle", "abc", 10, Script({Right, "x"}), "axc", 3, false, 0},
    {"Ins twice is overtype again", "abc", 10, Script({Right, Ins, Ins, "x"}), "axc", 3, false, 0},
    // Backspace and Del.
    {"Backspace removes before the cursor", "abc", 10, Script({End, Backspace}), "ab", 3, false, 0},
    {"Backspace in the middle closes up", "abc", 10, Script({Right, Right, Backspace}), "ac", 2,
     false, 0},
    {"Backspace on the first position beeps", "abc", 10, Script({Backspace}), "abc", 1, false, 1},
    {"Backspace in an empty field beeps", "", 10, Script({Backspace}), "", 1, false, 1},
    {"Del removes under the cursor", "abc", 10, Script({Right, Del}), "ac", 2, false, 0},
    {"Del on the last character", "abc", 10, Script({Right, Right, Del}), "ab", 3, false, 0},
    {"Del behind the text is silent", "abc", 10, Script({End, Del}), "abc", 4, false, 0},
    {"Del in an empty field is silent", "", 10, Script({Del}), "", 1, false, 0},
    // Cursor movement and its limits.
    {"End from the start goes behind the text", "abc", 10, Script({End}), "abc", 4, false, 0},
    {"End on the last character beeps", "abc", 10, Script({Right, Right, End}), "abc", 3, false, 1},
    {"End behind the text beeps", "abc", 10, Script({End, End}), "abc", 4, false, 1},
    {"End in a full field stops on the last cell", "abc", 3, Script({End}), "abc", 3, false, 0},
    {"End in an empty field beeps", "", 10, Script({End}), "", 1, false, 1},
    {"Right behind the text beeps", "ab", 10, Script({End, Right}), "ab", 3, false, 1},
    {"Right on the last cell beeps", "abc", 3, Script({Right, Right, Right}), "abc", 3, false, 1},
    {"Right in an empty field beeps", "", 10, Script({Right}), "", 1, false, 1},
    {"Left on the first position beeps", "abc", 10, Script({Left}), "abc", 1, false, 1},
    {"Left moves back", "abc", 10, Script({End, Left}), "abc", 3, false, 0},
    {"Home on the first position beeps", "abc", 10, Script({Home}), "abc", 1, false, 1},
    {"Home from behind the text", "abc", 10, Script({End, Home}), "abc", 1, false, 0},
    // Keys the editor does not know are silent.
    {"other extended keys do nothing",
     "abc",
     10,
     {KeyEvent::Ext(Scan::Up), KeyEvent::Ext(Scan::Down), KeyEvent::Ext(Scan::PgUp),
      KeyEvent::Ext(Scan::PgDn), KeyEvent::Ext(Scan::F2), KeyEvent::Ext(Scan::F10),
      KeyEvent::Ext(Scan::F12), KeyEvent::Ext(8), KeyEvent::Ext(32)},
     "abc",
     1,
     false,
     0},
    {"control characters and 127 do nothing",
     "abc",
     10,
     {KeyEvent::Char(9), KeyEvent::Char(27), KeyEvent::Char(1), KeyEvent::Char(31),
      KeyEvent::Char(127), KeyEvent{127, 14}},
     "abc",
     1,
     false,
     0},
    // Code page 437 above 127 is text: accented letters, symbols, box glyphs.
    {"accented letters are typed as their bytes",
     "abc",
     10,
     {KeyEvent::Char(130), KeyEvent::Char(135), KeyEvent::Char(128), KeyEvent::Char(225),
      KeyEvent::Char(156), KeyEvent::Char(205), KeyEvent::Char(255)},
     "\x82\x87\x80\xe1\x9c\xcd\xff",
     8,
     false,
     0},
    {"an accented letter fills the last cell like any other", "", 2,
     Script({"ab", KeyEvent::Char(130)}), "a\x82", 2, false, 1},
    // Characters whose codes equal the scan codes of the cursor keys are text.
    {"letters are not cursor keys", "", 10, Script({"KMGORS"}), "KMGORS", 7, false, 0},
    {"case is kept and all of 32 to 126 are text", "", 10, Script({" ~Az!"}), " ~Az!", 6, false, 0},
};

TEST(FieldEditor, KeyTable) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const Edit edit = RunEdit(c.initial, c.width, c.keys);
        EXPECT_EQ(edit.text, c.text);
        EXPECT_EQ(edit.beforeEnter.cursorColumn, FieldColumn + c.position - 1) << "cursor position";
        EXPECT_EQ(edit.beforeEnter.cursorRow, FieldRow);
        EXPECT_TRUE(edit.beforeEnter.cursorVisible);
        EXPECT_EQ(edit.beforeEnter.cursorStart, c.insertShape ? 4 : 6);
        EXPECT_EQ(edit.beforeEnter.cursorEnd, 7);
        std::vector<SoundName> beeps(static_cast<std::size_t>(c.beeps), SoundName::ErrorBeep);
        EXPECT_EQ(edit.sounds, beeps) << "only ErrorBeep, once per refusal, and no click";
        // The field shows the text followed by blanks to its width, black on light grey.
        EXPECT_EQ(ScreenText(edit.beforeEnter, FieldRow, FieldColumn, c.width),
                  c.text + Repeat(' ', c.width - static_cast<int>(c.text.size())));
        // On return: hidden, in the overtype shape, the field redrawn the same way.
        EXPECT_FALSE(edit.after.cursorVisible);
        EXPECT_EQ(edit.after.cursorStart, 6);
        EXPECT_EQ(edit.after.cursorEnd, 7);
        EXPECT_EQ(ScreenText(edit.after, FieldRow, FieldColumn, c.width),
                  ScreenText(edit.beforeEnter, FieldRow, FieldColumn, c.width));
        for (int i = 0; i < c.width; ++i)
            EXPECT_EQ(edit.after.AttributeAt(FieldRow, FieldColumn + i), MakeAttribute(0, 7));
    }
}

TEST(FieldEditor, OpensAsABarWithTheTextAndTheCursorOnItsFirstCell) {
    TestMachine machine;
    Pc pc(machine);
    // Whatever stood where the field goes, and around it.
    pc.screen.PrintAt(FieldRow, 1, Repeat('#', 80), 14, 1);
    TextScreen opened;
    machine.Check([&] { opened = machine.Shown(); }).Key(Enter);
    std::string text = "ab";
    EditField(pc, FieldRow, FieldColumn, 6, 0, 7, text);
    EXPECT_EQ(ScreenText(opened, FieldRow, 1, 80),
              Repeat('#', FieldColumn - 1) + "ab    " + Repeat('#', 80 - FieldColumn - 5));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(opened.AttributeAt(FieldRow, FieldColumn + i), MakeAttribute(0, 7));
    EXPECT_EQ(opened.AttributeAt(FieldRow, FieldColumn + 6), MakeAttribute(14, 1))
        << "only the field";
    EXPECT_TRUE(opened.cursorVisible);
    EXPECT_EQ(opened.cursorRow, FieldRow);
    EXPECT_EQ(opened.cursorColumn, FieldColumn);
    EXPECT_EQ(opened.cursorStart, 6);
}

TEST(FieldEditor, KeysTypedBeforeTheFieldAppearsAreDiscarded) {
    TestMachine machine;
    Pc pc(machine);
    // Arrives while the program is busy drawing, before the field empties the type-ahead.
    machine.KeysWhileBusy(Script({"xyz", Backspace})).Type("ok").Key(Enter);
    std::string text = "abc";
    EditField(pc, FieldRow, FieldColumn, 10, 0, 7, text);
    EXPECT_EQ(text, "ok");
    EXPECT_TRUE(machine.sounds.empty());
}

TEST(FieldEditor, KeysArrivingTogetherAreAllProcessedInOrder) {
    TestMachine machine;
    Pc pc(machine);
    // One burst: typing, moving, a refused End, correcting, and Enter itself.
    machine.Keys(Script({"abc", Left, Left, "x", End, Backspace, Home, "Q", Right, "!", Enter}));
    std::string text;
    EditField(pc, FieldRow, FieldColumn, 10, 0, 7, text);
    EXPECT_EQ(text, "Qc!"); // "abc" "axc" "ac" "Qc" "Qc!"
    EXPECT_EQ(machine.SoundNames(), std::vector<SoundName>{SoundName::ErrorBeep});
    EXPECT_TRUE(machine.ScriptDone());
}

TEST(FieldEditor, PasteIntoANarrowerFieldKeepsItsFirstCellsAndDropsTheRestOfTheLine) {
    TestMachine machine;
    Pc pc(machine);
    std::string pasted;
    for (int i = 0; i < 300; ++i) pasted.push_back(static_cast<char>('a' + i % 26));
    TextScreen shown;
    machine.Paste(pasted).Check([&] { shown = machine.Shown(); }).Key(Enter);
    std::string text;
    EditField(pc, FieldRow, 1, 50, 0, 7, text);
    EXPECT_EQ(text, pasted.substr(0, 50));
    EXPECT_EQ(machine.CountSounds(SoundName::ErrorBeep), 1) << "once, as the paste is cut";
    EXPECT_EQ(machine.sounds.size(), 1u);
    EXPECT_EQ(shown.cursorColumn, 50);
    EXPECT_EQ(ScreenText(shown, FieldRow, 1, 50), text);
    EXPECT_TRUE(machine.ScriptDone());
}

// Over a full field's text, in either mode: the paste writes up to the last cell, its
// one beep is the refused last cell's, and typing afterwards is typing again.
TEST(FieldEditor, APasteOverAFullFieldStopsAtItsLastCell) {
    struct Case {
        const char* what;
        std::vector<KeyEvent> before; // keys before the paste
        std::string text;             // the field's text once "!" is typed after it
    };
    const Case cases[] = {
        {"overtype from the start", Script({"0123456789", Home}), "ABCDEFGHI!"},
        {"insert from the start", Script({"0123456789", Home, Ins}), "ABCDEFGHI!"},
        {"overtype at the last cell", Script({"0123456789"}), "012345678!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine machine;
        Pc pc(machine);
        machine.Keys(c.before).Paste("ABCDEFGHIJKLMNOP").Keys(Script({"!", Enter}));
        std::string text;
        EditField(pc, FieldRow, 1, 10, 0, 7, text);
        EXPECT_EQ(text, c.text);
        // The paste's last cell over text beeps, and so does "!" typed over it, as typing
        // always did.
        EXPECT_EQ(machine.CountSounds(SoundName::ErrorBeep), 2);
        EXPECT_TRUE(machine.ScriptDone());
    }
}

// A character the code page lacks and nothing stands in for types nothing and beeps: once
// a key typed, once for all of them in one paste.
TEST(FieldEditor, ACharacterNothingStandsInForBeepsOnceAndTypesNothing) {
    const auto lacking = [](bool pasted) {
        KeyEvent key;
        key.lacking = true;
        key.pasted = pasted;
        return key;
    };
    const auto pastedChar = [](char c) {
        KeyEvent key = KeyEvent::Char(static_cast<std::uint8_t>(c));
        key.pasted = true;
        return key;
    };
    const struct {
        const char* what;
        std::vector<KeyEvent> keys;
        std::string text;
        int beeps;
    } cases[] = {
        {"typed, each",
         {KeyEvent::Char('a'), lacking(false), lacking(false), KeyEvent::Char('b')},
         "ab",
         2},
        {"pasted, once a paste",
         {pastedChar('a'), lacking(true), pastedChar('b'), lacking(true), lacking(true)},
         "ab",
         1},
        {"typed after a paste, again",
         {lacking(true), lacking(true), lacking(false), lacking(true)},
         "",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine machine;
        Pc pc(machine);
        machine.Keys(c.keys).Key(Enter);
        std::string text;
        EditField(pc, FieldRow, 1, 10, 0, 7, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(machine.CountSounds(SoundName::ErrorBeep), c.beeps);
        EXPECT_EQ(machine.sounds.size(), static_cast<std::size_t>(c.beeps));
        EXPECT_TRUE(machine.ScriptDone());
    }
}

TEST(FieldEditor, APasteEndsTheFieldAtItsLineBreakAndKeepsTheRestForTheNextField) {
    TestMachine machine;
    Pc pc(machine);
    machine.Paste("Am\x82lie\nPoulain\n");
    machine.KeysWhileBusy({KeyEvent::Char('x')}); // typed while the paste is taken in
    std::string first, second;
    EditField(pc, FieldRow, FieldColumn, 20, 0, 7, first);
    EditField(pc, FieldRow + 1, FieldColumn, 20, 0, 7, second);
    EXPECT_EQ(first, "Am\x82lie");
    EXPECT_EQ(second, "Poulain") << "the typed x is type-ahead for the second field";
    EXPECT_EQ(ScreenText(pc.screen, FieldRow, FieldColumn, 7), "Am\x82lie ");
    EXPECT_TRUE(machine.sounds.empty());
    EXPECT_TRUE(machine.ScriptDone());
}

TEST(FieldEditor, APasteOutsideTheFieldIsIgnored) {
    TestMachine machine;
    Pc pc(machine);
    // Pasted while a key is awaited: not a key.
    machine.Paste("zz\n").Char('k');
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, 'k');
    // Pasted with the key that opens the field: not for the field either.
    machine.Keys({KeyEvent::Char('m'), KeyEvent{'z', 0, false, false, false, true}});
    machine.Type("a").Key(Enter);
    GetKey(pc);
    EXPECT_EQ(pc.KeyCode, 'm');
    std::string text;
    EditField(pc, FieldRow, FieldColumn, 10, 0, 7, text);
    EXPECT_EQ(text, "a");
    // What is left of a paste once its field has closed.
    machine.Paste("one\ntwo").Char('k');
    EditField(pc, FieldRow, FieldColumn, 10, 0, 7, text);
    GetKey(pc);
    EXPECT_EQ(text, "one");
    EXPECT_EQ(pc.KeyCode, 'k');
    EXPECT_TRUE(machine.ScriptDone());
}

// The help viewer stands in: it reads one key with GetKey and notes what the field showed.
struct FieldWithHelp : ::testing::Test {
    TestMachine machine;
    Pc pc{machine};
    std::vector<int> keysSeenByHelp;
    std::vector<std::string> fieldUnderHelp;
    void SetUp() override {
        pc.keyboard.InstallF1([this] {
            fieldUnderHelp.push_back(ScreenText(pc.screen, FieldRow, FieldColumn, 4));
            pc.keyboard.DisarmF1();
            GetKey(pc);
            keysSeenByHelp.push_back(pc.KeyCode);
            pc.keyboard.ArmF1();
        });
        pc.keyboard.ArmF1();
    }
};

TEST_F(FieldWithHelp, KeysArrivingWithF1AreTypedBeforeHelpOpens) {
    machine.Keys({KeyEvent::Char('a'), KeyEvent::Char('b'), KeyEvent::Ext(Scan::F1)});
    machine.Char('q').Type("c").Key(Enter);
    std::string text;
    EditField(pc, FieldRow, FieldColumn, 10, 0, 7, text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(fieldUnderHelp, std::vector<std::string>{"ab  "});
    EXPECT_EQ(keysSeenByHelp, std::vector<int>{'q'});
}

TEST_F(FieldWithHelp, APasteWhileHelpIsOpenIsNeitherHelpsKeyNorTyped) {
    machine.Type("a").Ext(Scan::F1).Paste("zz\n").Char('q').Type("b").Key(Enter);
    std::string text;
    EditField(pc, FieldRow, FieldColumn, 10, 0, 7, text);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(keysSeenByHelp, std::vector<int>{'q'});
    EXPECT_TRUE(machine.ScriptDone());
}

TEST(FieldEditor, EscOutsideTheAddFormIsAnOrdinaryIgnoredKey) {
    TestMachine machine;
    Pc pc(machine);
    machine.Key(KeyEvent::Char(27)).Type("z").Key(Enter);
    std::string text;
    EditField(pc, FieldRow, FieldColumn, 5, 0, 7, text);
    EXPECT_EQ(text, "z");
    EXPECT_TRUE(machine.sounds.empty());
}

// Random keys from the editor's whole repertoire: after every key the cursor stays inside
// the field and never more than one place behind the text, and the text fits the width.
TEST(FieldEditor, CursorAndTextStayInsideTheFieldWhateverIsTyped) {
    const std::vector<KeyEvent> repertoire = {Right,
                                              Left,
                                              Home,
                                              End,
                                              Ins,
                                              Del,
                                              Backspace,
                                              KeyEvent::Char('a'),
                                              KeyEvent::Char('b'),
                                              KeyEvent::Char('c'),
                                              KeyEvent::Ext(Scan::Up)};
    std::mt19937 random(1990);
    for (int width : {1, 2, 3, 7}) {
        for (int round = 0; round < 40; ++round) {
            TestMachine machine;
            Pc pc(machine);
            std::string text =
                round % 2 ? std::string("ab").substr(0, static_cast<std::size_t>(width)) : "";
            int checked = 0;
            for (int k = 0; k < 30; ++k) {
                machine.Key(repertoire[random() % repertoire.size()]);
                machine.Check([&] {
                    const TextScreen& s = machine.Shown();
                    // No blanks are typed, so the text is what stands before the first blank.
                    const std::string field = ScreenText(s, FieldRow, FieldColumn, width);
                    const int length = static_cast<int>(
                        field.find(' ') == std::string::npos ? field.size() : field.find(' '));
                    const int p = s.cursorColumn - FieldColumn + 1;
                    EXPECT_GE(p, 1);
                    EXPECT_LE(p, std::min(length + 1, width))
                        << "width " << width << " text " << field;
                    EXPECT_EQ(field.find_first_not_of(' ', static_cast<std::size_t>(length)),
                              std::string::npos)
                        << "no gap in the text: " << field;
                    ++checked;
                });
            }
            machine.Key(Enter);
            EditField(pc, FieldRow, FieldColumn, width, 0, 7, text);
            EXPECT_LE(static_cast<int>(text.size()), width);
            EXPECT_EQ(checked, 30);
        }
    }
}

} // namespace
