// Every list and summary the shell and the screens make, held against the plain model on
// seeded random inventories full of ties: sorted and searched lists in every format, the
// tapes and the room on them, duplicate groups and the figures, and the screens' own list
// builders. A disagreement is printed as a ready row for the table of RegressionRows, cut
// down to the fewest items that still show it.

#include "browse/BuildList.h"
#include "catalogue/ListOrder.h"
#include "cli/CommandLine.h"
#include "exchange/Formats.h"
#include "platform/Cp437.h"
#include "state/Tapolog.h"
#include "tests/cli/RunTapolog.h"
#include "tests/model/PlainModel.h"
#include "tests/support/TestRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;
using model::Numbers;
using Records = std::vector<InventoryRecord>;
using Words = std::vector<std::string>;

// ---- Running a command in this process -------------------------------------------------

// What is written to a standard stream from now until Taken, in memory; the stream is
// given back however the command ended.
class Capture {
  public:
    // The captured text goes to a memory file and not a pipe, as a pipe with no reader would fill
    // up and block the command. The members are set in the order they are declared, so the
    // stream's own descriptor is copied to saved before the body points the stream elsewhere.
    explicit Capture(int stream)
        : stream(stream), file(::memfd_create("captured", 0)), saved(::dup(stream)) {
        // Text the test has already printed may still wait in the stdio buffer. Unless it is
        // flushed before the switch, it would land in the memory file as if the command had
        // written it.
        std::fflush(stream == STDOUT_FILENO ? stdout : stderr);
        ::dup2(file, stream);
    }
    // A copy would close the same descriptors twice and restore the stream twice.
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // After Taken the stream has already been given back and GiveBack does nothing; when the
    // command throws, this is where the stream is restored.
    ~Capture() {
        GiveBack();
        ::close(file);
    }
    // Ends the capture as well as reading it: the stream is given back first, which flushes the
    // last buffered bytes into the file. The read then starts from the beginning, because the
    // descriptors share one offset and the writing left it at the end.
    std::string Taken() {
        GiveBack();
        std::string bytes;
        char buffer[65536];
        ::lseek(file, 0, SEEK_SET);
        // Stops at the end of the file, where read gives 0, and on an error, where it gives -1.
        for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        return bytes;
    }

  private:
    // Can be called twice: saved turns to -1 once the stream is restored, so Taken and the
    // destructor may both call it.
    void GiveBack() {
        if (saved < 0) return;
        // Flushed while the stream still leads to the memory file; after the next call the rest of
        // the command's text would go to the real stream and be missing from the answer.
        std::fflush(stream == STDOUT_FILENO ? stdout : stderr);
        ::dup2(saved, stream);
        ::close(saved);
        saved = -1;
    }
    int stream, file, saved;
};

// The command line run in this process in dir, as main runs it: the words after the
// program's name, a first word COLUMNS=N the width a table is fitted to. The working
// directory the command changed to is left again.
ProgramOutcome RunIn(const std::filesystem::path& dir, Words words) {
    // The width goes through the environment of this very process, so it outlives the call. That
    // is why the other branch unsets it: a table case at COLUMNS=40 would otherwise narrow the
    // cases run after it.
    if (!words.empty() && words.front().starts_with("COLUMNS=")) {
        ::setenv("COLUMNS", words.front().substr(8).c_str(), 1);
        // The program's own words must not hold the setting. The words were passed by value, so
        // the caller's list keeps it for RequestOf and for the printed row.
        words.erase(words.begin());
    } else {
        ::unsetenv("COLUMNS");
    }
    Words all = {"tapolog", "-C", dir.string()};
    all.insert(all.end(), words.begin(), words.end());
    // The pointers lead into the strings of all, which must stay unchanged and in scope until the
    // command has returned.
    std::vector<char*> argv;
    for (std::string& word : all) argv.push_back(word.data());
    // Notes the working directory before the command's -C changes it and goes back when the
    // function is left, by a throw too. It stands before the captures, so it is destroyed after
    // them, with both streams already restored.
    struct Return {
        std::filesystem::path to = std::filesystem::current_path();
        ~Return() { std::filesystem::current_path(to); }
    } back;
    Capture out(STDOUT_FILENO), err(STDERR_FILENO);
    const std::optional<int> status = RunCommandLine(static_cast<int>(argv.size()), argv.data());
    // The output is taken out here, which also gives stdout back. A command line that returns no
    // status becomes -1, which is none of the model's 0, 1 and 2, and so shows as a disagreement.
    std::string written = out.Taken();
    return ProgramOutcome{status.value_or(-1), std::move(written), err.Taken()};
}

// ---- What the words ask the model for --------------------------------------------------

const char* ShellName(Field field) {
    return RowOf(field).shellName;
}

// An unknown name throws, so a misspelt field in a row ends the test with a message instead of
// being read as some other field.
Field Named(const std::string& name) {
    if (const std::optional<Field> field = FieldOfShellName(name)) return *field;
    throw std::invalid_argument("no field " + name);
}

// Keeps the order typed and any repeats: "show,label" gives two fields in that order, and an empty
// text gives none.
std::vector<Field> FieldsNamed(const std::string& names) {
    std::vector<Field> fields;
    std::istringstream list(names);
    for (std::string name; std::getline(list, name, ',');) fields.push_back(Named(name));
    return fields;
}

// What the words of a command line ask for, read as plainly as the model is written.
struct Request {
    std::string command;
    // An ordering left null here means that no ordering's words were found on the line.
    model::ListChoice list;
    std::string format = "text";
    // Empty when the line names no columns; it is handed to the writer as it is.
    std::vector<Field> columns;
    int width = 80;
    // In the order typed. A bare number is kept with an empty label pattern, so "90" becomes {"",
    // 90} and "LP*=240" becomes {"LP*", 240}.
    std::vector<model::TapeLength> lengths;
    // Zero stands for a line without --room, which ModelAnswer answers with the whole list of
    // tapes and a total.
    int room = 0;
    // What duplicates compares when the line has no --by; a --by replaces both fields.
    std::vector<Field> by = {Field::ShowTitle, Field::EpisodeTitle};
    bool untypable = false; // a pattern holds a letter the code page cannot hold
};

