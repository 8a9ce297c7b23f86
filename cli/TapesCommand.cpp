// tapolog tapes [--length MIN|PATTERN=MIN]... [--room MIN] [--format FORMAT]: one row per
// tape label with its items, the minutes recorded and free, and what the tape file holds of
// it; with --room, the tapes that still take a recording of MIN minutes, best fit first,
// and where to wind to on a tape whose counter has a profile.

#include "catalogue/FieldValue.h"
#include "catalogue/TapeTotals.h"
#include "cli/Command.h"
#include "exchange/JsonArrayOutput.h"
#include "cli/ShellFiles.h"
#include "cli/TapeLengthOptions.h"
#include "cli/TapeShelf.h"
#include "platform/Cp437.h"
#include "exchange/csv/CsvRows.h"
#include "exchange/ExportedFields.h"
#include "exchange/ShelfColumns.h"
#include "platform/SafeText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <optional>

namespace {

// Ten characters, just what the label column of the text table takes.
constexpr std::string_view NoLabel = "(no label)";

// What the tape file holds of a tape, as the tapes' rows show it.
struct Shelved {
    std::string kind, location, condition; // UTF-8
    // Comes from OpenLoan on this entry's own facts, so it must not outlive the entry, and a
    // copied Shelved would still hold the first one's pointer.
    const Loan* loan = nullptr;            // the open one
    bool overdue = false;
    std::optional<CounterProfile> profile;
    TapeDetails facts;
};

// The tape file's facts looked up by the label the totals use. Built once per run after the shelf
// is read; today is taken once, so every loan is judged overdue against the same date.
class ShelfFacts {
  public:
    explicit ShelfFacts(const TapeShelf& shelf) : today(Today()) {
        for (const std::string& label : shelf.tapes.Labels()) {
            // Keyed in code page 437, since TapeTotal labels are in that form; a UTF-8 key would
            // miss labels with accented letters. A std::map entry stays where it is as others are
            // added, which keeps the loan pointer good.
            Shelved& tape = byLabel[Utf8ToCp437(label)];
            tape.facts = *shelf.tapes.Tape(label);
            tape.kind = tape.facts.kind;
            tape.location = tape.facts.location;
            tape.condition = tape.facts.condition;
            tape.loan = tape.facts.OpenLoan();
            tape.overdue = tape.loan && tape.loan->OverdueOn(today);
            if (!tape.facts.counter.empty()) tape.profile = shelf.tapes.Counter(tape.facts.counter);
            // Condition and counter profile do not count: the text table has no column for them,
            // so they alone should not widen it.
            any = any || !tape.kind.empty() || !tape.location.empty() || tape.loan;
        }
    }
    // The tape's facts, or none (cp437 label as the totals hold it).
    const Shelved* Of(const TapeTotal& tape) const {
        const auto found = byLabel.find(tape.label);
        // Items without a label share one total, which is no tape, so it gets null even if its
        // label text were found in the map. Callers test for null before reading.
        return tape.Labelled() && found != byLabel.end() ? &found->second : nullptr;
    }
    // Some tape has a kind, a place or a loan to show.
    bool any = false;

