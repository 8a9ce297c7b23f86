// tapolog lend LABEL... --to NAME [--due DATE | --for DAYS], tapolog return LABEL... and
// tapolog loans [--overdue] [--format FORMAT]: who has which tape, kept in the tape file
// with the history of its loans.

#include "cli/Command.h"
#include "cli/ShellFiles.h"
#include "cli/TapeShelf.h"
#include "exchange/ShelfColumns.h"
#include "platform/Cp437.h"
#include "platform/SafeText.h"

#include <nlohmann/json.hpp>

namespace {

// The separator goes before a label when text already holds one, so A and B give "A, B" and no
// labels give an empty text. This counts on no label being empty, which Labels sees to.
std::string Joined(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) text += (text.empty() ? "" : ", ") + label;
    return text;
}

// The labels as typed, each once; throws UsageError for one that names no tape.
std::vector<std::string> Labels(const std::vector<std::string>& typed) {
    std::vector<std::string> labels;
    for (const std::string& each : typed) {
        const std::string label = TypedLabel(each);
        if (label.empty() || label == "n/a")
            throw UsageError("LABEL: '" + each + "' names no tape");
        // Compared after TypedLabel, so two spellings that it makes one label count once. Without
        // this, lending a tape named twice in one command would add two open loans, since
        // LendCommand looks for open loans before it adds the first.
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
    }
    return labels;
}

// Throws CommandFailure for a label that neither an item nor the tape file knows.
void RequireKnown(const TapeShelf& shelf, const std::string& label) {
    if (!shelf.Known(label))
        throw CommandFailure("no item is on tape " + label + " and " + shelf.Shown() +
                             " does not name it: nothing was changed (a new tape: tapolog tape " +
                             label + " --set kind=VHS)");
}

// Lends all the tapes or none. Run goes over the labels twice: the first loop only checks and may
// throw, the second changes the facts in memory, and a single Save follows for all of them.
class LendCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command.add_option("LABEL", typed, "the tapes' labels")->required();
        command.add_option("--to", to, "who has them")->option_text("NAME")->required();
        auto* due = command.add_option("--due", dueText, "when they are due back")
                        ->option_text("YYYY-MM-DD");
        // The range starts at 1, so that 0 in days can mean that --for was not given; excludes
        // makes the parser refuse --for together with --due.
        command.add_option("--for", days, "due back in DAYS days")
            ->option_text("DAYS")
            ->check(CLI::Range(1, 3650))
            ->excludes(due);
        command.add_flag("-q,--quiet", quiet, "no summary line at the end");
    }

    void Check() override {
        labels = Labels(typed);
        // The name goes through TypedLabel as Run will store it, so a name that it leaves empty is
        // refused before the shelf is opened.
        if (TypedLabel(to).empty()) throw UsageError("--to: a loan is to somebody");
        if (!dueText.empty()) {
            due = ParseIsoDate(dueText);
            if (!due) throw UsageError("--due takes a date as YYYY-MM-DD, not '" + dueText + "'");
        }
    }

    int Run() override {
        TapeShelf shelf(underDirectory, Access::Writing);
        const IsoDate today = Today();
        // Counted from the same today that becomes the loan's first day: lent on the 1st with
        // --for 14, a tape is due on the 15th.
        if (days > 0) due = AddDays(today, days);
        for (const std::string& label : labels) {
            RequireKnown(shelf, label);
            // A tape known only by its items has no facts yet and so no open loan; it passes.
            const auto facts = shelf.tapes.Tape(label);
            if (const Loan* open = facts ? facts->OpenLoan() : nullptr)
                throw CommandFailure("tape " + label + " is lent to " + open->to + " since " +
                                     FormatIsoDate(open->since) +
                                     ": nothing was lent (tapolog return " + label + " first)");
        }
        for (const std::string& label : labels) {
            // A tape new to the file starts from empty facts. Any other keeps what it has, its
            // earlier loans included, because SetTape is given the whole of the facts back.
            TapeDetails facts = shelf.tapes.Tape(label).value_or(TapeDetails{});
            // The new loan goes to the end, where ReturnCommand starts looking; no return date
            // marks it as open.
            facts.loans.push_back({TypedLabel(to), today, due, std::nullopt});
            shelf.tapes.SetTape(label, facts);
        }
        // One Save for all labels, before the summary, so "lent" is not printed if Save throws.
        // --quiet drops the summary but not these warnings.
        PrintWarnings(shelf.Save());
        if (!quiet)
            PrintErrorLine("lent " + Joined(labels) + " to " + TypedLabel(to) +
                           (due ? ", due " + FormatIsoDate(*due) : std::string()) + " (" +
                           shelf.Shown() + ")");
        return 0;
    }

  private:
    std::vector<std::string> typed, labels;
    std::string to, dueText;
    // Set by Check from --due or by Run from --for; with neither it stays empty and the loan has
    // no due date.
    std::optional<IsoDate> due;
    int days = 0;
};