// Expects at least the command's word, after a COLUMNS=N if there is one. Words it does not know
// are passed over without complaint, so a new option of the shell needs a branch here before a
// case can use it.
Request RequestOf(const Words& words) {
    Request request;
    std::size_t at = 0;
    if (words[at].starts_with("COLUMNS=")) request.width = std::stoi(words[at++].substr(8));
    request.command = words[at++];
    Words rest(words.begin() + static_cast<std::ptrdiff_t>(at), words.end());
    // The ordering whose words the line holds, the one of most words where several do.
    for (const model::Ordering& ordering : model::Orderings()) {
        // The ordering's words must stand side by side and in order. An ordering without words is
        // found at the start of whatever follows the command, and gives way to one with words;
        // between two of equal length the first in the model's list stays.
        const auto found =
            std::search(rest.begin(), rest.end(), ordering.words.begin(), ordering.words.end());
        if (found == rest.end()) continue;
        if (!request.list.ordering || ordering.words.size() > request.list.ordering->words.size())
            request.list.ordering = &ordering;
    }
    Words typed; // the patterns as typed, read once the folding is known
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& word = rest[i];
        // Steps the loop's own index on, so an option's value is not read again as an option. An
        // option at the end of the line with no value makes at() throw.
        const auto value = [&] { return rest.at(++i); };
        if (word == "--sort") {
            request.list.sortBy = Named(value());
        } else if (word == "--find") {
            const std::string find = value();
            // Split at the first equals sign, and a second one right after it asks for a whole
            // value: "label==T-1" gives label, whole, "T-1", while "show=" gives an empty pattern
            // that may stand anywhere.
            const std::size_t equals = find.find('=');
            const bool whole = find.compare(equals + 1, 1, "=") == 0;
            const std::string name = find.substr(0, equals);
            typed.push_back(find.substr(equals + (whole ? 2 : 1)));
            // For any the field is a mere placeholder and the third member tells the model to look
            // in all of them. The pattern is left empty until the loop at the end; finds and typed
            // grow together, so an index means the same search in both.
            request.list.finds.push_back(
                {name == "any" ? Field::ShowTitle : Named(name), "", name == "any", whole});
        } else if (word == "-i") {
            request.list.folding.caseless = true;
        } else if (word == "--ignore-accents") {
            request.list.folding.accentless = true;
        } else if (word == "--format") {
            request.format = value();
        } else if (word == "--columns") {
            request.columns = FieldsNamed(value());
        } else if (word == "--length") {
            const std::string setting = value();
            // Split at the last equals sign, so a label pattern may hold one itself.
            const std::size_t equals = setting.rfind('=');
            if (equals == std::string::npos)
                request.lengths.push_back({"", std::stoi(setting)});
            else
                request.lengths.push_back({Utf8ToCp437(setting.substr(0, equals)),
                                           std::stoi(setting.substr(equals + 1))});
        } else if (word == "--room") {
            request.room = std::stoi(value());
        } else if (word == "--by") {
            request.by = FieldsNamed(value());
        }
    }
    // A copy, so the request keeps the folding the options asked for, while the patterns are read
    // with the ordering's own folding added. The options may follow the --find they apply to,
    // which is why this waits until the words have been gone through.
    model::Folding folding = request.list.folding;
    if (request.list.ordering) {
        folding.caseless = folding.caseless || request.list.ordering->search.caseless;
        folding.accentless = folding.accentless || request.list.ordering->search.accentless;
    }
    for (std::size_t f = 0; f < typed.size(); ++f) {
        // No result means the pattern has a letter that cannot be typed even with this folding.
        // The pattern is then left empty, and ModelAnswer refuses the list before using it.
        const std::optional<std::string> pattern = model::Typed(typed[f], folding);
        request.untypable = request.untypable || !pattern;
        request.list.finds[f].pattern = pattern.value_or("");
    }
    return request;
}

// ---- The program's answer against the model's ------------------------------------------

std::string Utf8(std::string_view cp437) {
    return Cp437ToUtf8ForPrinter(cp437);
}

// Item numbers count from 1 and the records from 0, here and wherever the model's numbers are
// looked up.
std::string Show(const Records& records, std::int32_t item) {
    return Utf8(
        model::Trim(model::Stored(records[static_cast<std::size_t>(item - 1)], Field::ShowTitle)));
}

// What list writes for the model's list.
std::string ExpectedList(const Records& records, const Request& request, const Numbers& list) {
    // The bytes come from the program's own writer for the format. What the comparison tests is
    // therefore which items are listed, in which order and under which title, and not the layout
    // of the format.
    Records chosen;
    for (const std::int32_t n : list) chosen.push_back(records[static_cast<std::size_t>(n - 1)]);
    const std::string title = model::TitleOf(request.list);
    const RecordSpan source(chosen);
    // The time is left blank because Disagreement puts both texts through WithoutStamps before
    // comparing them.
    ItemsToWrite items{source, title, DateTime{}};
    items.columns = request.columns;
    items.width = request.width;
    TextSink whole;
    FormatOf(*FormatNamed(request.format)).write(items, whole);
    return whole.text;
}

// One row for a tape, in the order given. The JSON is compared whole, so a key added to the
// program's tapes must be added here too, even when its value is null.
nlohmann::json TapeRows(const Records& records, const std::vector<model::Tape>& tapes) {
    nlohmann::json rows = nlohmann::json::array();
    for (const model::Tape& tape : tapes) {
        // The items without a label share an entry that is no real tape, so its length, free and
        // over are null and not numbers.
        const auto labelled = [&](int value) {
            return tape.label ? nlohmann::json(value) : nullptr;
        };
        // A lastItem of 0 means the tape has no last recording. Without this test the index would
        // be -1.
        const std::string counter =
            tape.lastItem
                ? model::Trim(model::Stored(records[static_cast<std::size_t>(tape.lastItem - 1)],
                                            Field::TapeCounter))
                : "";
        rows.push_back(
            {{"label", tape.label ? nlohmann::json(Utf8(*tape.label)) : nullptr},
             {"items", tape.items},
             {"minutes", tape.minutes},
             {"no_length", tape.noLength},
             {"last_counter", tape.lastItem ? nlohmann::json(Utf8(counter)) : nullptr},
             {"last_show", tape.lastItem ? nlohmann::json(Show(records, tape.lastItem)) : nullptr},
             {"length", labelled(tape.length)},
             {"free", labelled(tape.Free())},
             {"over", labelled(tape.Over())},
             // With no tape file beside the inventory, nothing of the shelf's own.
             {"kind", nullptr},
             {"location", nullptr},
             {"condition", nullptr},
             {"loan", nullptr},
             {"wind_to", nullptr}});
    }
    return rows;
}

