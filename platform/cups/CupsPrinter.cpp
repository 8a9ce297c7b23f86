#include "platform/cups/CupsPrinter.h"

namespace {

// Until the CUPS backend is in place every job fails, which the listing reports as a
// printer problem.
class NoPrinter final : public PrinterPort {
  public:
    bool Open(const char*) override { return false; }
    bool Send(std::uint8_t) override { return false; }
    void Close() override {}
};

} // namespace

std::unique_ptr<PrinterPort> MakeCupsPrinter() { return std::make_unique<NoPrinter>(); }
