#include "ui/Keyboard.h"

#include "ui/PcKey.h"

#include <algorithm>

Keyboard::Keyboard(Machine& machine, const TextScreen& screen) : machine(machine), screen(screen) {}

// A held F1 counts only until the trap is next switched; it never fires later.
void Keyboard::ArmF1() {
    f1State = F1State::Armed;
    f1Pending = false;
}

void Keyboard::DisarmF1() {
    f1State = F1State::Off;
    f1Pending = false;
}

void Keyboard::HoldF1() {
    f1State = F1State::Held;
    f1Pending = false;
}

void Keyboard::ReleaseF1() {
    TakeIn(TrapTiming::AtOnce); // an F1 still on its way counts as pressed while held
    const bool pressed = f1Pending;
    ArmF1();
    if (pressed) RunF1Handler();
}

bool Keyboard::IsF1(const KeyEvent& key) const {
    return key.Extended() && (key.scan == Scan::F1 || key.scan == Scan::ShiftF1 ||
                              key.scan == Scan::CtrlF1 || key.scan == Scan::AltF1);
}

bool Keyboard::IsTrappedEsc(const KeyEvent& key) {
    if (key.character != PcKey::Esc || key.shift || key.ctrl || key.alt) return false;
    const LockState locks = machine.Locks();
    return !locks.capsLock && !locks.numLock;
}

// The help viewer reads its own keys: a paste made while it is open is not for the field
// under it, nor a click for the targets under it.
void Keyboard::RunF1Handler() {
    if (!f1Handler) return;
    struct Restore {
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    } restore{pasteTaken, pasteTaken};
    pasteTaken = false;
    const ClickTargetsInUse noTargets(*this, {});
    f1Handler();
}

void Keyboard::TakeIn(TrapTiming timing) {
    // What is left of a paste once its field has closed is for no one.
    if (!pasteTaken) std::erase_if(buffer, [](const KeyEvent& key) { return key.pasted; });
    polled.clear();
    machine.PollKeys(polled);
    for (const KeyEvent& key : polled) {
        if (!key.Mouse()) {
            incoming.push_back(key);
        } else if (const auto clicked = MouseKey(key, screen, clickTargets)) {
            incoming.push_back(*clicked);
        }
    }
    while (!incoming.empty()) {
        const KeyEvent key = incoming.front();
        // A character nothing stands in for is refused by a field being edited, and is
        // nothing anywhere else.
        if (key.lacking && !pasteTaken) {
            incoming.pop_front();
            continue;
        }
        if (key.pasted) {
            incoming.pop_front();
            if (pasteTaken) buffer.push_back(key);
            continue;
        }
        const bool armedF1 = IsF1(key) && f1State == F1State::Armed;
        const bool armedEsc = !armedF1 && escArmed && IsTrappedEsc(key);
        if ((armedF1 || armedEsc) && timing == TrapTiming::AfterEarlierKeys && !buffer.empty())
            return; // the keys before it are read first
        incoming.pop_front();
        if (armedF1) {
            // The handler reads its own keys from what follows the F1.
            RunF1Handler();
        } else if (IsF1(key) && f1State == F1State::Held) {
            f1Pending = true;
        } else if (armedEsc) {
            if (escHandler) escHandler();
        } else {
            buffer.push_back(key);
        }
    }
}

void Keyboard::StepPoint() {
    machine.Present(screen);
    TakeIn(TrapTiming::AtOnce);
}

void Keyboard::Flush() {
    TakeIn(TrapTiming::AfterEarlierKeys);
    buffer.clear();
}

void Keyboard::FlushTyped() {
    TakeIn(TrapTiming::AfterEarlierKeys);
    std::erase_if(buffer, [](const KeyEvent& key) { return !key.pasted; });
}

KeyEvent Keyboard::Wait() {
    for (;;) {
        TakeIn(TrapTiming::AfterEarlierKeys);
        if (!buffer.empty()) {
            const KeyEvent key = buffer.front();
            buffer.pop_front();
            return key;
        }
        machine.Present(screen);
        machine.WaitForKeys();
    }
}
