/*
 * Sends bytes straight to standard output, each write starting where the last one stopped.
 */
#include "platform/terminal/TerminalWrite.h"

#include "platform/RetryIo.h"

#include <unistd.h>

void WriteToTerminal(std::string_view bytes) {
    WriteFully(bytes.size(), [&](std::size_t done, std::size_t remaining) {
        return write(STDOUT_FILENO, bytes.data() + done, remaining);
    });
}
