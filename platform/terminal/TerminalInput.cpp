/*
 * Turns the bytes waiting on standard input into key events without blocking, and sleeps between
 * rounds until there is something to do. Read feeds the decoder and stamps lastInput; Wait works
 * out its timeout from that same stamp, so a pending sequence wakes the caller when the next Read
 * may flush it. TakeTerminalKeys then filters the decoded keys in a separate pass.
 */
#include "platform/terminal/TerminalInput.h"

#include "platform/terminal/TerminalSignals.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultEscapeDelayMs = 50, LongestEscapeDelayMs = 10000;
constexpr std::uint8_t CtrlC = 3, CtrlL = 12, CtrlZ = 26;

} // namespace

int EscapeDelayMs(const char* value) {
    if (!value) return DefaultEscapeDelayMs;
    const char* end = value + std::strlen(value);
    int ms = -1;
    const auto [stop, error] = std::from_chars(value, end, ms);
    // The whole string must be the number: "50x" stops before the end and "10001" is over the
    // limit, so both give the default.
    if (error != std::errc{} || stop != end || ms < 0 || ms > LongestEscapeDelayMs)
        return DefaultEscapeDelayMs;
    return ms;
}

TerminalKeys TakeTerminalKeys(std::vector<KeyEvent>& keys, bool sizeNotice) {
    TerminalKeys taken;
    std::erase_if(keys, [&](const KeyEvent& key) {
        if (key.Extended() || key.alt || key.pasted) return false;
        if (key.character == CtrlL) taken.repaint = true;
        if (sizeNotice && (key.character == 'q' || key.character == 'Q' || key.character == CtrlC))
            taken.quit = true;
        return key.character == CtrlL || key.character == CtrlZ;
    });
    return taken;
}

TerminalInput::TerminalInput() : escapeDelay(EscapeDelayMs(std::getenv("ESCDELAY"))) {}

void TerminalInput::Read(std::vector<KeyEvent>& keys) {
    char buffer[1024];
    // At most 64 reads of 1024 bytes, so endless input cannot hold the caller here; the rest waits
    // for the next call.
    for (int reads = 0; reads < 64; ++reads) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if (!(input.revents & POLLIN)) TerminalSignals::HangUp();
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // HangUp does not return, so the count is positive when it is cast below.
        if (got <= 0) TerminalSignals::HangUp();
        decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), keys);
        lastInput = Clock::now();
    }
    if (decoder.Pending() && Clock::now() - lastInput >= escapeDelay) decoder.Flush(keys);
}

void TerminalInput::Wait(int wakeDescriptor) {
    int timeout = -1;
    if (decoder.Pending()) {
        const auto left = escapeDelay - (Clock::now() - lastInput);
        // Rounded up: with 0.4 ms left, a timeout cut to 0 would make the caller spin until the
        // delay had passed.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        timeout = static_cast<int>(std::max<decltype(ms)>(ms, 0));
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}};
    const int ready = poll(fds, 2, timeout);
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) &&
        !(fds[0].revents & POLLIN))
        TerminalSignals::HangUp();
}
