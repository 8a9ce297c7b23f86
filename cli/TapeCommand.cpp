// tapolog tape LABEL [--set KEY=VALUE]... [--unset KEY]... [--length ...] [--format FORMAT]:
// one tape: its recordings in counter order, the minutes used and free, and what the tape
// file holds of it; --set and --unset change what the tape file holds.

#include "catalogue/FieldValue.h"
#include "cli/Command.h"
#include "cli/Wording.h"
#include "cli/ShellFiles.h"
#include "cli/Summary.h"
#include "cli/TapeLengthOptions.h"
#include "cli/TapeShelf.h"
#include "exchange/ExportedFields.h"
#include "exchange/ShelfColumns.h"
#include "platform/Cp437.h"
#include "platform/SafeText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace {

// The keys --set and --unset take, in the order the tape is shown.
constexpr const char* Keys[] = {"length", "kind", "location", "condition", "counter", "notes"};

// Used by the help and the error messages alike, so a key added to Keys shows up in both.
std::string KeyList() {
    std::string list;
    for (const char* key : Keys) list += (list.empty() ? "" : ", ") + std::string(key);
    return list;
}

bool IsKey(const std::string& key) {
    for (const char* known : Keys)
        if (key == known) return true;
    return false;
}

// Returns a reference into facts, so assigning to it changes the tape's details. The key must have
// passed IsKey and must not be "length", which is no text: whatever is not named here lands in the
// notes.
std::string& TextOf(TapeDetails& facts, const std::string& key) {
    if (key == "kind") return facts.kind;
    if (key == "location") return facts.location;
    if (key == "condition") return facts.condition;
    if (key == "counter") return facts.counter;
    return facts.notes;
}

std::string Value(const InventoryRecord& record, Field field) {
    return ExportedValue(std::string(Trimmed(FieldView(record, field))));
}

// Rounds to the nearest whole minute, halves away from zero: 12.5 gives 13.
std::string Minutes(double minutes) {
    return std::to_string(std::lround(minutes));
}

// An overdue loan is taken to have a due date, as the days are counted from it without another
// test. The returned date and the overdue days are added only where they apply.
std::string LoanText(const Loan& loan, const IsoDate& today) {
    std::string text = "to " + loan.to + " since " + FormatIsoDate(loan.since);
    if (loan.due) text += ", due " + FormatIsoDate(*loan.due);
    if (loan.returned) text += ", returned " + FormatIsoDate(*loan.returned);
    if (loan.OverdueOn(today))
        text += " (overdue " + std::to_string(DaysBetween(*loan.due, today)) + " days)";
    return text;
}

// The tape stores only the profile's name, so the profile itself may be absent from the tape file;
// the name is then shown with a remark instead of failing.
std::string ProfileText(const std::string& name, const std::optional<CounterProfile>& profile) {
    if (!profile) return name + " (no such counter profile in the tape file)";
    if (profile->kind == CounterKind::Time) return name + " (time, h:mm:ss)";
    // Only the two constants go through the fixed buffer. With %.6g each takes 13 characters at
    // most, so 96 bytes are plenty; the name, which can have any length, is joined outside it.
    char constants[96];
    std::snprintf(constants, sizeof constants, " (revolutions, A %.6g, B %.6g)", profile->a,
                  profile->b);
    return name + constants;
}

// Shows a tape or changes it, never both in one run. Check turns --set and --unset into one map of
// changes, and Run takes the writing path when that map holds something and the showing path when
// it is empty.
class TapeCommand : public ShellCommand {
  public:
    // expected(1) makes each --set or --unset take a single word, so in "--set notes=x T-12" the
    // label is not swallowed as a second value; TakeAll then collects the repeated options into
    // the vector.
    void Define(CLI::App& command) override {
        command.add_option("LABEL", typedLabel, "the tape's label")->required();
        command
            .add_option("--set", sets,
                        WrappedAt("KEY=VALUE: set what the tape file holds of the tape; the "
                                  "keys are " +
                                      KeyList(),
                                  HelpWidth))
            ->option_text("KEY=VALUE")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        command.add_option("--unset", unsets, "KEY: remove it from the tape file")
            ->option_text("KEY")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        lengthOptions.AddTo(command);
        AddTextOrJsonFormat(command, format);
        command.add_flag("-q,--quiet", quiet, "no summary line after a change");
    }