// The status is compared in both cases. When json is set, out stays empty and is not looked at.
struct Expected {
    int status;
    std::string out; // compared as bytes, or as JSON when json is set
    std::optional<nlohmann::json> json;
};

// The tapes, duplicates and figures are given as JSON whatever the format asked for, so their
// words must hold --format json. Any command other than list, tapes and duplicates is answered as
// stats.
Expected ModelAnswer(const Records& records, const Request& request) {
    if (request.command == "list") {
        // Decided before the search is made: status 2 and nothing on standard output. What the
        // program says on standard error is left unchecked, as it is for status 1.
        if (request.untypable) return {2, "", std::nullopt};
        const Numbers list = model::ListOf(records, request.list);
        // A search without a match gives status 1 and no text. An empty inventory listed without a
        // search is a success, and its empty list is still written in the format.
        if (!request.list.finds.empty() && list.empty()) return {1, "", std::nullopt};
        return {0, ExpectedList(records, request, list), std::nullopt};
    }
    if (request.command == "tapes") {
        const std::vector<model::Tape> tapes = model::Tapes(records, request.lengths);
        nlohmann::json document;
        // With --room the document holds the fitting tapes alone and no total. When none fits, an
        // empty tapes array is still expected along with status 1.
        if (request.room > 0) {
            const std::vector<model::Tape> room = model::Room(tapes, request.room);
            document["tapes"] = TapeRows(records, room);
            return {room.empty() ? 1 : 0, "", document};
        }
        document["tapes"] = TapeRows(records, tapes);
        // The sums take in the entry for items without a label, so they cover the whole inventory.
        int items = 0, minutes = 0, noLength = 0;
        for (const model::Tape& tape : tapes) {
            items += tape.items;
            minutes += tape.minutes;
            noLength += tape.noLength;
        }
        document["total"] = {{"items", items}, {"minutes", minutes}, {"no_length", noLength}};
        return {0, "", document};
    }
    if (request.command == "duplicates") {
        // Made an array from the start: a json value nothing was added to would be null, and would
        // not equal the program's empty array.
        nlohmann::json groups = nlohmann::json::array();
        for (const Numbers& group : model::Duplicates(records, request.by)) groups.push_back(group);
        return {groups.empty() ? 1 : 0, "", groups};
    }
    const model::Stats stats = model::Count(records);
    // Every tape is 120 minutes long here: no tape file, no --length.
    int free = 0;
    // The entry without a label has no length of its own and adds nothing to the free minutes.
    for (const model::Tape& tape : model::Tapes(records, {}))
        if (tape.label) free += tape.Free();
    // Arrays from the start here too, so that an inventory with no known year compares as [] and
    // not as null.
    nlohmann::json decades = nlohmann::json::array(), unknown = nlohmann::json::array();
    for (const auto& [decade, items] : stats.decades)
        decades.push_back({{"decade", decade}, {"items", items}});
    for (const auto& [field, items] : stats.unknown)
        unknown.push_back({{"field", RowOf(field).name}, {"items", items}});
    // The figures give status 0 even for an empty inventory. The figures written as plain numbers
    // are not counted by the model but fixed for these runs.
    return {0, "",
            nlohmann::json{{"items", stats.items},
                           {"most_items", 9999},
                           {"tapes", stats.tapes},
                           {"blank_tapes", 0},
                           {"minutes", stats.minutes},
                           {"free", free},
                           {"no_length", stats.noLength},
                           {"decades", decades},
                           {"no_year", stats.noYear},
                           {"left_unknown", unknown}}};
}

// The program's JSON with what the model does not decide left out: a duplicate group is
// its record numbers.
nlohmann::json Comparable(const std::string& command, const nlohmann::json& answer) {
    if (command != "duplicates") return answer;
    nlohmann::json groups = nlohmann::json::array();
    for (const auto& group : answer) {
        // The order of the groups and of the items within them is kept, so the same groups in
        // another order count as a disagreement.
        Numbers items;
        for (const auto& item : group.at("items")) items.push_back(item.at("item").get<int>());
        groups.push_back(items);
    }
    return groups;
}

// A directory whose data file holds the records last asked for: written again only when
// they change, as a file's truncation costs more than the commands run on it.
class Shelf {
  public:
    // Compares with the records it last wrote and does not look at the file. A command that
    // changed the data file would go unnoticed, and the next case on equal records would run on
    // the changed file, so this serves commands that just read.
    const std::filesystem::path& Holding(const Records& records) {
        if (!written || *written != records) {
            WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes(records));
            written = records;
        }
        return dir.Path();
    }

  private:
    TempDir dir;
    // Empty until the first write, so a first case with no records still gets its data file.
    std::optional<Records> written;
};

// Why the program's answer for the words on the records is not the model's; empty when
// they agree.
std::string Disagreement(Shelf& shelf, const Records& records, const Words& words) {
    // Both sides start from the same records and words: the model through RequestOf and
    // ModelAnswer, the program through its data file and real command line. Each difference found
    // is added to one text, so a wrong status and wrong output are reported together.
    const std::filesystem::path& dir = shelf.Holding(records);
    const Request request = RequestOf(words);
    const Expected expected = ModelAnswer(records, request);
    const ProgramOutcome got = RunIn(dir, words);
    std::ostringstream why;
    if (got.status != expected.status)
        why << "status " << got.status << ", the model's " << expected.status << "; ";
    if (expected.json) {
        // Parsed without exceptions: text that is no JSON comes back as discarded and is reported
        // with what the program said, where a throw would end the test without the case.
        const nlohmann::json answer = nlohmann::json::parse(got.out, nullptr, false);
        if (answer.is_discarded())
            why << "no JSON: " << got.out << got.err;
        else if (Comparable(request.command, answer) != *expected.json)
            why << "got\n"
                << Comparable(request.command, answer).dump() << "\nthe model's\n"
                << expected.json->dump();
    } else if (WithoutStamps(got.out) != WithoutStamps(expected.out)) {
        why << "got\n" << got.out << "\nthe model's\n" << expected.out;
    }
    // A success must say nothing on standard error. For statuses 1 and 2 a message is allowed and
    // not compared.
    if (expected.status == 0 && !got.err.empty()) why << "; said " << got.err;
    return why.str();
}

// ---- Cases printed and read back as table rows -----------------------------------------

struct Row {
    // UTF-8, the blanks of the padding left off; a NUL written "\000"s.
    std::vector<std::array<std::string, FieldCount>> items;
    // Plain character pointers, so a row can be written as bare literals; RegressionRows makes
    // them into Words.
    std::vector<const char*> words;
};

