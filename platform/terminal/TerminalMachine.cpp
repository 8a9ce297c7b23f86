#include "platform/terminal/TerminalMachine.h"

// Placeholder until the ncursesw backend lands.
struct TerminalMachine::State {};
TerminalMachine::TerminalMachine() { throw std::runtime_error("no terminal backend yet"); }
TerminalMachine::~TerminalMachine() = default;
void TerminalMachine::Restore() {}
void TerminalMachine::Present(const TextScreen&) {}
void TerminalMachine::PollKeys(std::vector<KeyEvent>&) {}
void TerminalMachine::WaitForKeys() {}
void TerminalMachine::Play(SoundName, std::span<const Tone>) {}
void TerminalMachine::Sleep(double) {}
LockState TerminalMachine::Locks() { return {}; }
void TerminalMachine::ClearLocks() {}
bool TerminalMachine::PrinterOpen(const char*) { return false; }
bool TerminalMachine::PrinterSend(std::uint8_t) { return false; }
void TerminalMachine::PrinterClose() {}
DateTime TerminalMachine::Now() { return {}; }
