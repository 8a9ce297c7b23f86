#pragma once
// Turns the bytes a terminal sends into PC key events: escape sequences through the key
// table, UTF-8 into code page 437 characters, and a lone ESC into the Esc key once it is
// told that no further byte followed in time (Flush). Unknown sequences and invalid UTF-8
// are consumed and dropped; the decoder holds at most one short sequence in progress.
// A terminal whose character set is not UTF-8 sends one byte a character: the decoder is
// then given the characters of the bytes 0x80-0xFF.
//
// A character code page 437 lacks comes out as its stand-ins (Transliteration.h), or as a
// key marked lacking where nothing stands in for it.
//
// A bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~) is text: its characters, its line
// breaks (CR, LF or CR LF) and its tabs (each an Enter, so that a row copied from a
// spreadsheet fills a form field by field) come out marked as pasted, every other control
// byte and escape sequence inside it is dropped, and the markers never show. A paste ends
// only with its end marker, however long the pauses inside it.
//
// Mouse reports (SGR: ESC [ < b ; x ; y M, and the older ESC [ M b x y of terminals that
// know no other) come out as mouse events with the terminal cell they name: a press of the
// first button as a click, and the wheel's steps. Releases, motion, the other buttons and
// reports with Shift, Alt or Ctrl held are consumed and dropped.

#include "platform/Cp437.h"
#include "platform/Machine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The characters of the bytes 0x80-0xFF in a character set of one byte a character (0
// for a byte that is none).
using HighByteCharacters = std::array<char32_t, 128>;

class KeyDecoder {
  public:
    // Bytes of 0x80 and above are read as UTF-8 (nothing given) or through the table.
    void ReadHighBytes(const std::optional<HighByteCharacters>& characters) {
        highBytes = characters;
    }

    // Decodes the bytes, appending every complete key to out.
    void Feed(std::string_view bytes, std::vector<KeyEvent>& out);

    // True while a key's sequence or UTF-8 character has begun but not ended (inside a
    // paste nothing waits for the timeout).
    bool Pending() const { return state != State::Ground && !InPaste(); }

    // True between the start and the end marker of a paste.
    bool InPaste() const {
        return state == State::Paste || state == State::PasteUtf8 || state == State::PasteEnd ||
               state == State::PasteSkip;
    }

    // The timeout has passed: what is pending is taken as typed (a lone ESC is the Esc
    // key, ESC [ and ESC O are Alt+[ and Alt+O) or dropped when it is an unfinished part.
    // A paste in progress goes on.
    void Flush(std::vector<KeyEvent>& out);

    // Forgets what is pending, a paste in progress included.
    void Reset();

  private:
    enum class State : std::uint8_t {
        Ground,       // between keys
        Escape,       // ESC seen
        CsiEntry,     // ESC [ seen
        Csi,          // ESC [ and parameters
        Ss3,          // ESC O and parameters
        LinuxConsole, // ESC [ [
        Skip,         // a sequence too long to be a key, skipped to its end
        Utf8,         // inside a multi-byte UTF-8 character
        Paste,        // inside a paste, between characters
        PasteUtf8,    // inside a paste, inside a multi-byte UTF-8 character
        PasteEnd,     // inside a paste, part of the end marker seen
        PasteSkip,    // inside a paste, an escape sequence that is not its end, skipped
        X10Mouse,     // ESC [ M seen: the three bytes of an old-style mouse report follow
    };

    // Takes one byte; false when the byte ended a broken sequence and must be taken again.
    bool Step(std::uint8_t byte, std::vector<KeyEvent>& out);
    bool StepGround(std::uint8_t byte, std::vector<KeyEvent>& out);
    bool StepEscape(std::uint8_t byte, std::vector<KeyEvent>& out);
    bool StepParameters(std::uint8_t byte, std::vector<KeyEvent>& out);
    bool StepUtf8(std::uint8_t byte, std::vector<KeyEvent>& out);
    bool StepPaste(std::uint8_t byte, std::vector<KeyEvent>& out);
    bool StepPasteEnd(std::uint8_t byte);
    void StepX10Mouse(std::uint8_t byte, std::vector<KeyEvent>& out);
    // A byte of 0x80 and above that is a whole character in the terminal's character set.
    void EmitHighByte(std::uint8_t byte, bool pasted, std::vector<KeyEvent>& out);
    // Emits the key of a complete sequence; returns the state that follows it.
    State FinishSequence(char final, std::vector<KeyEvent>& out);

    static constexpr std::size_t MaxParameters = 16;

    State state = State::Ground;
    std::array<char, MaxParameters> parameters{};
    std::size_t parameterLength = 0;
    Utf8Decoder utf8;
    std::optional<HighByteCharacters> highBytes;
    bool pasteAfterCr = false;       // the last pasted byte was CR: an LF now is the same break
    std::size_t pasteEndMatched = 0; // bytes of the end marker seen
};