// The reverse of RowText, so that a printed case pasted into the table gives its records again.
Records RecordsOf(const Row& row) {
    Records records;
    for (const auto& values : row.items) {
        InventoryRecord record = MakeRecord({});
        for (int f = 0; f < FieldCount; ++f) {
            std::string stored;
            std::istringstream pieces(values[static_cast<std::size_t>(f)]);
            // The text is converted in the pieces between its NULs, and a NUL is put back after
            // each piece that did not end at the end of the text. "T-1\000" gives "T-1" and a NUL,
            // and the next read finds nothing and ends the loop; "Mars" ends at the end of the
            // text and gets none.
            for (std::string piece; std::getline(pieces, piece, '\0');)
                stored += Utf8ToCp437(piece) + (pieces.eof() ? "" : std::string(1, '\0'));
            StoreField(record, static_cast<Field>(f), stored);
        }
        records.push_back(record);
    }
    return records;
}

// The text as a C++ literal: a std::string one where it holds a NUL.
std::string Literal(const std::string& text) {
    std::string literal = "\"";
    for (const char c : text) {
        // Three octal digits are the most such an escape takes, so a digit after the NUL stays a
        // letter of its own: NUL and 1 are written "\0001".
        if (c == '\0') {
            literal += "\\000";
            continue;
        }
        if (c == '"' || c == '\\') literal += '\\';
        literal += c;
    }
    // The s makes the literal a std::string of its full length. As a plain literal it would be cut
    // at its first NUL when turned into a string.
    return literal + (text.find('\0') == std::string::npos ? "\"" : "\"s");
}

// The case as a row of the regression table.
std::string RowText(const Records& records, const Words& words) {
    std::string text = "{{";
    for (const InventoryRecord& record : records) {
        text += "\n  {";
        for (int f = 0; f < FieldCount; ++f) {
            // The stored field comes with its padding, and just the blanks at its end are dropped.
            // NULs stay, as they can change how a field sorts: "T-1", a NUL and two blanks become
            // "T-1" and the NUL.
            std::string value = model::Stored(record, static_cast<Field>(f));
            while (!value.empty() && value.back() == ' ') value.pop_back();
            // Converted a byte at a time so that a NUL can pass round the conversion and reach
            // Literal unchanged.
            std::string utf8;
            for (const char c : value)
                utf8 += c == '\0' ? std::string(1, '\0') : Utf8(std::string(1, c));
            text += (f ? ", " : "") + Literal(utf8);
        }
        text += "},";
    }
    text += "},\n {";
    for (std::size_t w = 0; w < words.size(); ++w) text += (w ? ", " : "") + Literal(words[w]);
    return text + "}},";
}

// Fewer items that still disagree: halves, then quarters, ... then single items taken out.
Records Shrunk(Shelf& shelf, Records records, const Words& words) {
    // Expects a case that disagrees. Eight records are tried in runs of 4, then 2, then 1; a tail
    // shorter than the run is left for the smaller sizes. A single record gives a run of 0 and is
    // returned as it came.
    for (std::size_t chunk = records.size() / 2; chunk >= 1; chunk /= 2)
        for (std::size_t at = 0; at + chunk <= records.size();) {
            // Tried on a copy, so the records stand as they were when the smaller case agrees.
            Records fewer = records;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                        fewer.begin() + static_cast<std::ptrdiff_t>(at + chunk));
            // Any disagreement counts, even one that differs from the first. After a removal the
            // position stays where it is, because the next records have moved into the gap. Each
            // try writes the data file and runs the command again, which makes a failure slow.
            if (!Disagreement(shelf, fewer, words).empty())
                records = std::move(fewer);
            else
                at += chunk;
        }
    return records;
}

// Checks the case; a disagreement fails the test with the case as a table row.
bool Agrees(Shelf& shelf, const Records& records, const Words& words) {
    // The failure added below does not stop the test, so the caller gets false and decides how
    // many more cases to try.
    if (Disagreement(shelf, records, words).empty()) return true;
    // The difference printed is worked out again on the shortened case, so it belongs to the row
    // shown above it and not to the full inventory.
    const Records fewest = Shrunk(shelf, records, words);
    ADD_FAILURE() << "The program disagrees with the model on " << records.size()
                  << " items, and on these " << fewest.size() << ", as a row:\n"
                  << RowText(fewest, words) << "\n"
                  << Disagreement(shelf, fewest, words);
    return false;
}

// ---- Random inventories and requests ---------------------------------------------------

// Values that tie, differ only in case, accents or blanks, or are left unknown.
const std::array<std::vector<const char*>, FieldCount> Values = {{
    {"Mars",
     "mars",
     "MARS",
     "Mars II",
     "Zebra",
     "apple",
     "Café",
     "CAFÉ",
     "cafe",
     "Émile",
     "",
     "n/a",
     "N/A",
     "The Mars",
     "Marsupials",
     " Mars",
     "Ça va",
     "ÇA VA",
     "Σigma",
     "σigma",
     "Φi",
     "φi",
     "Métropolis",
     "METROPOLIS",
     "Nosferatu",
     "Nosferatu the Vampyre",
     "Nosferatu, eine Symphonie des Grauens",
     "Nosferatu the Vampyre II"},
    {"", "Pilot", "pilot", "Part 2", "Part 10", "n/a", "Épisode", "episode", "Über", "über", "UBER",
     "Pilot  one", "The Episode Without a Name", "The Episode Without a Name, Part 2"},
    {"14 Oct 1984", "1952", "(c)1952", "n/a", "", "0123 1999", "19841", "1984/1985", "12345",
     "2001", "c. 1999", "1999"},
    {"Brigitte Helm", "brigitte helm", "BRIGITTE  HELM", "Max Schreck", "Émile Zola", "emile zola",
     "n/a", "", "Ñandú", "ñandu", "Helm", "Brigitte Helm and many more", "Brigitte Helm and many"},
    {"T-2", "T-10", "t2", "T-02", "t-2", " T-2", "T-1", "LP-1", "LP-10", "n/a", "N/A", "", "TAPE 9",
     "TAPE 10", "T-2  ", "T2", "LP-0000001", "LP-0000002", "LP-0000010"},
    {"0100", "100", "00100", "50", "", "n/a", "12a", "99999", "0", "0000", " 7"},
    {"90", "45", "200", "", "n/a", "1:3", "999", "0", "090", " 45", "x", "120", "30"},
    {"noir", "noir, silent", "silent", "Noir", "NOIR", "film noir", "", "n/a", "café noir",
     "CAFÉ NOIR"},
    {"", "n/a", "#1", "keep", "KEEP", "Keep  this", "über", "Ünder"},
}};
// Strings and not characters, as the accented letters take two bytes in UTF-8.
const char* const Letters[] = {"a", "A", "é", "É", "e", "E", " ",
                               "1", "0", "-", "ç", "Ç", "n", "/"};

