/*
 * Carries the tape file's facts over to the page, tape by tape. The file is asked by its own
 * labels, while the page's map is keyed by the label in code page 437, so a lookup in the page
 * must convert first.
 */
#include "cli/PageShelf.h"

#include "cli/TapeShelf.h"
#include "platform/Cp437.h"

#include <algorithm>

void AddTapeFileToPage(const TapeFile& tapes, const IsoDate& today, CataloguePage& page) {
    KeptLengths(tapes, page.lengths);
    page.shelved = ShelvedLabels(tapes);
    for (const std::string& label : tapes.Labels()) {
        const TapeDetails facts = *tapes.Tape(label);
        PageTape& shown = page.tapes[Utf8ToCp437(label)];
        shown.kind = facts.kind;
        shown.location = facts.location;
        shown.condition = facts.condition;
        if (const Loan* loan = facts.OpenLoan()) {
            shown.lentTo = loan->to;
            shown.lentSince = FormatIsoDate(loan->since);
            if (loan->due) shown.due = FormatIsoDate(*loan->due);
            shown.overdue = loan->OverdueOn(today);
        }
        // The first copy recorded, of those the page can link to.
        const auto copy =
            std::find_if(facts.copies.begin(), facts.copies.end(),
                         [](const DigitalCopy& c) { return c.file.starts_with('/'); });
        // Only a copy with an absolute path counts; without one there is nothing for minutesAt to
        // point into.
        if (copy == facts.copies.end()) continue;
        shown.copy = copy->file;
        if (facts.counter.empty()) continue;
        // The profile is copied into the function, which the page keeps after this loop's
        // variables are gone.
        if (const std::optional<CounterProfile> profile = tapes.Counter(facts.counter))
            shown.minutesAt = [profile = *profile](std::string_view counter) {
                return CounterMinutes(profile, counter);
            };
    }
}