// Returns all the tapes or none, by the same two loops as LendCommand. It needs no RequireKnown: a
// label without an open loan is refused, and that takes in a label that nothing knows.
class ReturnCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command.add_option("LABEL", typed, "the tapes' labels")->required();
        command.add_flag("-q,--quiet", quiet, "no summary line at the end");
    }

    void Check() override { labels = Labels(typed); }

    int Run() override {
        TapeShelf shelf(underDirectory, Access::Writing);
        for (const std::string& label : labels) {
            const auto facts = shelf.tapes.Tape(label);
            if (!facts || !facts->OpenLoan())
                throw CommandFailure("tape " + label + " is not lent: nothing was returned");
        }
        const IsoDate today = Today();
        for (const std::string& label : labels) {
            // Read without a test: the loop above found facts for each of these labels, and the
            // shelf has been held since.
            TapeDetails facts = *shelf.tapes.Tape(label);
            // From the newest loan back, stopping at the first open one, so the history before it
            // stays as it was: of a returned loan followed by an open one, only the second gets
            // today's date.
            for (auto loan = facts.loans.rbegin(); loan != facts.loans.rend(); ++loan)
                if (loan->Open()) {
                    loan->returned = today;
                    break;
                }
            shelf.tapes.SetTape(label, facts);
        }
        PrintWarnings(shelf.Save());
        if (!quiet) PrintErrorLine("returned " + Joined(labels) + " (" + shelf.Shown() + ")");
        return 0;
    }

  private:
    std::vector<std::string> typed, labels;
};

// Builds the text table and the JSON list in one pass over the tapes and writes the one asked for.
// The status is 0 when a loan was listed and 1 when none was, whatever the format, so a script can
// test it.
class LoansCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command.add_flag("--overdue", overdue, "only the loans past their due date");
        AddTextOrJsonFormat(command, format);
    }

    int Run() override {
        TapeShelf shelf(underDirectory, Access::Reading);
        const IsoDate today = Today();
        std::string text = "Tape        To                    Since       Due\n";
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        int found = 0;
        for (const std::string& label : shelf.tapes.Labels()) {
            const TapeDetails facts = *shelf.tapes.Tape(label);
            const Loan* loan = facts.OpenLoan();
            // The order of the tests matters: loan is null for a tape at home and must not be
            // asked whether it is overdue.
            if (!loan || (overdue && !loan->OverdueOn(today))) continue;
            ++found;
            // The text below reads the due date when late is true, so OverdueOn must be false for
            // a loan without one. Due on the 1st and looked at on the 4th, a loan shows "overdue 3
            // days".
            const bool late = loan->OverdueOn(today);
            // The widths follow the header: 10 and 2 spaces for Tape, 20 and 2 for To, a date's 10
            // and 2 for Since. The conversion comes before LeftColumn, which so gets one byte for
            // a character.
            text += LeftColumn(Utf8ToCp437(label), 10) + "  " +
                    LeftColumn(Utf8ToCp437(loan->to), 20) + "  " + FormatIsoDate(loan->since) +
                    "  " + (loan->due ? FormatIsoDate(*loan->due) : std::string("-")) +
                    (late ? "  overdue " + std::to_string(DaysBetween(*loan->due, today)) + " days"
                          : std::string()) +
                    "\n";
            // The label and name go in as the tape file keeps them, without the code page; a loan
            // with no due date has null there, not a missing key.
            list.push_back(
                {{"label", label},
                 {"to", loan->to},
                 {"since", FormatIsoDate(loan->since)},
                 {"due", loan->due ? nlohmann::ordered_json(FormatIsoDate(*loan->due)) : nullptr},
                 {"overdue", late}});
        }
        // JSON is written even with no loans, as an empty list, so that a reader finds a whole
        // document; the text table is left out rather than printed as a bare header.
        if (format == "json") {
            WriteOutput("", nlohmann::ordered_json{{"loans", list}}.dump(2) + "\n");
        } else if (found > 0) {
            WriteOutput("", text);
        }
        if (found == 0) {
            PrintErrorLine(overdue ? "no loan is overdue" : "no tape is lent");
            return 1;
        }
        return 0;
    }

  private:
    bool overdue = false;
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeLendCommand() {
    return std::make_unique<LendCommand>();
}

std::unique_ptr<ShellCommand> MakeReturnCommand() {
    return std::make_unique<ReturnCommand>();
}

std::unique_ptr<ShellCommand> MakeLoansCommand() {
    return std::make_unique<LoansCommand>();
}