    // Refuses bad options before Run opens the shelf, so a mistyped key or value leaves the tape
    // file untouched. What needs the file, such as whether a counter profile exists, is left to
    // Change.
    void Check() override {
        label = TypedLabel(typedLabel);
        // "n/a" is refused like an empty label, as it stands for a field left blank and not for a
        // tape.
        if (label.empty() || label == "n/a")
            throw UsageError("LABEL: '" + typedLabel + "' names no tape");
        for (const std::string& set : sets) {
            // Only the first equals sign separates: "notes=a=b" sets the notes to "a=b". Without
            // one, find gives npos and the key becomes the whole text, which is refused below.
            const auto equals = set.find('=');
            const std::string key = set.substr(0, equals);
            if (equals == std::string::npos || !IsKey(key))
                throw UsageError("--set takes KEY=VALUE with a key of " + KeyList() + ", not '" +
                                 set + "'");
            // Refused rather than letting the last one win, since the map holds one value for a
            // key.
            if (changes.count(key)) throw UsageError("--set " + key + " is given twice");
            std::string value = set.substr(equals + 1);
            // Only checked here; the value stays text in the map, and Change turns it into a
            // number again.
            if (key == "length") {
                const auto minutes = WholeNumber(value);
                if (!minutes || *minutes < 1 || *minutes > TapeLengths::MostMinutes)
                    throw UsageError("--set length takes whole minutes from 1 to " +
                                     std::to_string(TapeLengths::MostMinutes) + ", not '" + value +
                                     "'");
            }
            // The typed kind is replaced by the spelling CanonicalTapeKind returns, so the file
            // holds one spelling for each kind.
            if (key == "kind") {
                const auto kind = CanonicalTapeKind(value);
                if (!kind) {
                    std::string kinds;
                    for (const char* known : TapeKinds())
                        kinds += (kinds.empty() ? "" : ", ") + std::string(known);
                    throw UsageError("--set kind takes one of " + kinds + ", not '" + value + "'");
                }
                value = *kind;
            }
            // An empty value is kept as a value: "--set location=" empties the text and is
            // reported as set, while --unset location empties it and is reported as removed.
            changes[key] = std::move(value);
        }
        for (const std::string& key : unsets) {
            if (!IsKey(key))
                throw UsageError("--unset takes a key of " + KeyList() + ", not '" + key + "'");
            if (changes.count(key)) throw UsageError("--set and --unset both name " + key);
            // An entry without a value means remove; it is still an entry, so a run with nothing
            // but --unset counts as a change.
            changes[key] = std::nullopt;
        }
        lengths = lengthOptions.Parse();
    }

