#pragma once
// A printer that takes a listing one byte at a time, as one job.

#include <cstdint>

class PrinterPort {
  public:
    virtual ~PrinterPort() = default;
    // Starts a job; false when there is no printer to be had.
    virtual bool Open(const char* title) = 0;
    // Sends one code page 437 byte; false when the printer failed.
    virtual bool Send(std::uint8_t byte) = 0;
    // Ends the job so that what was sent gets printed; harmless when no job is open.
    // False when the printer could not take the job to its end.
    virtual bool Close() = 0;
};
