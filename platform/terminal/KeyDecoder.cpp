#include "platform/terminal/KeyDecoder.h"

#include "platform/Cp437.h"
#include "platform/Transliteration.h"
#include "platform/terminal/KeyTable.h"

#include <optional>

namespace {

constexpr std::uint8_t Esc = 0x1B;

// The numbers of CSI ... ~ that start and end a bracketed paste, and the end marker whole.
constexpr int PasteStart = 200, PasteFinish = 201;
constexpr std::string_view PasteEndMarker = "\x1b[201~";

KeyEvent Pasted(KeyEvent key) {
    key.pasted = true;
    return key;
}

bool IsParameterByte(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x3F;
}
bool IsFinalByte(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// The keys a decoded character types: its code page 437 byte, or the stand-ins of a
// character the code page lacks (– as -, “ as "); one that nothing stands in for types a
// key the field refuses. Glyphs that stand for control codes (♪ is 13, ← is 27) would act
// as Enter or Esc, so they type nothing, nor do the C1 control codes.
void EmitCharacter(char32_t character, bool pasted, std::vector<KeyEvent>& out) {
    const auto emit = [&](KeyEvent key) {
        key.pasted = pasted;
        out.push_back(key);
    };
    if (const auto code = UnicodeToCp437(character)) {
        if (*code >= 0x20) emit(KeyEvent::Char(*code));
        return;
    }
    if (character < 0xA0) return;
    const std::optional<std::string> standIn = Transliteration(character);
    if (!standIn) {
        KeyEvent lacking;
        lacking.lacking = true;
        emit(lacking);
        return;
    }
    for (const char byte : Utf8ToCp437(*standIn))
        if (static_cast<std::uint8_t>(byte) >= 0x20)
            emit(KeyEvent::Char(static_cast<std::uint8_t>(byte)));
}

void Emit(std::optional<KeyEvent> event, std::vector<KeyEvent>& out) {
    if (event) out.push_back(*event);
}

// The numbers of a parameter string of digits and semicolons; nothing when it holds
// anything else (private markers, intermediates) or more numbers than a key sends.
struct Numbers {
    int count = 0;
    std::array<int, 2> value{};
    std::array<bool, 2> given{};
};
std::optional<Numbers> ParseNumbers(std::string_view text) {
    Numbers numbers;
    if (text.empty()) return numbers;
    numbers.count = 1;
    for (char c : text) {
        if (c == ';') {
            if (numbers.count == 2) return std::nullopt;
            ++numbers.count;
        } else if (c >= '0' && c <= '9') {
            int& value = numbers.value[numbers.count - 1];
            if (value < 10000) value = value * 10 + (c - '0');
            numbers.given[numbers.count - 1] = true;
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

// A mouse report's button code (with its modifier and motion bits) as the event it stands
// for: a press of the first button or a step of the wheel, without modifiers; nothing for
// anything else. Column and row are the terminal's, 1-based.
constexpr int MouseShift = 4, MouseAlt = 8, MouseCtrl = 16, MouseMotion = 32;
constexpr int MouseWheelUp = 64, MouseWheelDown = 65;
std::optional<KeyEvent> MouseReport(int button, int column, int row, bool press) {
    if (!press || column < 1 || row < 1 || column > 0xFFFF || row > 0xFFFF) return std::nullopt;
    if (button & (MouseShift | MouseAlt | MouseCtrl | MouseMotion)) return std::nullopt;
    if (button == 0) return KeyEvent::MouseAt(MouseAction::Click, row, column);
    if (button == MouseWheelUp) return KeyEvent::MouseAt(MouseAction::WheelUp, row, column);
    if (button == MouseWheelDown) return KeyEvent::MouseAt(MouseAction::WheelDown, row, column);
    return std::nullopt;
}

// The three numbers of an SGR mouse report after its "<"; nothing when it has any other form.
std::optional<std::array<int, 3>> MouseNumbers(std::string_view text) {
    std::array<int, 3> numbers{};
    std::size_t count = 0;
    bool digit = false;
    for (char c : text) {
        if (c == ';') {
            if (!digit || ++count == numbers.size()) return std::nullopt;
            digit = false;
        } else if (c >= '0' && c <= '9') {
            int& value = numbers[count];
            if (value < 100000) value = value * 10 + (c - '0');
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit || count != numbers.size() - 1) return std::nullopt;
    return numbers;
}

} // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<KeyEvent>& out) {
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // A byte that breaks off a sequence is taken again from the ground state, where it
        // is always consumed, so this runs at most twice.
        while (!Step(byte, out)) {
        }
    }
}

void KeyDecoder::Flush(std::vector<KeyEvent>& out) {
    if (InPaste()) return;
    if (state == State::Escape) out.push_back(ByteKey(Esc));
    if (state == State::CsiEntry) Emit(AltByteKey('['), out);
    if (state == State::Ss3 && parameterLength == 0) Emit(AltByteKey('O'), out);
    Reset();
}

void KeyDecoder::Reset() {
    state = State::Ground;
    pasteEndMatched = 0;
    parameterLength = 0;
    utf8.Reset();
}

bool KeyDecoder::Step(std::uint8_t byte, std::vector<KeyEvent>& out) {
    switch (state) {
    case State::Ground:
        return StepGround(byte, out);
    case State::Escape:
        return StepEscape(byte, out);
    case State::CsiEntry:
        if (byte == '[') {
            state = State::LinuxConsole;
            return true;
        }
        state = State::Csi;
        return StepParameters(byte, out);
    case State::Csi:
    case State::Ss3:
        return StepParameters(byte, out);
    case State::LinuxConsole:
        if (IsFinalByte(byte)) {
            Emit(SequenceKey(KeyIntroducer::LinuxConsole, 1, static_cast<char>(byte), 0), out);
            state = State::Ground;
            return true;
        }
        state = IsParameterByte(byte) ? State::Skip : State::Ground;
        return state == State::Skip;
    case State::Skip:
        if (IsParameterByte(byte)) return true;
        state = State::Ground;
        return IsFinalByte(byte);
    case State::Utf8:
    case State::PasteUtf8:
        return StepUtf8(byte, out);
    case State::Paste:
        return StepPaste(byte, out);
    case State::PasteEnd:
        return StepPasteEnd(byte);
    case State::PasteSkip:
        state = State::Paste;
        if (IsParameterByte(byte)) state = State::PasteSkip;
        return IsParameterByte(byte) || IsFinalByte(byte);
    case State::X10Mouse:
        StepX10Mouse(byte, out);
        return true;
    }
    state = State::Ground;
    return true;
}

bool KeyDecoder::StepGround(std::uint8_t byte, std::vector<KeyEvent>& out) {
    if (byte == Esc) {
        state = State::Escape;
        return true;
    }
    if (byte < 0x80) {
        out.push_back(ByteKey(byte));
        return true;
    }
    if (highBytes) {
        EmitHighByte(byte, false, out);
        return true;
    }
    // A lead byte begins a character; any other byte of 0x80 and above is dropped.
    if (utf8.Take(byte) == Utf8Decoder::Result::Pending) state = State::Utf8;
    return true;
}

bool KeyDecoder::StepEscape(std::uint8_t byte, std::vector<KeyEvent>& out) {
    parameterLength = 0;
    if (byte == '[') {
        state = State::CsiEntry;
        return true;
    }
    if (byte == 'O') {
        state = State::Ss3;
        return true;
    }
    // Esc pressed twice: the first is complete, the second may begin a sequence.
    if (byte == Esc) {
        out.push_back(ByteKey(Esc));
        return true;
    }
    state = State::Ground;
    if (const auto alt = AltByteKey(byte)) {
        out.push_back(*alt);
        return true;
    }
    // ESC before a byte that no Alt key sends: the Esc key, then that byte on its own.
    out.push_back(ByteKey(Esc));
    return false;
}

bool KeyDecoder::StepParameters(std::uint8_t byte, std::vector<KeyEvent>& out) {
    if (IsParameterByte(byte)) {
        if (parameterLength == parameters.size()) {
            state = State::Skip;
            return true;
        }
        parameters[parameterLength++] = static_cast<char>(byte);
        return true;
    }
    if (IsFinalByte(byte)) {
        state = FinishSequence(static_cast<char>(byte), out);
        return true;
    }
    // ESC [ or ESC O broken off before anything else followed: Alt+[ or Alt+O was typed.
    if (parameterLength == 0) Emit(AltByteKey(state == State::Ss3 ? 'O' : '['), out);
    state = State::Ground;
    return false;
}

KeyDecoder::State KeyDecoder::FinishSequence(char final, std::vector<KeyEvent>& out) {
    const std::string_view text(parameters.data(), parameterLength);
    if (state == State::Csi && (final == 'M' || final == 'm') && text.starts_with('<')) {
        if (const auto numbers = MouseNumbers(text.substr(1)))
            Emit(MouseReport((*numbers)[0], (*numbers)[1], (*numbers)[2], final == 'M'), out);
        return State::Ground;
    }
    if (state == State::Csi && text.empty() && final == 'M') {
        parameterLength = 0;
        return State::X10Mouse;
    }
    const auto numbers = ParseNumbers(text);
    if (!numbers) return State::Ground;
    const auto numberAt = [&](int index) {
        const bool given = index < numbers->count && numbers->given[index];
        return given ? numbers->value[index] : 1;
    };
    int number = 1;
    int modifier = 1;
    if (state == State::Ss3 && numbers->count == 1) {
        modifier = numberAt(0); // ESC O m P: the modifier alone
    } else {
        number = numberAt(0);
        modifier = numberAt(1);
    }
    if (modifier < 1) modifier = 1;
    const auto introducer = state == State::Ss3 ? KeyIntroducer::Ss3 : KeyIntroducer::Csi;
    if (introducer == KeyIntroducer::Csi && final == '~' && numbers->count == 1) {
        if (number == PasteStart) {
            pasteAfterCr = false;
            return State::Paste;
        }
        if (number == PasteFinish) return State::Ground; // an end without a start
    }
    Emit(SequenceKey(introducer, number, final, (modifier - 1) & 0x0F), out);
    return State::Ground;
}

// The old report's bytes are its button code, column and row, each plus 32.
void KeyDecoder::StepX10Mouse(std::uint8_t byte, std::vector<KeyEvent>& out) {
    parameters[parameterLength++] = static_cast<char>(byte);
    if (parameterLength < 3) return;
    const auto number = [&](std::size_t index) {
        return static_cast<std::uint8_t>(parameters[index]) - 32;
    };
    constexpr int Release = 3;
    const int button = number(0);
    Emit(MouseReport(button, number(1), number(2), (button & 3) != Release || button >= 64), out);
    parameterLength = 0;
    state = State::Ground;
}

bool KeyDecoder::StepUtf8(std::uint8_t byte, std::vector<KeyEvent>& out) {
    const auto result = utf8.Take(byte);
    if (result == Utf8Decoder::Result::Pending) return true;
    const bool pasted = state == State::PasteUtf8;
    state = pasted ? State::Paste : State::Ground;
    if (result == Utf8Decoder::Result::Broken) return false; // the byte is taken afresh
    EmitCharacter(utf8.Character(), pasted, out);
    return true;
}

bool KeyDecoder::StepPaste(std::uint8_t byte, std::vector<KeyEvent>& out) {
    const bool afterCr = pasteAfterCr;
    pasteAfterCr = false;
    if (byte == Esc) {
        state = State::PasteEnd;
        pasteEndMatched = 1;
    } else if (byte == '\r' || (byte == '\n' && !afterCr) || byte == '\t') {
        // A tab moves on as a line break does, so a spreadsheet's row fills a form's fields.
        out.push_back(Pasted(ByteKey('\r')));
        pasteAfterCr = byte == '\r';
    } else if (byte >= 0x20 && byte < 0x7F) {
        out.push_back(Pasted(KeyEvent::Char(byte)));
    } else if (byte >= 0x80 && highBytes) {
        EmitHighByte(byte, true, out);
    } else if (byte >= 0x80 && utf8.Take(byte) == Utf8Decoder::Result::Pending) {
        state = State::PasteUtf8;
    }
    return true; // any other control byte is dropped
}

void KeyDecoder::EmitHighByte(std::uint8_t byte, bool pasted, std::vector<KeyEvent>& out) {
    const char32_t character = (*highBytes)[byte - 0x80u];
    if (character != 0) EmitCharacter(character, pasted, out);
}

bool KeyDecoder::StepPasteEnd(std::uint8_t byte) {
    if (byte != static_cast<std::uint8_t>(PasteEndMarker[pasteEndMatched])) {
        // Not the end. Another sequence (ESC [ or ESC O and what follows) is skipped to its
        // end; a lone ESC is dropped and the byte after it taken again as pasted.
        const bool sequence = pasteEndMatched >= 2 || byte == 'O';
        state = sequence ? State::PasteSkip : State::Paste;
        return sequence && byte == 'O' && pasteEndMatched == 1;
    }
    if (++pasteEndMatched == PasteEndMarker.size()) state = State::Ground;
    return true;
}