  private:
    IsoDate today;
    std::map<std::string, Shelved> byLabel;
};

std::string LoanText(const Shelved* shelved) {
    if (!shelved || !shelved->loan) return {};
    return shelved->loan->to + (shelved->overdue ? " (overdue)" : "");
}
// The show title of the item at the tape's highest counter, where a new recording goes on;
// at most width characters of it.
std::string LastShow(const TapeTotal& tape, const FileRecords& records,
                     std::size_t width = FieldWidth(Field::ShowTitle)) {
    // lastItem counts from 1, with 0 for no item at a readable counter, while records.At counts
    // from 0.
    if (tape.lastItem == 0) return {};
    const InventoryRecord record = records.At(static_cast<std::size_t>(tape.lastItem - 1));
    // The cut is made on the stored bytes, one per character, before the conversion to UTF-8,
    // where it could split a character.
    return ExportedValue(Trimmed(FieldView(record, Field::ShowTitle).substr(0, width)));
}

// Ends the text's last line, without the blanks its empty columns left.
void EndLine(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
}

// Cut to at most width characters of code page 437 (the UTF-8 text's own).
std::string Column(const std::string& utf8, std::size_t width) {
    // Converted first, so that substr counts characters and not UTF-8 bytes.
    return LeftColumn(Utf8ToCp437(utf8).substr(0, width), width);
}

void TapesText(const TapeSummary& summary, const ShelfFacts& facts, int width, TextSink& out) {
    std::string& text = out.text;
    // The tape file's kind, loan and place, as far as the width lets them stand beside the
    // figures, whose last column takes "9999 over".
    constexpr int Figures = 70;
    // Each extra column needs its text and two blanks: kind 2 + 8, loan 2 + 16, place 2 + at least
    // 10. At width 80 room is 10 and only the kind fits; the loan appears from 98 and the place
    // from 110, where placeWidth is 40 - 10 - 18 - 2 = 10. A wider terminal gives the rest to the
    // place.
    const int room = width - Figures;
    const bool kind = facts.any && room >= 10, loan = facts.any && room >= 10 + 18,
               place = facts.any && room >= 10 + 18 + 12;
    const std::size_t placeWidth = place ? static_cast<std::size_t>(room - 10 - 18 - 2) : 0;
    text += "Tape        Items  Minutes  No length  Last counter  Length  Free";
    // The heading so far is 65 characters long; the five blanks bring it to column 70, where the
    // kind begins in the rows too.
    if (kind) text.resize(text.size() + Figures - 65, ' ');
    if (kind) text += "  Kind    ";
    if (loan) text += "  Lent to         ";
    if (place) text += "  Location";
    EndLine(text);
    // Writes the first 51 columns and leaves the line open, so a labelled tape can add its length
    // and free minutes while the total and the unlabelled row end there.
    const auto row = [&](std::string_view label, int items, int minutes, int unknown,
                         std::string_view counter) {
        text += LeftColumn(label, 10) + RightColumn(std::to_string(items), 7) +
                RightColumn(std::to_string(minutes), 9) + RightColumn(std::to_string(unknown), 11) +
                "  " + LeftColumn(counter, 12);
    };
    for (const TapeTotal& tape : summary.tapes) {
        row(tape.Labelled() ? std::string_view(tape.label) : NoLabel, tape.items, tape.minutes,
            tape.unknownLength, tape.lastCounter);
        if (tape.Labelled())
            text += RightColumn(std::to_string(tape.length), 8) + "  " +
                    (tape.Over() > 0 ? std::to_string(tape.Over()) + " over"
                                     : std::to_string(tape.Free()));
        if (const Shelved* shelved = facts.Of(tape); shelved && kind) {
            // The text may still hold earlier rows, so the line is measured from the last newline.
            // If there is none, npos + 1 wraps to 0, the start of the text.
            const std::size_t lineStart = text.rfind('\n') + 1;
            // Pads to column 70 whatever the free column took: with "45" there the line is 63 long
            // and gets seven blanks. The max keeps resize from cutting a longer line.
            text.resize(std::max(text.size(), lineStart + Figures), ' ');
            text += "  " + Column(shelved->kind, 8);
            if (loan) text += "  " + Column(LoanText(shelved), 16);
            if (place) text += "  " + Column(shelved->location, placeWidth);
        }
        EndLine(text);
        // Spilled only between rows, since the padding above needs the whole current line in the
        // text.
        out.Spill();
    }
    row("Total", summary.items, summary.minutes, summary.unknownLength, "");
    EndLine(text);
}

// Where to wind a tape whose counter has a profile, for a recording after its last one:
// the last recording's counter and length in minutes, as a counter reading of as many
// digits as the tape's counters have; nothing without a profile or a last recording whose
// length is known.
std::optional<std::string> WindTo(const TapeTotal& tape, const Shelved* shelved,
                                  const FileRecords& records) {
    if (!shelved || !shelved->profile) return std::nullopt;
    const CounterProfile& profile = *shelved->profile;
    // A tape with no items keeps 0, so its recording starts at the beginning.
    double minutes = 0;
    if (tape.items > 0) {
        // The last recording is the one at the highest counter that is a whole number.
        if (tape.lastItem == 0) return std::nullopt;
        const InventoryRecord last = records.At(static_cast<std::size_t>(tape.lastItem - 1));
        const auto length = WholeNumber(FieldView(last, Field::LengthMin));
        const auto start = CounterMinutes(profile, FieldView(last, Field::TapeCounter));
        // Both are needed to find where the last recording ends; with either unreadable no place
        // is given, as a guess could land inside that recording.
        if (!length || !start) return std::nullopt;
        minutes = *start + *length;
    }
    if (profile.kind == CounterKind::Time) return FormatTimeCounter(minutes);
    // Rounded up, so the reading is not before the recording's end: 1234.2 becomes 1235. lround
    // then only turns the whole double into an integer.
    std::string counter = std::to_string(std::lround(std::ceil(profile.CounterAt(minutes))));
    // Zeros bring the reading to the width of the last counter: 987 beside "0450" becomes "0987".
    // A longer reading is left whole, and a tape without a last counter gets no zeros.
    if (counter.size() < tape.lastCounter.size())
        counter.insert(0, tape.lastCounter.size() - counter.size(), '0');
    return counter;
}

void RoomText(const TapeList& room, const FileRecords& records, const ShelfFacts& facts,
              TextSink& out) {
    std::string& text = out.text;
    text += "Tape         Free  After counter  Recording there\n";
    for (const TapeTotal& tape : room) {
        const auto wind = WindTo(tape, facts.Of(tape), records);
        const std::string show = LastShow(tape, records);
        // With a profile the text leads with the reading, then the show if it has a title; without
        // one the show stands alone, and may be empty.
        const std::string there =
            wind ? "wind to counter " + *wind + (show.empty() ? "" : ", after " + show) : show;
        text += LeftColumn(tape.label, 10) + RightColumn(std::to_string(tape.Free()), 7) + "  " +
                LeftColumn(tape.lastItem == 0 ? std::string_view("-") : tape.lastCounter, 13) +
                "  " + Column(there, 80 - 34);
        EndLine(text);
        out.Spill();
    }
}

void TapesCsv(const TapeList& tapes, const FileRecords& records, const ShelfFacts& facts,
              TextSink& out) {
    std::string& text = out.text;
    text += CsvRow({"Tape", "Items", "Minutes", "No length", "Last counter", "Last show", "Length",
                    "Free", "Over", "Kind", "Location", "Condition", "Lent to", "Due", "Overdue",
                    "Wind to"});
    for (const TapeTotal& tape : tapes) {
        const bool labelled = tape.Labelled();
        const Shelved* shelved = facts.Of(tape);
        // Set only when shelved is, so the cells below may read shelved->overdue once loan is
        // known not to be null. Overdue is left empty for a tape not lent, and "no" means lent but
        // not late.
        const Loan* loan = shelved ? shelved->loan : nullptr;
        text += CsvRow({ExportedValue(tape.label), std::to_string(tape.items),
                        std::to_string(tape.minutes), std::to_string(tape.unknownLength),
                        ExportedValue(tape.lastCounter), LastShow(tape, records),
                        labelled ? std::to_string(tape.length) : "",
                        labelled ? std::to_string(tape.Free()) : "",
                        labelled ? std::to_string(tape.Over()) : "", shelved ? shelved->kind : "",
                        shelved ? shelved->location : "", shelved ? shelved->condition : "",
                        loan ? loan->to : "", loan && loan->due ? FormatIsoDate(*loan->due) : "",
                        loan ? (shelved->overdue ? "yes" : "no") : "",
                        WindTo(tape, shelved, records).value_or("")});
        out.Spill();
    }
}

// The tapes as the elements of the document's "tapes" array.
void TapesJson(const TapeList& tapes, const FileRecords& records, const ShelfFacts& facts,
               TextSink& out) {
    // A default-made JSON value is null, so a text the tape file lacks is written as null and not
    // as "".
    const auto textOrNull = [](const std::string& text) {
        return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
    };
    JsonArrayOutput list(out, 1);
    for (const TapeTotal& tape : tapes) {
        // ordered_json keeps keys in the order they are set, so the assignments below fix the
        // order in the output.
        nlohmann::ordered_json row;
        const bool labelled = tape.Labelled();
        const Shelved* shelved = facts.Of(tape);
        row["label"] = labelled ? nlohmann::ordered_json(ExportedValue(tape.label)) : nullptr;
        row["items"] = tape.items;
        row["minutes"] = tape.minutes;
        row["no_length"] = tape.unknownLength;
        // Null when no item has a readable counter, by the same test as last_show, so the two are
        // null together.
        row["last_counter"] =
            tape.lastItem ? nlohmann::ordered_json(ExportedValue(tape.lastCounter)) : nullptr;
        row["last_show"] =
            tape.lastItem ? nlohmann::ordered_json(LastShow(tape, records)) : nullptr;
        row["length"] = labelled ? nlohmann::ordered_json(tape.length) : nullptr;
        row["free"] = labelled ? nlohmann::ordered_json(tape.Free()) : nullptr;
        row["over"] = labelled ? nlohmann::ordered_json(tape.Over()) : nullptr;
        row["kind"] = textOrNull(shelved ? shelved->kind : "");
        row["location"] = textOrNull(shelved ? shelved->location : "");
        row["condition"] = textOrNull(shelved ? shelved->condition : "");
        if (shelved && shelved->loan)
            row["loan"] = {{"to", shelved->loan->to},
                           {"since", FormatIsoDate(shelved->loan->since)},
                           {"due", shelved->loan->due
                                       ? nlohmann::ordered_json(FormatIsoDate(*shelved->loan->due))
                                       : nullptr},
                           {"overdue", shelved->overdue}};
        else
            row["loan"] = nullptr;
        const auto wind = WindTo(tape, shelved, records);
        row["wind_to"] = wind ? nlohmann::ordered_json(*wind) : nullptr;
        list.Add(row);
    }
    // Ends the array before Run writes what follows it in the document.
    list.End();
}

// Define binds the options to the members, Check turns the length settings into lengths, and Run
// adds the tape file's lengths to that same object before it makes the totals. The three must come
// in this order.
class TapesCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        lengthOptions.AddTo(command);
        command
            .add_option("--room", room,
                        "only the tapes with MIN minutes free and no item of\n"
                        "unknown length, the best fit first")
            ->check(CLI::Range(1, TapeLengths::MostMinutes))
            ->option_text("MIN");
        AddReportFormat(command, format, {"text", "csv", "json"});
        command.footer("TAPOLOG_TAPE_LENGTH holds --length settings separated by commas;\n"
                       "the options given come after them. See tapolog(1).");
    }

    // Assigns lengths anew, so it would drop the kept lengths if called after Run had added them.
    void Check() override { lengths = lengthOptions.Parse(); }

    int Run() override {
        // Stays alive to the end of Run, as records refers into it and its hold on the data file
        // lasts as long as it does.
        const TapeShelf shelf(underDirectory, Access::Reading);
        const FileRecords& records = shelf.Records();
        // Must precede SummariseTapes, which works out the totals from these lengths.
        shelf.KeptLengths(lengths);
        const std::vector<std::string> shelved = shelf.Labels();
        const TapeSummary summary = SummariseTapes(records, lengths, shelved);
        const ShelfFacts facts(shelf);
        const TapeList some = room > 0 ? TapesWithRoom(summary, room) : TapeList();
        // A reference to one of two lists: some owns the filtered one, and summary the full one,
        // which is not copied. Both outlive the printing.
        const TapeList& tapes = room > 0 ? some : summary.tapes;
        OutputFile out(SystemFileSystem(), "");
        if (format == "csv") {
            TapesCsv(tapes, records, facts, out);
        } else if (format == "json") {
            // The outer object is written by hand around the array, so rows can go out one at a
            // time instead of the whole document being built in memory.
            out.text += "{\n  \"tapes\": ";
            TapesJson(tapes, records, facts, out);
            // The summary's totals cover every tape, so they are left out beside a list cut down
            // by --room.
            if (room == 0)
                out.text += ",\n  \"total\": " + DumpedAt({{"items", summary.items},
                                                           {"minutes", summary.minutes},
                                                           {"no_length", summary.unknownLength}},
                                                          1);
            out.text += "\n}\n";
        } else if (room > 0) {
            // With no tape to show, text prints nothing, not even a heading, while CSV still gives
            // its heading row and JSON an empty array.
            if (!tapes.empty()) RoomText(tapes, records, facts, out);
        } else if (!summary.tapes.empty()) {
            TapesText(summary, facts, OutputWidth(), out);
        }
        out.Finish();
        // Tested after the output is finished, in each format. Only a --room search that finds
        // nothing returns 1; an empty inventory listed without it returns 0.
        if (room > 0 && tapes.empty()) {
            PrintErrorLine(summary.tapes.empty()
                               ? std::string("no tape has room: the inventory is empty")
                               : "no tape has " + std::to_string(room) +
                                     " minutes free with the length of every item on it known");
            return 1;
        }
        return 0;
    }

  private:
    TapeLengthOptions lengthOptions;
    TapeLengths lengths;
    // 0 stands for no --room given; the option's range begins at 1, so a user cannot ask for it.
    int room = 0;
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeTapesCommand() {
    return std::make_unique<TapesCommand>();
}
