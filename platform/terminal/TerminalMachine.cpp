#include "platform/terminal/TerminalMachine.h"

#include "platform/cups/CupsPrinter.h"
#include "platform/terminal/CursorShape.h"
#include "platform/terminal/Curses.h"
#include "platform/terminal/FatalSignals.h"
#include "platform/terminal/LocaleCharset.h"
#include "platform/terminal/ScreenOutput.h"
#include "platform/terminal/TerminalInput.h"
#include "platform/terminal/TerminalModes.h"
#include "platform/terminal/TerminalSignals.h"
#include "platform/terminal/TerminalSound.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace {

// The machine that holds the terminal, so that a crash through std::terminate still
// gives the terminal back.
TerminalMachine* activeMachine = nullptr;
std::terminate_handler previousTerminate = nullptr;

void RestoreThenTerminate() {
    if (activeMachine) activeMachine->Restore();
    if (previousTerminate) previousTerminate();
    std::abort();
}

} // namespace

struct TerminalMachine::State {
    TerminalModes modes;
    TerminalSignals signals;
    ScreenOutput output;
    TerminalInput input;
    TerminalBell bell;
    LockState locks;
    CupsPrinter printer;

    // Acts on the signals come since the last call: a stop signal throws (Ctrl-C at the
    // size notice is a clean quit), Ctrl-Z suspends; the screen is laid out on first use,
    // after a resize, a suspension and a continue.
    void TakeSignals();
    // Gives the terminal back until the shell continues the program, then takes it again.
    void Suspend();
};

void TerminalMachine::State::TakeSignals() {
    const TerminalSignals::Notes notes = signals.Take();
    if (notes.stop == SIGINT && output.TooSmall()) throw TerminalSignal{0};
    if (notes.stop != 0) throw TerminalSignal{notes.stop};
    if (notes.suspend) Suspend();
    if (notes.redraw) {
        modes.Resume();
        output.ForgetCursor();
    }
    if (notes.redraw || notes.suspend || !output.LaidOut()) output.Layout();
}

void TerminalMachine::State::Suspend() {
    HoldTerminalForFatalSignals(false);
    modes.EndCurses();
    output.ResetCursorShape();
    modes.Suspend();
    signals.StopUntilContinued();
    modes.Continue();
    HoldTerminalForFatalSignals(true);
    output.ForgetCursor();
}

TerminalMachine::TerminalMachine() : state(std::make_unique<State>()) {
    State& s = *state;
    s.modes.Check();
    s.input.ReadHighBytes(LocaleHighBytes());
    // Installed before curses starts, so that curses leaves these signals to us.
    s.signals.Install();
    try {
        s.modes.Start();
    } catch (...) {
        s.signals.Remove();
        throw;
    }
    activeMachine = this;
    previousTerminate = std::set_terminate(RestoreThenTerminate);
    InstallFatalSignalHandlers(s.modes.Saved());
    HoldTerminalForFatalSignals(true);

    const char* term = std::getenv("TERM");
    s.output.SetUp(DetectCursorShapeControl(term ? term : "", TerminfoString("Ss") != nullptr));
}

TerminalMachine::~TerminalMachine() {
    Restore();
}

void TerminalMachine::Restore() {
    State& s = *state;
    if (!s.modes.Active()) return;
    HoldTerminalForFatalSignals(false);
    s.modes.EndCurses();
    s.output.ResetCursorShape();
    s.modes.GiveBack();
    s.signals.Remove();
    if (activeMachine == this) {
        activeMachine = nullptr;
        std::set_terminate(previousTerminate);
    }
}

void TerminalMachine::Present(const TextScreen& screen) {
    State& s = *state;
    if (!s.modes.Active()) return;
    s.TakeSignals();
    s.output.Show(screen);
}

void TerminalMachine::PollKeys(std::vector<KeyEvent>& into) {
    State& s = *state;
    if (!s.modes.Active()) return;
    s.TakeSignals();
    std::vector<KeyEvent> keys;
    s.input.Read(keys);
    const TerminalKeys own = TakeTerminalKeys(keys, s.output.TooSmall());
    if (own.quit) throw TerminalSignal{0};
    if (own.repaint) s.output.Layout();
    // A mouse report names a terminal cell: the PC screen's cell there, or nothing outside it.
    for (KeyEvent& key : keys) {
        if (!key.Mouse()) continue;
        const auto cell = s.output.PcCell(key.row - 1, key.column - 1);
        key = KeyEvent::MouseAt(key.mouse, cell ? cell->first : 0, cell ? cell->second : 0);
    }
    std::erase_if(keys, [](const KeyEvent& key) { return key.Mouse() && key.row == 0; });
    s.output.RefreshIfOwed(true);
    // Nothing typed while the terminal is too small acts.
    if (!s.output.TooSmall()) into.insert(into.end(), keys.begin(), keys.end());
}

void TerminalMachine::WaitForKeys() {
    State& s = *state;
    if (!s.modes.Active()) return;
    s.TakeSignals();
    s.output.RefreshIfOwed();
    s.input.Wait(s.signals.WakeDescriptor());
    s.TakeSignals();
}

void TerminalMachine::Play(SoundName name, std::span<const Tone> tones) {
    State& s = *state;
    if (s.modes.Active()) {
        s.output.RefreshIfOwed();
        s.bell.Ring(name);
    }
    // Only the standard beep is waited for, so that Beep returns when its tone is over;
    // the other sounds let the program go on while they play.
    if (name == SoundName::Beep) Sleep(TonesTicks(tones));
}

void TerminalMachine::Sleep(double ticks) {
    State& s = *state;
    if (s.modes.Active()) s.output.RefreshIfOwed();
    SleepTicks(ticks);
}

LockState TerminalMachine::Locks() {
    return state->locks;
}

void TerminalMachine::ClearLocks() {
    state->locks = LockState{};
}

bool TerminalMachine::PrinterOpen(const char* title) {
    return state->printer.Open(title);
}

bool TerminalMachine::PrinterSend(std::uint8_t byte) {
    return state->printer.Send(byte);
}

bool TerminalMachine::PrinterClose() {
    return state->printer.Close();
}

DateTime TerminalMachine::Now() {
    return LocalDateTime();
}