    // Writing access is asked for only when there is something to change; plain showing opens the
    // shelf for reading.
    int Run() override {
        TapeShelf shelf(underDirectory, changes.empty() ? Access::Reading : Access::Writing);
        // A tape that the tape file does not name starts with empty details, so it can be shown
        // from its recordings alone, and a first --set gives it an entry.
        TapeDetails facts = shelf.tapes.Tape(label).value_or(TapeDetails{});
        // A change ends here: no table or JSON follows, and --length and --format have no effect
        // on it.
        if (!changes.empty()) return Change(shelf, facts);
        const auto recordings = shelf.Recordings(label);
        // Must come before LengthOf, so that the length in the tape file is counted as well as
        // those from --length.
        shelf.KeptLengths(lengths);
        // The label is held in UTF-8 but the lengths are looked up in code page 437, the
        // inventory's own encoding.
        const int length = lengths.LengthOf(Utf8ToCp437(label));
        int used = 0, unknown = 0;
        for (const InventoryRecord& record : recordings) {
            const auto minutes = WholeNumber(FieldView(record, Field::LengthMin));
            // A length that is no whole number adds nothing to the minutes and is counted apart.
            // With 90, blank and 60 on a tape of 180, used is 150, unknown is 1 and 30 minutes
            // show as free, though the blank one takes up some of them.
            minutes ? used += *minutes : ++unknown;
        }
        const std::optional<CounterProfile> profile =
            facts.counter.empty() ? std::nullopt : shelf.tapes.Counter(facts.counter);
        // Taken once, so that all loans are judged by the same day even when midnight passes
        // meanwhile.
        const IsoDate today = Today();
        if (format == "json") {
            WriteOutput("", Json(facts, recordings, length, used, unknown, profile, today).dump(2) +
                                "\n");
            return 0;
        }
        std::string text =
            "Tape        " + label + (recordings.empty() ? " (no recording)" : "") + "\n";
        // The remark tells a length the tape file holds from one that came from elsewhere, such as
        // --length.
        text += "Length      " + std::to_string(length) + " minutes" +
                (facts.length ? "" : " (not in the tape file)") + "\n";
        text += "Used        " + std::to_string(used) + " minutes in " +
                ItemCount(static_cast<long>(recordings.size())) +
                (unknown ? ", " + std::to_string(unknown) + " of unknown length" : "") + "\n";
        // Never a negative figure: 250 minutes on a tape of 240 read "10 minutes over".
        text += "Free        " +
                (used > length ? std::to_string(used - length) + " minutes over"
                               : std::to_string(length - used) + " minutes") +
                "\n";
        // Leaves out a line whose value is empty. The 12 columns match the padding typed by hand
        // in the lines above.
        const auto line = [&](const char* name, const std::string& value) {
            if (!value.empty()) text += LeftColumn(name, 12) + value + "\n";
        };
        line("Kind", facts.kind);
        line("Location", facts.location);
        line("Condition", facts.condition);
        // Tested here because ProfileText adds its remark even to an empty name, so line would not
        // leave it out.
        if (!facts.counter.empty()) line("Counter", ProfileText(facts.counter, profile));
        for (const Loan& loan : facts.loans)
            line(loan.Open() ? "Lent" : "Was lent", LoanText(loan, today));
        for (const DigitalCopy& copy : facts.copies)
            line("Copy", copy.file + " (" + Thousands(static_cast<long>(copy.size)) + " bytes" +
                             (copy.captured ? ", captured " + FormatIsoDate(*copy.captured) : "") +
                             (copy.deck.empty() ? "" : ", deck " + copy.deck) + ")");
        line("Notes", facts.notes);
        if (!recordings.empty()) {
            text += "\n";
            // The Start and End columns appear only with a profile, since without one a counter
            // reading cannot be turned into minutes. The rows below make the same choice, so a
            // column changed here has to change there.
            text += profile ? "Counter  Start    End  Length  Show / Episode\n"
                            : "Counter  Length  Show / Episode\n";
            for (const InventoryRecord& record : recordings) {
                const std::string counter(Trimmed(FieldView(record, Field::TapeCounter)));
                const auto minutes = WholeNumber(FieldView(record, Field::LengthMin));
                std::string row = LeftColumn(counter, 7);
                if (profile) {
                    const auto start = CounterMinutes(*profile, counter);
                    // The end needs both a start and a length; a missing one gives "-". The sum is
                    // made before rounding, so a start of 31.4 and a length of 50 show as 31 and
                    // 81.
                    row += RightColumn(start ? Minutes(*start) : "-", 6) +
                           RightColumn(start && minutes ? Minutes(*start + *minutes) : "-", 7);
                }
                row += RightColumn(minutes ? std::to_string(*minutes) : "-", 8) + "  " +
                       Value(record, Field::ShowTitle);
                // The slash is written only before a real episode title, not before an empty one
                // or "n/a".
                const std::string episode = Value(record, Field::EpisodeTitle);
                if (!episode.empty() && episode != "n/a") row += " / " + episode;
                text += row + "\n";
            }
        }
        WriteOutput("", text);
        return 0;
    }

  private:
    // Works on the details that Run read and puts them back whole, so the keys not named, the
    // loans and the copies keep what they had.
    int Change(TapeShelf& shelf, TapeDetails& facts) {
        std::string set, unset;
        // The map goes through the keys in alphabetical order, and the summary names them so,
        // whatever the order typed. A missing profile throws inside this loop, before SetTape and
        // Save, so none of the other changes is kept either.
        for (const auto& [key, value] : changes) {
            if (key == "counter" && value && !shelf.tapes.Counter(*value))
                throw CommandFailure("no counter profile " + *value + " in " + shelf.Shown() +
                                     ": make it with tapolog counter " + *value +
                                     " --revolutions COUNTER=MINUTES... or --time");
            if (key == "length")
                facts.length = value ? WholeNumber(*value) : std::nullopt;
            else
                TextOf(facts, key) = value.value_or("");
            (value ? set : unset) += ((value ? set : unset).empty() ? "" : ", ") + key;
        }
        // SetTape only hands over the new details; Save writes them, so the summary line is
        // printed for a change that has been stored.
        shelf.tapes.SetTape(label, facts);
        PrintWarnings(shelf.Save());
        // With kind and notes set and the location removed, the line reads "tape T-12: kind, notes
        // set; location removed", then the tape file in brackets. The semicolon appears only when
        // both parts are there.
        if (!quiet)
            PrintErrorLine("tape " + label + ": " + (set.empty() ? "" : set + " set") +
                           (set.empty() || unset.empty() ? "" : "; ") +
                           (unset.empty() ? "" : unset + " removed") + " (" + shelf.Shown() + ")");
        return 0;
    }

