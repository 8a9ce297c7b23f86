#pragma once
// The keyboard layer: the type-ahead buffer and the two key traps. Whenever the program
// reads keys or passes a step point of a long operation, pending input is taken in: an
// armed F1 runs its handler right there, a held F1 is remembered and runs once when
// released, an armed Esc runs its handler (which throws to abandon the add form).
//
// A trap key comes between two keys, as on the PC: keys that arrived before it in the
// same burst are read first, and its handler runs when the reader asks for the next key
// (at a step point, at once). Pasted keys are typing only for an open field editor: they
// are dropped as they arrive anywhere else, and never fire a trap.
//
// Mouse reports become keys as they arrive (MouseKeys.h): a click on a legend's key, or on
// a target that the reader in progress has set, is that key (a trap key fires its trap),
// the wheel is Up and Down where the scroll keys show; every other report is dropped.

#include "platform/Machine.h"
#include "ui/MouseKeys.h"

#include <deque>
#include <functional>
#include <span>
#include <vector>

class Keyboard {
  public:
    Keyboard(Machine& machine, const TextScreen& screen);

    using Handler = std::function<void()>;
    void InstallF1(Handler handler) { f1Handler = std::move(handler); }
    void InstallEsc(Handler handler) { escHandler = std::move(handler); }

    // F1 trap: off (F1 arrives as the ordinary key 59), armed, or held (recorded only).
    void ArmF1();
    void DisarmF1();
    void HoldF1();
    // Arms F1 again; if it was pressed while held, its handler runs now, once.
    void ReleaseF1();
    bool F1Armed() const { return f1State == F1State::Armed; }

    void ArmEsc() { escArmed = true; }
    void DisarmEsc() { escArmed = false; }
    bool EscArmed() const { return escArmed; }

    // While a field is being edited, pasted keys are kept for it (the F1 handler, which
    // may run meanwhile, sees no paste).
    void TakePaste(bool take) { pasteTaken = take; }

    // A step point of a long operation: the screen is shown and pending input taken in.
    void StepPoint();
    // Throws away every key waiting in the type-ahead buffer.
    void Flush();
    // Throws away the typed keys waiting, but keeps the rest of a paste: a new field
    // takes what is still to come of a paste that filled the one before.
    void FlushTyped();
    // Waits for the next key (traps run meanwhile) and removes it from the buffer.
    KeyEvent Wait();

    // The places where a click stands for a key while the caller reads keys; they must
    // outlive their use. The help the F1 trap opens meanwhile sees none of them.
    std::span<const ClickTarget> ClickTargets() const { return clickTargets; }
    void SetClickTargets(std::span<const ClickTarget> targets) { clickTargets = targets; }

  private:
    enum class F1State { Off, Armed, Held };
    // Whether a trap key waits for the keys before it to be read, or fires at once.
    enum class TrapTiming { AfterEarlierKeys, AtOnce };
    // Takes in whatever has arrived from the machine and applies the traps.
    void TakeIn(TrapTiming timing);
    bool IsF1(const KeyEvent& key) const;
    bool IsTrappedEsc(const KeyEvent& key);
    void RunF1Handler();

    Machine& machine;
    const TextScreen& screen;
    std::deque<KeyEvent> incoming; // arrived, traps not yet applied
    std::deque<KeyEvent> buffer;   // the type-ahead buffer
    std::vector<KeyEvent> polled;
    F1State f1State = F1State::Off;
    bool f1Pending = false;
    bool escArmed = false;
    bool pasteTaken = false;
    std::span<const ClickTarget> clickTargets;
    Handler f1Handler;
    Handler escHandler;
};

// Sets the click targets for as long as it lives, and puts back those before it.
class ClickTargetsInUse {
  public:
    ClickTargetsInUse(Keyboard& keyboard, std::span<const ClickTarget> targets)
        : keyboard(keyboard), saved(keyboard.ClickTargets()) {
        keyboard.SetClickTargets(targets);
    }
    ~ClickTargetsInUse() { keyboard.SetClickTargets(saved); }
    ClickTargetsInUse(const ClickTargetsInUse&) = delete;
    ClickTargetsInUse& operator=(const ClickTargetsInUse&) = delete;

  private:
    Keyboard& keyboard;
    std::span<const ClickTarget> saved;
};
