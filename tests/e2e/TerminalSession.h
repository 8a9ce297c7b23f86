#pragma once
// The built program in a pseudo-terminal, read back through libvterm: what a user at an
// xterm-compatible terminal would see, glyphs and colours included. For end-to-end tests.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

// How the program ended.
struct SessionExit {
    bool ended = false; // false: it did not end within the time and was killed
    int status = -1;    // exit status, when it exited
    int signal = 0;     // the signal that killed it, when one did
};

// One cell as the terminal shows it. Colours are PC colours 0-15 as Tapolog emits them,
// -1 for the terminal's default, -2 for anything else.
struct SessionCell {
    std::string glyph; // UTF-8
    int foreground = -1;
    int background = -1;
    // 24-bit colours as 0xRRGGBB, where the program sent them so; -1 otherwise.
    int foregroundRgb = -1;
    int backgroundRgb = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
};

class TerminalSession {
  public:
    struct Options {
        explicit Options(std::filesystem::path directory) : directory(std::move(directory)) {}
        std::filesystem::path directory; // the working directory
        int rows = 25;
        int columns = 80;
        std::string term = "xterm-256color";
        // Added to a small fixed environment (PATH, HOME, LANG=C.UTF-8, TERM).
        std::vector<std::pair<std::string, std::string>> environment;
        std::string executable = TAPOLOG_EXECUTABLE;
        std::vector<std::string> arguments; // after the program's name
        // The terminal's character set: UTF-8, or ISO-8859-1 (one byte a character), as a
        // terminal set to Latin-1 reads what the program writes.
        bool latin1 = false;
    };

    static constexpr std::chrono::milliseconds DefaultTimeout{5000};

    // Starts the executable in a new pseudo-terminal; throws when it cannot.
    explicit TerminalSession(Options options);
    ~TerminalSession(); // kills and reaps the program if it still runs
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Types the bytes, as the terminal would send them for keys.
    void Send(std::string_view bytes);
    // Writes the bytes to the terminal from outside the program, as another program
    // (wall, a background job) writing to the same terminal would.
    void WriteFromOutside(std::string_view bytes);

    // Takes in what the program has written, waiting up to the time for the first of it.
    void Pump(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

    // Pumps until the condition holds, then until the output pauses (so the rest of the
    // frame is in too); false when the time runs out first.
    bool WaitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = DefaultTimeout);
    // Pumps until the text stands at the row and column (1-based).
    bool WaitForText(int row, int column, std::string_view text,
                     std::chrono::milliseconds timeout = DefaultTimeout);
    // Pumps until no output has come for the quiet time: a screen drawn in part is finished.
    void WaitQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(60));

    // The glyphs of a row, or of part of it, as UTF-8 (rows and columns 1-based).
    std::string Text(int row, int column, int length) const;
    std::string RowText(int row) const;
    // Every row, joined with line feeds.
    std::string ScreenText() const;
    SessionCell Cell(int row, int column) const;

    bool CursorVisible() const { return cursorVisible; }
    bool AlternateScreen() const { return alternateScreen; }
    int CursorShape() const { return cursorShape; } // VTERM_PROP_CURSORSHAPE_*
    // The program has asked for mouse reports and not switched them off again.
    bool MouseReporting() const { return mouseReporting; }
    std::pair<int, int> CursorPosition() const; // row, column, 1-based
    int Bells() const { return bells; }
    // The terminal's line modes as the program left them (echo, canonical input, ...).
    termios TerminalModes() const;
    // Sets the line modes, as a shell does when it takes the terminal back.
    void SetTerminalModes(const termios& modes);
    // The program's process state letter from /proc (R, S, T for stopped, ...).
    char ProcessState() const;
    // Every byte the program has written.
    const std::string& Output() const { return output; }

    // Changes the terminal's size; the program gets SIGWINCH.
    void Resize(int rows, int columns);
    void Kill(int signal);
    bool Running();
    // Waits for the program to end (pumping its output meanwhile); kills it when it does not.
    SessionExit WaitExit(std::chrono::milliseconds timeout = DefaultTimeout);

  private:
    static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
    static int OnBell(void* user);
    static void OnOutput(const char* bytes, std::size_t length, void* user);
    bool Reap(bool block);

    pid_t child = -1;
    int master = -1;
    VTerm* vterm = nullptr;
    VTermScreen* screen = nullptr;
    int rows, columns;
    bool latin1;
    bool cursorVisible = true;
    bool alternateScreen = false;
    int cursorShape = 0;
    bool mouseReporting = false;
    int bells = 0;
    std::string output;
    std::optional<SessionExit> exit;
};
