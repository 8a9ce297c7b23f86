#include "ui/Keyboard.h"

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
    TakeIn(); // an F1 still on its way counts as pressed while held
    const bool pressed = f1Pending;
    ArmF1();
    if (pressed && f1Handler) f1Handler();
}

bool Keyboard::IsF1(const KeyEvent& key) const {
    return key.Extended() && (key.scan == Scan::F1 || key.scan == Scan::ShiftF1 ||
                              key.scan == Scan::CtrlF1 || key.scan == Scan::AltF1);
}

bool Keyboard::IsTrappedEsc(const KeyEvent& key) {
    if (key.character != 27 || key.shift || key.ctrl || key.alt) return false;
    const LockState locks = machine.Locks();
    return !locks.capsLock && !locks.numLock;
}

void Keyboard::TakeIn() {
    polled.clear();
    machine.PollKeys(polled);
    incoming.insert(incoming.end(), polled.begin(), polled.end());
    while (!incoming.empty()) {
        const KeyEvent key = incoming.front();
        incoming.pop_front();
        if (IsF1(key) && f1State == F1State::Armed) {
            // The handler reads its own keys from what follows the F1.
            if (f1Handler) f1Handler();
        } else if (IsF1(key) && f1State == F1State::Held) {
            f1Pending = true;
        } else if (escArmed && IsTrappedEsc(key)) {
            if (escHandler) escHandler();
        } else {
            buffer.push_back(key);
        }
    }
}

void Keyboard::StepPoint() {
    machine.Present(screen);
    TakeIn();
}

void Keyboard::Flush() {
    TakeIn();
    buffer.clear();
}

KeyEvent Keyboard::Wait() {
    for (;;) {
        TakeIn();
        if (!buffer.empty()) {
            const KeyEvent key = buffer.front();
            buffer.pop_front();
            return key;
        }
        machine.Present(screen);
        machine.WaitForKeys();
    }
}
