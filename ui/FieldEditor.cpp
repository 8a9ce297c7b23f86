#include "ui/FieldEditor.h"

#include "ui/PcKey.h"
#include "ui/Toolkit.h"

namespace {

constexpr int NormalCursorStart = 6, InsertCursorStart = 4, CursorEnd = 7;

struct EditState {
    std::string& text;
    int width;
    int p = 1; // 1-based position of the cursor in the text
    bool InsertMode = false;
    bool ReplaceOnType = false;
    int Length() const { return static_cast<int>(text.size()); }
};

void SetCursorShape(Pc& pc, int start) {
    pc.screen.cursorStart = start;
    pc.screen.cursorEnd = CursorEnd;
}

// Extended keys; returns false when the key is refused.
bool ActOnExtended(Pc& pc, EditState& e, std::uint8_t scan) {
    switch (scan) {
    case PcKey::Right:
        if (e.p > e.Length() || e.p >= e.width) return false;
        ++e.p;
        return true;
    case PcKey::Left:
        if (e.p == 1) return false;
        --e.p;
        return true;
    case PcKey::Home:
        if (e.p == 1) return false;
        e.p = 1;
        return true;
    case PcKey::End:
        if (e.Length() == 0 || e.p >= e.Length()) return false;
        e.p = e.Length() < e.width ? e.Length() + 1 : e.Length();
        return true;
    case PcKey::Ins:
        e.InsertMode = !e.InsertMode;
        SetCursorShape(pc, e.InsertMode ? InsertCursorStart : NormalCursorStart);
        return true;
    case PcKey::Del:
        if (e.p <= e.Length()) e.text.erase(static_cast<std::size_t>(e.p - 1), 1);
        return true;
    default:
        return true;
    }
}

// The characters that are text: the printable ASCII codes and everything code page 437
// has above them (accented letters, symbols, the box glyphs). 127, whose glyph stands for
// a control code, is a key (Ctrl+Backspace) like the codes below 32.
bool IsText(std::uint8_t c) {
    return (c >= 32 && c <= 126) || c >= 128;
}

// While a field is open a paste is typing into it, and only then.
struct PasteIntoField {
    Keyboard& keyboard;
    explicit PasteIntoField(Keyboard& k) : keyboard(k) { keyboard.TakePaste(true); }
    ~PasteIntoField() { keyboard.TakePaste(false); }
    PasteIntoField(const PasteIntoField&) = delete;
    PasteIntoField& operator=(const PasteIntoField&) = delete;
};

// A printable character; returns false when it replaced the last cell of a full field.
bool Type(EditState& e, char c) {
    bool accepted = true;
    if (e.p == 1 && e.ReplaceOnType) {
        e.ReplaceOnType = false;
        e.text.clear();
    }
    const std::size_t at = static_cast<std::size_t>(e.p - 1);
    if (e.p == e.Length() + 1) {
        e.text.push_back(c);
    } else if (e.p == e.width) {
        e.text[at] = c;
        accepted = false;
    } else if (!e.InsertMode) {
        e.text[at] = c;
    } else {
        e.text.insert(at, 1, c);
        if (e.Length() > e.width) e.text.resize(static_cast<std::size_t>(e.width));
    }
    if (e.p < e.width) ++e.p;
    return accepted;
}

void Redisplay(Pc& pc, const EditState& e, int row, int column) {
    TextScreen& s = pc.screen;
    s.cursorVisible = false;
    s.PrintAt(row, column, e.text);
    s.Print(std::string(static_cast<std::size_t>(e.width - e.Length()), ' '));
    s.Locate(row, column + e.p - 1);
    s.cursorVisible = true;
}

} // namespace

void EditField(Pc& pc, int row, int column, int width, int foreground, int background,
               std::string& text) {
    TextScreen& s = pc.screen;
    if (static_cast<int>(text.size()) > width) text.resize(static_cast<std::size_t>(width));
    EditState e{text, width};
    s.SetColours(foreground, background);
    s.PrintAt(row, column, std::string(static_cast<std::size_t>(width), ' '));
    if (!text.empty()) {
        e.ReplaceOnType = true;
        s.PrintAt(row, column, text);
    }
    const PasteIntoField paste(pc.keyboard);
    // Keys typed before the field appeared are discarded; the rest of a paste that filled
    // the field before is not.
    pc.keyboard.FlushTyped();
    s.Locate(row, column);
    s.cursorVisible = true;
    // Once a pasted character has filled the last cell, the rest of its line is dropped
    // (with one beep) rather than typed over that cell again and again.
    enum class PasteEnd { Open, Filled, Cut } pasteEnd = PasteEnd::Open;
    // A paste's characters that nothing stands in for beep once for the whole paste.
    bool lackingBeeped = false;
    for (;;) {
        const KeyEvent key = pc.keyboard.Wait();
        if (key.lacking) {
            if (!key.pasted || !lackingBeeped) ErrorBeep(pc);
            lackingBeeped = key.pasted;
            continue;
        }
        if (!key.pasted) lackingBeeped = false;
        const bool pastedText = key.pasted && !key.Extended() && IsText(key.character);
        if (pastedText && pasteEnd != PasteEnd::Open) {
            if (pasteEnd == PasteEnd::Filled) ErrorBeep(pc);
            pasteEnd = PasteEnd::Cut;
            continue;
        }
        pasteEnd = PasteEnd::Open;
        bool accepted = true;
        if (key.Extended()) {
            accepted = ActOnExtended(pc, e, key.scan);
        } else if (key.character == PcKey::Backspace) {
            if (e.Length() > 0 && e.p > 1) {
                e.text.erase(static_cast<std::size_t>(e.p - 2), 1);
                --e.p;
            } else {
                accepted = false;
            }
        } else if (IsText(key.character)) {
            const bool lastCell = e.p == e.width;
            accepted = Type(e, static_cast<char>(key.character));
            // Typed over a full field's last cell it has beeped already.
            if (pastedText && lastCell) pasteEnd = accepted ? PasteEnd::Filled : PasteEnd::Cut;
        }
        if (!accepted) ErrorBeep(pc);
        Redisplay(pc, e, row, column);
        if (!key.Extended() && key.character == PcKey::Enter) break;
    }
    s.cursorVisible = false;
    SetCursorShape(pc, NormalCursorStart);
}
