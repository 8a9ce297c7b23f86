#include "print/PrintList.h"

#include "state/Tapolog.h"
#include "browse/ListView.h"
#include "catalogue/Listing.h"
#include "print/PrintDialog.h"
#include "ui/Toolkit.h"

#include <string>
#include <string_view>

namespace {

// Pending keys are taken in (and F1 honoured) before every this many printer bytes, so
// the help can open in the middle of a listing without a step point for each byte.
constexpr std::size_t BytesPerStepPoint = 64;

// One listing as one printer job: opened once, closed on every way out, also when the
// listing is abandoned, so that what was sent gets printed.
class PrinterJob {
  public:
    explicit PrinterJob(Tapolog& t) : t(t) {}
    ~PrinterJob() {
        if (open) t.machine.PrinterClose();
    }

    // Ends the job; false when the printer could not finish it.
    bool Close() {
        open = false;
        return t.machine.PrinterClose();
    }
    PrinterJob(const PrinterJob&) = delete;
    PrinterJob& operator=(const PrinterJob&) = delete;

    bool Open(const std::string& title) {
        open = true; // a refused job is closed as well
        return t.machine.PrinterOpen(title.c_str());
    }

    // Sends the bytes one at a time; false as soon as the printer fails.
    bool Send(std::string_view bytes) {
        for (char byte : bytes) {
            if (sent % BytesPerStepPoint == 0) t.keyboard.StepPoint();
            if (!t.machine.PrinterSend(static_cast<std::uint8_t>(byte))) return false;
            ++sent;
        }
        return true;
    }

  private:
    Tapolog& t;
    bool open = false;
    std::size_t sent = 0;
};

bool PrintPageHeader(Tapolog& t, PrinterJob& job) {
    return job.Send(PageHeaderText(t.shell.ProgramName, t.shell.VersionText, t.print.PageNumber,
                                   t.machine.Now()));
}

// The pages from PrintFirst to PrintLast, three items a page; false when the printer failed.
bool PrintListing(Tapolog& t) {
    PrintState& p = t.print;
    PrinterJob job(t);
    if (!job.Open(t.shell.ProgramName + ": " + t.list.ListTitle)) return false;
    const std::string summary = p.PrintWholeList
                                    ? WholeListSummary(t.list.ListTitle, t.list.ListCount)
                                    : SingleItemSummary(t.ItemCount());
    for (;;) {
        if (!job.Send(LineEnd)) return false;
        ShowPrintingMessage(t);
        if (!PrintPageHeader(t, job)) return false;
        if (!job.Send(SummaryBlockText(summary))) return false;
        int itemsOnPage = 0;
        bool pageBreak = false;
        for (int position = p.PrintFirst; position <= p.PrintLast; ++position) {
            ++itemsOnPage;
            t.inventory.ReadRecord(t.list.RecordAt(position));
            if (!job.Send(ItemBlockText(t.inventory.RecordBuffer))) return false;
            if (itemsOnPage == ItemsPerPage && position < p.PrintLast) {
                p.PrintFirst = position + 1;
                ++p.PageNumber;
                if (!job.Send(std::string_view(&FormFeed, 1))) return false;
                pageBreak = true;
                break;
            }
        }
        if (!pageBreak) return job.Send(EndOfListing) && job.Close();
    }
}

} // namespace

Screen PrintList(Tapolog& t) {
    if (!ChoosePrintOption(t)) return Screen{ResumeListView};
    if (!AwaitReadyPrinter(t)) return Screen{ResumeListView};
    if (!PrintListing(t)) {
        AlarmSound(t);
        ShowPrinterProblem(t);
    }
    return Screen{ResumeListView};
}