// The draws come from one engine in sequence, so the cases depend on the seed and on the order of
// the calls. One more draw anywhere changes the cases after it.
class Generator {
  public:
    explicit Generator(unsigned seed) : random(seed) {}

    // A number from 0 to n - 1; n must be at least 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool OneIn(int n) { return Below(n) == 0; }
    // Gives a reference into the list, which must not be empty. From a list made on the spot the
    // value has to be copied before the statement ends, as the callers do.
    template <typename T> const T& Any(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
    }

    // A value in UTF-8, which the caller converts. About three in four come from the table above
    // (7/8 of 7/8 of 39/40); the others are made up to reach the lengths and ties the table lacks.
    std::string Value(Field field) {
        const int width = RowOf(field).layout.width;
        if (OneIn(8)) {
            std::string text;
            // Zero to eight letters, so an empty value comes up here as well.
            for (int n = Below(9); n > 0; --n) text += Letters[Below(std::size(Letters))];
            return text;
        }
        if (OneIn(8)) {
            // Few letters over a long run: keys alike for many bytes, apart near the end.
            std::string text(static_cast<std::size_t>(Below(width + 1)), 'a');
            for (char& c : text) c = "aab "[Below(4)];
            return text;
        }
        // Fills the field to its last byte, leaving no padding after it, or makes it wholly blank.
        if (OneIn(40)) return std::string(static_cast<std::size_t>(width), OneIn(2) ? 'x' : ' ');
        return Any(Values[static_cast<std::size_t>(field)]);
    }

    Records Inventory() {
        // One inventory in ten is empty, and the rest are split evenly between 1 to 12 records and
        // 1 to 300.
        const int size = OneIn(10) ? 0 : OneIn(2) ? 1 + Below(12) : 1 + Below(300);
        Records records;
        for (int r = 0; r < size; ++r) {
            InventoryRecord record = MakeRecord({});
            for (int f = 0; f < FieldCount; ++f) {
                const Field field = static_cast<Field>(f);
                // Converted before the padding below, because the width counts bytes of the code
                // page, one to a letter, and UTF-8 may take more.
                std::string value = Utf8ToCp437(Value(field));
                // At times padded with NULs, as some older files have it.
                if (OneIn(30))
                    value.resize(static_cast<std::size_t>(RowOf(field).layout.width), '\0');
                StoreField(record, field, value);
            }
            records.push_back(record);
        }
        return records;
    }

    // A pattern for the field: mostly a piece of an item's field (padding too), its case
    // and accents changed when the search will not see them.
    std::string Pattern(const Records& records, Field field, model::Folding folding) {
        std::string pattern;
        // The test for no records comes first, since there would be no item to take a piece from.
        if (records.empty() || OneIn(5)) {
            pattern = Utf8ToCp437(OneIn(3) ? "" : Value(field));
        } else {
            // The field is taken with its padding, and a piece of zero to eight bytes is cut from
            // any place in it. Near the end substr gives what is left, so a pattern may be all
            // padding or nothing.
            const std::string stored = model::Stored(Any(records), field);
            const std::size_t from =
                static_cast<std::size_t>(Below(static_cast<int>(stored.size())));
            pattern = stored.substr(from, static_cast<std::size_t>(Below(9)));
        }
        if (OneIn(6)) {
            // A letter the code page holds in one case only, or not at all, typed in its
            // place: the folding may take it for one it holds, or it is refused.
            const char* const typed[] = {"È", "À", "Û", "Ÿ", "ω", "Α", "Ƒ", "Π", "ý"};
            // The place may be just past the last letter, where the new letter is added and
            // replaces none.
            const std::size_t at =
                static_cast<std::size_t>(Below(static_cast<int>(pattern.size()) + 1));
            // The pattern is cut while it is still one byte to a letter and the typed letter is
            // put in as UTF-8, since the code page may lack it. "Mars" cut at 1 gives "M", the
            // letter, "rs". The min keeps the second cut within the pattern when the letter goes
            // at its end.
            return Utf8(pattern.substr(0, at)) + typed[Below(std::size(typed))] +
                   Utf8(pattern.substr(std::min(at + 1, pattern.size())));
        }
        // Where the search sees case and accents, a changed letter would ask for something else,
        // so the piece stays as it was.
        if (!folding.caseless && !folding.accentless) return Utf8(pattern);
        // At times another byte that folds alike.
        for (char& c : pattern) {
            if (OneIn(2)) continue;
            // The folding of the letter as it stands, against which the bytes from 0x20 up are
            // tried. Each that folds alike is taken half the time, so a letter may also stay
            // unchanged; caseless, an "a" may become "A".
            const std::string folded = model::Folded(std::string(1, c), folding);
            for (int other = 0x20; other < 0x100; ++other)
                if (other != static_cast<unsigned char>(c) &&
                    model::Folded(std::string(1, static_cast<char>(other)), folding) == folded &&
                    OneIn(2)) {
                    c = static_cast<char>(other);
                    break;
                }
        }
        return Utf8(pattern);
    }

    // A whole value for FIELD==: mostly an item's, at times with blanks around it or
    // another case.
    std::string WholeValue(const Records& records, Field field) {
        // The inventory is tested for being empty before an item is picked from it.
        std::string value = records.empty() || OneIn(5) ? Utf8ToCp437(Value(field))
                                                        : model::Stored(Any(records), field);
        // Trimmed first, so the blanks added next are the only ones around the value: "T-1" may be
        // typed as " T-1  " and has to find the same tape.
        value = model::Trim(value);
        if (OneIn(4)) value = " " + value + "  ";
        // Changes the plain letters a to z and leaves accented ones. It happens whatever the
        // folding, so the value may well match nothing, which tests the answer for an empty search
        // too.
        if (OneIn(4))
            for (char& c : value)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return Utf8(value);
    }

