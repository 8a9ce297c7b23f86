/*
 * Plays a script of steps to the program under test and records what the program does. The builder
 * methods append to script; WaitForKeys and PollKeys take steps from its front into ready, and
 * PollKeys then hands ready over and empties it. While ready still holds keys, a wait returns at
 * once and takes no further step.
 */
#include "platform/test/TestMachine.h"

#include <algorithm>

TestMachine& TestMachine::Keys(std::vector<KeyEvent> keys) {
    script.push_back(Step{std::move(keys), false, {}});
    return *this;
}

TestMachine& TestMachine::Type(std::string_view text) {
    for (char c : text) Char(c);
    return *this;
}

TestMachine& TestMachine::Paste(std::string_view text) {
    std::vector<KeyEvent> keys;
    for (char c : text) {
        KeyEvent key = c == '\n' || c == '\t' ? KeyEvent::Char(13)
                                              : KeyEvent::Char(static_cast<std::uint8_t>(c));
        key.pasted = true;
        keys.push_back(key);
    }
    return Keys(std::move(keys));
}

TestMachine& TestMachine::KeysWhileBusy(std::vector<KeyEvent> keys) {
    script.push_back(Step{std::move(keys), true, {}});
    return *this;
}

TestMachine& TestMachine::Check(std::function<void()> check) {
    script.push_back(Step{{}, false, std::move(check)});
    return *this;
}

std::vector<SoundName> TestMachine::SoundNames() const {
    std::vector<SoundName> names;
    for (const auto& entry : sounds) names.push_back(entry.name);
    return names;
}

int TestMachine::CountSounds(SoundName name) const {
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(),
                                          [&](const SoundEntry& e) { return e.name == name; }));
}

void TestMachine::Present(const TextScreen& screen) {
    shown = screen;
}

void TestMachine::PollKeys(std::vector<KeyEvent>& into) {
    // A poll takes at most one step, and only when a busy step is at the front: one queued behind
    // an ordinary step comes after it.
    if (ready.empty() && !script.empty() && script.front().whilePolling) {
        Step step = std::move(script.front());
        script.pop_front();
        ready.insert(ready.end(), step.keys.begin(), step.keys.end());
    }
    into.insert(into.end(), ready.begin(), ready.end());
    ready.clear();
}

void TestMachine::WaitForKeys() {
    if (!ready.empty()) return;
    if (script.empty()) throw ScriptEnded{};
    // The step leaves the script before its check runs, so a check may itself add steps at the
    // end.
    Step step = std::move(script.front());
    script.pop_front();
    if (step.check) step.check();
    ready.insert(ready.end(), step.keys.begin(), step.keys.end());
}

void TestMachine::Play(SoundName name, std::span<const Tone> tones) {
    sounds.push_back(SoundEntry{name, std::vector<Tone>(tones.begin(), tones.end())});
}

bool TestMachine::PrinterOpen(const char* title) {
    ++printerOpens;
    lastJobTitle = title;
    return !printerAbsent;
}

bool TestMachine::PrinterSend(std::uint8_t byte) {
    // The hook gets the count before this byte, and runs for a refused byte too. With
    // printerFailAt at 3, three bytes are kept and the fourth is refused.
    if (onPrinterByte) onPrinterByte(printed.size());
    if (printerFailAt && printed.size() >= *printerFailAt) return false;
    printed.push_back(byte);
    return true;
}
