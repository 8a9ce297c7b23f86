#pragma once
// The one loop around read and write calls: a call interrupted by a signal (EINTR) is
// made again, and a short transfer is carried on from where it stopped, until the whole
// count has moved, the end of the file is reached (reads) or the call fails.
//
// transfer(done, remaining) makes one call for the bytes from done on and returns what the
// system call returned (bytes moved, or -1 with errno set).

#include <cerrno>
#include <cstddef>
#include <sys/types.h>

struct TransferResult {
    std::size_t done = 0; // bytes moved
    int error = 0;        // 0, or the errno of the call that failed
};

// Reads until count bytes are in, the end of the file comes first (error 0, done short),
// or a call fails.
template <class Transfer> TransferResult ReadFully(std::size_t count, Transfer&& transfer) {
    TransferResult result;
    while (result.done < count) {
        const ssize_t got = transfer(result.done, count - result.done);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            return result;
        }
        if (got == 0) break;
        result.done += static_cast<std::size_t>(got);
    }
    return result;
}

// Writes until count bytes are out or a call fails; a call that moves nothing is a full
// disk (ENOSPC).
template <class Transfer> TransferResult WriteFully(std::size_t count, Transfer&& transfer) {
    TransferResult result;
    while (result.done < count) {
        const ssize_t put = transfer(result.done, count - result.done);
        if (put < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            return result;
        }
        if (put == 0) {
            result.error = ENOSPC;
            return result;
        }
        result.done += static_cast<std::size_t>(put);
    }
    return result;
}