    Words List(const Records& records) {
        Words words;
        const std::vector<std::string> formats = {"text", "csv", "json", "table", "tsv"};
        const std::string format = Any(formats);
        // Put in front of the command, where RunIn and RequestOf look for it. The widths run from
        // 30 to 179.
        if (format == "table") words.push_back("COLUMNS=" + std::to_string(30 + Below(150)));
        words.push_back("list");
        const model::Ordering& ordering = Any(model::Orderings());
        if (OneIn(2)) {
            words.push_back("--sort");
            words.push_back(Any(std::vector<std::string>{"show", "episode", "starring", "label"}));
        }
        // Added as one run, since RequestOf knows an ordering by its words standing together.
        words.insert(words.end(), ordering.words.begin(), ordering.words.end());
        // Drawn here even when there will be no search, and given to Pattern so that the letters
        // it changes suit the options added below. A braced list is evaluated from left to right,
        // so a seed gives the same pair each time.
        const model::Folding folding{OneIn(2), OneIn(2)};
        const int finds = OneIn(5) ? 0 : 1 + Below(3);
        const std::vector<std::string> findFields = {"show",     "episode", "date",   "starring",
                                                     "label",    "counter", "length", "phrases",
                                                     "comments", "any"};
        for (int n = 0; n < finds; ++n) {
            const std::string field = Any(findFields);
            // For any, the pattern is taken from one field picked at random, so it has a fair
            // chance of being found somewhere.
            const Field in = field == "any" ? static_cast<Field>(Below(FieldCount)) : Named(field);
            words.push_back("--find");
            if (OneIn(4))
                words.push_back(field + "==" + WholeValue(records, in));
            else
                words.push_back(field + "=" + Pattern(records, in, folding));
        }
        // These come after the searches they apply to, so the line also tests that the program
        // reads its patterns once the options are known.
        if (finds > 0 && folding.caseless) words.push_back("-i");
        if (finds > 0 && folding.accentless) words.push_back("--ignore-accents");
        words.push_back("--format");
        words.push_back(format);
        if (format != "text" && OneIn(2)) {
            std::string columns;
            // One to four columns, where the same one may come twice.
            for (int n = 1 + Below(4); n > 0; --n)
                columns.append(columns.empty() ? "" : ",")
                    .append(ShellName(static_cast<Field>(Below(FieldCount))));
            words.push_back("--columns");
            words.push_back(columns);
        }
        return words;
    }

    Words Tapes() {
        Words words = {"tapes", "--format", "json"};
        // The first setting has no label pattern and is given at most once. Up to two of the
        // others follow, and they may overlap or repeat, as "t*=30" and "T-?=1" can, so which
        // setting wins is tested too.
        const char* settings[] = {"90", "LP*=240", "T-1?=60", "t*=30", "*2=180", "T-?=1"};
        if (OneIn(3)) words.insert(words.end(), {"--length", settings[0]});
        for (int n = Below(3); n > 0; --n)
            words.insert(words.end(), {"--length", settings[1 + Below(5)]});
        // From 1 to 150 minutes; 0 is left out because a Request takes it as no --room.
        if (OneIn(2)) words.insert(words.end(), {"--room", std::to_string(1 + Below(150))});
        return words;
    }

    Words Duplicates() {
        Words words = {"duplicates", "--format", "json"};
        // A third of the cases leave --by out, so that the default fields are compared as well.
        if (OneIn(3)) return words;
        std::string by;
        for (int n = 1 + Below(3); n > 0; --n)
            by.append(by.empty() ? "" : ",")
                .append(ShellName(static_cast<Field>(Below(FieldCount))));
        words.insert(words.end(), {"--by", by});
        return words;
    }

  private:
    std::mt19937 random;
};

// The default is fixed, so an ordinary run repeats the same cases. Another number in the
// environment gives other cases, and a value that is no number makes stoul throw.
unsigned Seed() {
    const char* seed = std::getenv("TAPOLOG_MODEL_SEED");
    return seed ? static_cast<unsigned>(std::stoul(seed)) : 20270102u;
}

// ---- The tests -------------------------------------------------------------------------