    // Takes the sums from Run instead of counting again, so text and JSON agree. It builds the
    // document only; Run writes it.
    nlohmann::ordered_json Json(const TapeDetails& facts,
                                const std::vector<InventoryRecord>& recordings, int length,
                                int used, int unknown, const std::optional<CounterProfile>& profile,
                                const IsoDate& today) const {
        nlohmann::ordered_json tape;
        tape["label"] = label;
        tape["length"] = length;
        tape["length_in_tape_file"] = facts.length.has_value();
        tape["used"] = used;
        tape["no_length"] = unknown;
        // At most one of free and over is above zero: 250 minutes used of 240 give free 0 and over
        // 10, and a tape filled exactly gives 0 for both.
        tape["free"] = used < length ? length - used : 0;
        tape["over"] = used > length ? used - length : 0;
        // A detail with no text is written as null, so the key is there for every tape.
        const auto text = [&](const char* key, const std::string& value) {
            tape[key] = value.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(value);
        };
        text("kind", facts.kind);
        text("location", facts.location);
        text("condition", facts.condition);
        text("counter", facts.counter);
        text("notes", facts.notes);
        tape["loans"] = nlohmann::ordered_json::array();
        for (const Loan& loan : facts.loans)
            tape["loans"].push_back(
                {{"to", loan.to},
                 {"since", FormatIsoDate(loan.since)},
                 {"due", loan.due ? nlohmann::ordered_json(FormatIsoDate(*loan.due)) : nullptr},
                 {"returned",
                  loan.returned ? nlohmann::ordered_json(FormatIsoDate(*loan.returned)) : nullptr},
                 {"overdue", loan.OverdueOn(today)}});
        tape["copies"] = nlohmann::ordered_json::array();
        for (const DigitalCopy& copy : facts.copies)
            tape["copies"].push_back(
                {{"file", copy.file},
                 {"size", copy.size},
                 {"sha256", copy.sha256},
                 {"captured",
                  copy.captured ? nlohmann::ordered_json(FormatIsoDate(*copy.captured)) : nullptr},
                 {"deck", copy.deck},
                 {"notes", copy.notes}});
        tape["recordings"] = nlohmann::ordered_json::array();
        for (const InventoryRecord& record : recordings) {
            const std::string counter(Trimmed(FieldView(record, Field::TapeCounter)));
            const auto minutes = WholeNumber(FieldView(record, Field::LengthMin));
            // Empty without a profile, and also when the profile cannot turn this reading into
            // minutes.
            const auto start = profile ? CounterMinutes(*profile, counter) : std::nullopt;
            nlohmann::ordered_json row;
            row["counter"] = ExportedValue(counter);
            row["length"] = minutes ? nlohmann::ordered_json(*minutes) : nullptr;
            row["show"] = Value(record, Field::ShowTitle);
            row["episode"] = Value(record, Field::EpisodeTitle);
            // Without a start the row has neither start nor end; with a start but no length, end
            // is there as null. A reader has to allow for both.
            if (start.has_value()) {
                const double at = start.value_or(0);
                // Kept to a tenth of a minute, finer than the text's whole minutes: 31.44 becomes
                // 31.4. The end is rounded from the exact start, so errors do not add up.
                row["start"] = std::round(at * 10) / 10;
                row["end"] = minutes ? nlohmann::ordered_json(std::round((at + *minutes) * 10) / 10)
                                     : nullptr;
            }
            tape["recordings"].push_back(std::move(row));
        }
        return tape;
    }

    std::string typedLabel, label;
    std::vector<std::string> sets, unsets;
    // The changes by key: a value to set, or none to remove the key. Check fills it; empty means
    // the tape is only shown.
    std::map<std::string, std::optional<std::string>> changes;
    TapeLengthOptions lengthOptions;
    TapeLengths lengths;
    std::string format = "text";
};

} // namespace

std::unique_ptr<ShellCommand> MakeTapeCommand() {
    return std::make_unique<TapeCommand>();
}