// The model itself, on the small cases whose answers the user is told.
TEST(PlainModel, FollowsTheRulesTheUserIsTold) {
    const auto titled = [](std::vector<const char*> titles) {
        Records records;
        for (const char* title : titles) records.push_back(TitledRecord(title));
        return records;
    };
    // Equal titles do not come in record order: of the three called Mars the first leads, then 4
    // and 3 follow with the later record ahead.
    EXPECT_EQ(model::ListOf(titled({"Mars", "Zebra", "Mars", "Mars"}), {}), (Numbers{1, 4, 3, 2}));
    // Sorted by byte: the empty title first, Mars before Mars II, and the small letters of apple
    // after the capital of Zebra.
    EXPECT_EQ(model::ListOf(titled({"apple", "Mars II", "Zebra", "", "Mars"}), {}),
              (Numbers{4, 5, 2, 3, 1}));
    model::ListChoice find;
    // The blank at the end matches the padding after a title, so The Mars and Mars are found and
    // Marsupials is not.
    find.finds = {{Field::ShowTitle, "Mars "}};
    EXPECT_EQ(model::ListOf(titled({"Marsupials", "The Mars", "Mars"}), find), (Numbers{2, 3}));
    find.finds = {{Field::ShowTitle, "\x90"
                                     "MILE"}};
    // Without case but with accents: the bytes 0x82 and 0x90 are é and É in code page 437 and
    // become alike, while the plain E of Emile stays apart until accents are ignored as well.
    find.folding = {true, false};
    EXPECT_EQ(model::ListOf(titled({"\x82mile", "Emile", "\x90MILE"}), find), (Numbers{1, 3}));
    find.folding = {true, true};
    EXPECT_EQ(model::ListOf(titled({"\x82mile", "Emile", "\x90MILE"}), find), (Numbers{1, 2, 3}));

    // The first of each pair must sort before the second. Where the numbers or letters are equal
    // there is still an order: the leading zero before none, the capital before the small letter.
    for (const auto& [a, b] : {std::pair{"T-2", "T-10"},
                               {"t-1", "T-2"},
                               {"T-01", "T-1"},
                               {"T-1", "t-1"},
                               {"TAPE 9", "TAPE 10"},
                               {"T", "T-1"}})
        EXPECT_LT(model::NaturalCompare(a, b), 0) << a << " " << b;
    // Records 2 and 6 are equal once case and the blank and NUL around the key are left off, so
    // they keep record order; then cole with its É, T-2 before T-10, and Zorro. The literal is
    // split after \x90 because the c of cole is a hex digit and would be read into the escape.
    EXPECT_EQ(model::PeoplesOrder({"Zorro", "alien",
                                   "\x90"
                                   "cole",
                                   "T-10", "T-2", " ALIEN\0"s}),
              (Numbers{2, 6, 3, 5, 4, 1}));
    const Records labelled = {MakeRecord({{Field::TapeLabel, "T1"}}),
                              MakeRecord({{Field::TapeLabel, "T10"}}),
                              MakeRecord({{Field::TapeLabel, " T1"}, {Field::Comments, "t1"}})};
    model::ListChoice whole;
    // The last two members are any field and whole value. The whole value leaves out T10 but finds
    // " T1" despite its blank.
    whole.finds = {{Field::TapeLabel, "T1", false, true}};
    EXPECT_EQ(model::ListOf(labelled, whole), (Numbers{1, 3}));
    // Any field but with case, so just the comment of the third record holds it; the natural
    // ordering's caseless search below then finds all three.
    whole.finds = {{Field::ShowTitle, "t1", true, false}};
    EXPECT_EQ(model::ListOf(labelled, whole), (Numbers{3}));
    whole.ordering = &model::Orderings().at(1);
    EXPECT_EQ(model::ListOf(labelled, whole), (Numbers{1, 2, 3})) << "the natural search";
    EXPECT_TRUE(model::GlobMatch("LP*", "LP-10"));
    EXPECT_FALSE(model::GlobMatch("T-?", "T-10"));

    // T-2 holds 45 and 90 minutes, 135 in all, which is 15 over a tape of 120. On T-10 the
    // counters 0100 and 100 are equal, so the earlier record is its last item. The item labelled
    // n/a goes to the entry without a label.
    const Records shelf = {
        MakeRecord(
            {{Field::TapeLabel, "T-10"}, {Field::TapeCounter, "0100"}, {Field::LengthMin, "90"}}),
        MakeRecord(
            {{Field::TapeLabel, " T-2"}, {Field::TapeCounter, "100"}, {Field::LengthMin, "45"}}),
        MakeRecord(
            {{Field::TapeLabel, "T-2"}, {Field::TapeCounter, "50"}, {Field::LengthMin, "90"}}),
        MakeRecord(
            {{Field::TapeLabel, "T-10"}, {Field::TapeCounter, "100"}, {Field::LengthMin, "n/a"}}),
        MakeRecord({{Field::TapeLabel, "n/a"}, {Field::LengthMin, "200"}})};
    const std::vector<model::Tape> tapes = model::Tapes(shelf, {});
    // An ASSERT, so that a shorter list stops the test here and is not indexed past its end.
    ASSERT_EQ(tapes.size(), 3u);
    EXPECT_EQ(*tapes[0].label, "T-2");
    EXPECT_EQ(tapes[0].Over(), 15);
    EXPECT_EQ(tapes[0].lastItem, 2);
    EXPECT_EQ(tapes[1].lastItem, 1) << "the first recording at the highest counter";
    EXPECT_FALSE(tapes[2].label);
    EXPECT_TRUE(model::Room(tapes, 1).empty()) << "T-10 has an item of unknown length";

    // The first two titles are equal once case, accent and blanks are evened out. The n/a and the
    // empty title are both unknown, and unknown titles are not duplicates of each other.
    const Records alike = {MakeRecord({{Field::ShowTitle, "Caf\x82  Noir"}}),
                           MakeRecord({{Field::ShowTitle, " CAFE NOIR"}}),
                           MakeRecord({{Field::ShowTitle, "n/a"}}), MakeRecord({})};
    EXPECT_EQ(model::Duplicates(alike, {Field::ShowTitle}), (std::vector<Numbers>{{1, 2}}));
}

// Thousands of lists of every kind, each the model's in every format.
TEST(Differential, EveryListIsTheModels) {
    Generator generate(Seed());
    Shelf shelf;
    int failures = 0;
    // At most 300 inventories of 12 lists, 3600 in all. Three failures end the run, as shortening
    // each one takes many more runs of the command.
    for (int inventory = 0; inventory < 300 && failures < 3; ++inventory) {
        const Records records = generate.Inventory();
        for (int n = 0; n < 12 && failures < 3; ++n)
            failures += !Agrees(shelf, records, generate.List(records));
    }
}

// The tapes, the room on them, duplicate groups and the figures of the same inventories.
TEST(Differential, TapesDuplicatesAndFiguresAreTheModels) {
    // One past the list test's seed, so the two tests do not draw the same sequence.
    Generator generate(Seed() + 1);
    Shelf shelf;
    int failures = 0;
    for (int inventory = 0; inventory < 300 && failures < 3; ++inventory) {
        const Records records = generate.Inventory();
        // Five commands on each inventory share one written data file. The braced list is
        // evaluated in order, which keeps the cases the same for a seed. The count of failures is
        // looked at between inventories, so these five are finished even after the third.
        for (const Words& words : {generate.Tapes(), generate.Tapes(), generate.Duplicates(),
                                   generate.Duplicates(), Words{"stats", "--format", "json"}})
            failures += !Agrees(shelf, records, words);
    }
}

// The screens' list builders give the model's numbers, and so the shell's, in either order
// the run is given.
TEST(Differential, TheScreensBuildTheModelsLists) {
    Generator generate(Seed() + 2);
    const std::pair<ListOrder, const model::Ordering*> orders[] = {
        {ListOrder::Original, &model::Orderings().at(0)},
        {ListOrder::Natural, &model::Orderings().at(1)}};
    for (int inventory = 0; inventory < 150; ++inventory) {
        Records records = generate.Inventory();
        // The list builders are tried with at least one item, so an empty inventory gets a blank
        // record.
        if (records.empty()) records.push_back(MakeRecord({}));
        TestRun run;
        // The data file has to be there before the inventory is opened on it.
        run.WriteRecords(records);
        Tapolog& t = run.Make();
        t.inventory.Open();
        // Just the first ListCount entries are the list; the array has room for the whole
        // inventory.
        const auto listed = [&t] {
            return Numbers(t.list.ItemList.begin(), t.list.ItemList.begin() + t.list.ListCount);
        };
        for (const auto& [order, ordering] : orders) {
            t.list.Order = order;
            // No command is run in this test. The words are kept to print a failing case as a row,
            // which RegressionRows can then run through the shell.
            Words words = ordering->words;
            words.insert(words.begin(), "list");
            for (const Field field :
                 {Field::ShowTitle, Field::EpisodeTitle, Field::Starring, Field::TapeLabel}) {
                // The list is made large enough for the whole inventory and its count set to that
                // before the sort, which orders all the items. The search below starts from a
                // count of 0 instead and fills in what it finds.
                t.list.CreateList(t.inventory.ItemCount);
                t.list.ListCount = t.inventory.ItemCount;
                BuildSortedList(t, field);
                model::ListChoice choice;
                choice.sortBy = field;
                choice.ordering = ordering;
                Words sort = words;
                sort.insert(sort.end(), {"--sort", ShellName(field)});
                ASSERT_EQ(listed(), model::ListOf(records, choice)) << RowText(records, sort);
            }
            for (int n = 0; n < 5; ++n) {
                // The seven fields searched here leave out the tape counter and the length.
                const Field field = generate.Any(std::vector<Field>{
                    Field::ShowTitle, Field::EpisodeTitle, Field::DateYear, Field::Starring,
                    Field::TapeLabel, Field::KeyPhrases, Field::Comments});
                model::ListChoice choice;
                choice.ordering = ordering;
                // The pattern is drawn with the folding of this order's search but read with none,
                // so it has to be letters the code page holds as they are.
                const std::optional<std::string> typed =
                    model::Typed(generate.Pattern(records, field, ordering->search), {});
                if (!typed) continue; // the screens' editor takes the code page's letters only
                choice.finds = {{field, *typed}};
                // Sized for the case where every item matches, as the number found is not known
                // beforehand.
                t.list.CreateList(t.inventory.ItemCount);
                t.list.ListCount = 0;
                BuildMatchList(t, field, choice.finds[0].pattern);
                std::string find = ShellName(field);
                find.append("=").append(Utf8(choice.finds[0].pattern));
                Words search = words;
                search.insert(search.end(), {"--find", find});
                ASSERT_EQ(listed(), model::ListOf(records, choice)) << RowText(records, search);
            }
        }
    }
}

// Cases that once disagreed with the model, and those that show its rules at their edges.
TEST(Differential, RegressionRows) {
    // A row holds no answer: the model works it out, so a row stays valid when the wording of a
    // format changes. In the first one phrases=noir finds records 1, 2 and 4, and by show they are
    // expected as Apple, Mango, Zebra, which is 2, 4, 1.
    const Row rows[] = {
        // Matches in a sort's order whose record numbers fall: none lost, none twice.
        {{{"Zebra", "Dusk", "", "", "", "", "", "noir", ""},
          {"Apple", "Night", "", "", "", "", "", "noir", ""},
          {"Emile", "Alpha", "", "", "", "", "", "", ""},
          {"Mango", "Bright", "", "", "", "", "", "noir", ""}},
         {"list", "--find", "phrases=noir", "--sort", "show", "--format", "csv"}},
        {{{"Zebra", "", "", "", "", "", "", "noir", ""},
          {"Apple", "", "", "", "", "", "", "noir", ""},
          {"Emile", "", "", "", "", "", "", "", ""},
          {"Mango", "", "", "", "", "", "", "noir", ""}},
         {"list", "--find", "phrases=noir", "--sort", "episode"}},
        // Of recordings at a tape's highest counter (0100 and 100 are one), the first wins.
        {{{"Zebra", "", "", "", "T-1", "100", "30", "", ""},
          {"Apple", "", "", "", "T-1", "0100", "30", "", ""},
          {"Mango", "", "", "", "T-1", "20", "30", "", ""}},
         {"tapes", "--format", "json"}},
        {{{"Zebra", "", "", "", "T-1", "0100", "30", "", ""},
          {"Apple", "", "", "", "T-1", "100", "30", "", ""}},
         {"tapes", "--room", "30", "--format", "json"}},
        // A field padded with NULs sorts before one padded with blanks, and is the same
        // tape and the same title to the summaries.
        {{{"Zebra", "", "", "", "T-1", "", "", "", ""},
          {"Zebra\000\000"s, "", "", "", "T-1\000"s, "", "", "", ""}},
         {"list", "--sort", "label", "--format", "tsv"}},
        {{{"Zebra", "", "", "", "T-1", "", "", "", ""},
          {"Zebra\000\000"s, "", "", "", "T-1\000"s, "", "", "", ""}},
         {"tapes", "--format", "json"}},
        {{{"Zebra", "", "", "", "T-1", "", "", "", ""},
          {"Zebra\000\000"s, "", "", "", "T-1\000"s, "", "", "", ""}},
         {"duplicates", "--by", "show,label", "--format", "json"}},
        // The natural order: numbers by value, letters without case or accents, the blanks
        // and NULs around a key left off, equal keys in record order.
        {{{"Zorro", "", "", "", "T-10", "", "", "", ""},
          {"alien", "", "", "", "T-2", "", "", "", ""},
          {"École", "", "", "", " t-2", "", "", "", ""},
          {"zorro", "", "", "", "T-2\000"s, "", "", "", ""},
          {"ALIEN", "", "", "", "T-1", "", "", "", ""}},
         {"list", "--sort", "label", "--order", "natural", "--format", "tsv"}},
        {{{"Zorro", "", "", "", "T-10", "", "", "", ""},
          {"alien", "", "", "", "T-2", "", "", "", ""},
          {"École", "", "", "", " t-2", "", "", "", ""},
          {"ecole", "", "", "", "T-2\000"s, "", "", "", ""},
          {"ALIEN", "", "", "", "T-1", "", "", "", ""}},
         {"list", "--order", "natural", "--find", "show=ECOLE", "--format", "tsv"}},
        // A whole value: label==T-1 is that tape alone; any= looks in every field.
        {{{"Zorro", "", "", "", "T-10", "", "", "", ""},
          {"alien", "", "", "", "T-1", "", "", "", ""},
          {"T-1", "", "", "", " T-1 ", "", "", "", ""},
          {"zorro", "", "", "", "t-1", "", "", "", ""}},
         {"list", "--find", "label==T-1", "--format", "tsv"}},
        {{{"Zorro", "", "", "", "T-10", "0100", "", "", ""},
          {"alien", "", "", "", "T-1", "100", "", "", ""},
          {"T-1", "", "", "", " T-1 ", "", "", "", ""},
          {"zorro", "", "", "", "t-1", "", "100", "", ""}},
         {"list", "--find", "any=100", "--find", "counter==100", "--format", "tsv"}},
    };
    Shelf shelf;
    // The result of Agrees is not used, so a failing row is reported and the rows after it are
    // still checked.
    for (const Row& row : rows)
        Agrees(shelf, RecordsOf(row), Words(row.words.begin(), row.words.end()));
}

} // namespace
