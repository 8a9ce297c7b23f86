/*
 * Turns a TOML document of tapes and counter profiles into plain structs and back, and moves it
 * between memory and disk. Loading reads the bytes into a string and hands them to Parse, which
 * builds the toml++ tree and runs Reader over its tapes and counters once, discarding the results,
 * to find faults early. Later lookups build their structs afresh from that tree, and the setters
 * change only the keys they know, which is how unknown keys outlive an edit. Changes stay in
 * memory until SaveTapeFile formats the tree and replaces the file by a rename.
 */
#include "shelf/TapeFile.h"

#include "platform/RetryIo.h"
#include "store/ReplacementFile.h"
#include "store/UniqueFd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>

// The library's headers alone, compiled here: see CMakeLists.txt.
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

namespace {

// The spellings that are stored, shown and listed in refusals. The size must match the list: with
// an 11 and ten names the last element would be a null pointer, which KindList and
// CanonicalTapeKind would use as text.
constexpr std::array<const char*, 10> Kinds = {"VHS", "S-VHS",    "VHS-C",  "Betamax", "Video8",
                                               "Hi8", "Digital8", "MiniDV", "U-matic", "other"};

// Far above any shelf's tape file: a larger file is no tape file and is not read whole.
constexpr off_t MaxTapeFileBytes = 64 << 20;

// Folds the ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 text,
// pass unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because std::equal is given no end for b and would otherwise read
// past it.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Reads the known keys of the tables, and names where a value is at fault.
class Reader {
  public:
    // Only a reference to shown is kept, so the string must outlive the Reader.
    explicit Reader(const std::string& shown) : shown(shown) {}

    // Puts the node's position before the reason, as in "Tapolog.Tap:12:5: kind of ...". Being
    // noreturn, it lets Date end on a call to it without a return value.
    [[noreturn]] void Refuse(const toml::node& node, const std::string& why) const {
        const auto& where = node.source().begin;
        throw TapeFileRefused(shown + ":" + std::to_string(where.line) + ":" +
                              std::to_string(where.column) + ": " + why);
    }

    const toml::table* Table(const toml::node& node, const std::string& what) const {
        if (!node.is_table()) Refuse(node, what + " must be a table");
        return node.as_table();
    }

    // A missing key reads as empty text, the counterpart of SetText, which erases the key for an
    // empty value.
    std::string Text(const toml::table& table, std::string_view key, const std::string& of) const {
        const toml::node* node = table.get(key);
        if (!node) return {};
        if (!node->is_string()) Refuse(*node, std::string(key) + " of " + of + " must be text");
        return node->as_string()->get();
    }

    // Tells a missing key (nothing) from a bad value (refused). The value must be a TOML integer,
    // so 90 passes while 90.0 and "90" are refused; both 0 and largest are allowed.
    std::optional<std::int64_t> Whole(const toml::table& table, std::string_view key,
                                      const std::string& of, std::int64_t largest) const {
        const toml::node* node = table.get(key);
        if (!node) return std::nullopt;
        if (!node->is_integer() || node->as_integer()->get() < 0 ||
            node->as_integer()->get() > largest)
            Refuse(*node, std::string(key) + " of " + of + " must be a whole number from 0 to " +
                              std::to_string(largest));
        return node->as_integer()->get();
    }

    // Unlike the other readers it requires the key; as there is no node to point at when it is
    // missing, the refusal gives the position of the table.
    double Positive(const toml::table& table, std::string_view key, const std::string& of) const {
        const toml::node* node = table.get(key);
        if (!node) Refuse(table, of + " has no " + std::string(key));
        // Asking for a double also accepts a TOML integer, so a = 2 reads as 2.0.
        const auto value = node->value<double>();
        // Written as !(value > 0) rather than value <= 0 so that TOML's nan, which compares false
        // with everything, is refused too.
        if (!value || !(*value > 0))
            Refuse(*node, std::string(key) + " of " + of + " must be a number above 0");
        return *value;
    }

    std::optional<IsoDate> Date(const toml::table& table, std::string_view key,
                                const std::string& of) const {
        const toml::node* node = table.get(key);
        if (!node) return std::nullopt;
        // Accepts both the bare TOML date 2027-01-02 and the same date in quotes. A TOML date with
        // a time is neither, and is refused.
        if (const auto* date = node->as_date())
            return IsoDate{date->get().year, date->get().month, date->get().day};
        if (const auto* text = node->as_string())
            if (const auto date = ParseIsoDate(text->get())) return date;
        Refuse(*node, std::string(key) + " of " + of + " must be a date (YYYY-MM-DD)");
    }

    // Builds the struct and checks it in the same pass. Parse calls it just for the checks and
    // TapeFile::Tape for the result, so a rule added here holds at loading as well.
    TapeDetails Tape(const toml::table& table, const std::string& label) const {
        const std::string of = "tape " + label;
        TapeDetails facts;
        // The limit of 100'000 also keeps the value within int for the cast below.
        if (const auto length = Whole(table, "length", of, 100'000))
            facts.length = static_cast<int>(*length);
        facts.kind = Text(table, "kind", of);
        if (!facts.kind.empty()) {
            // A file that says "vhs" gives "VHS" here, while the tree keeps its own spelling until
            // SetTape writes the tape.
            const auto kind = CanonicalTapeKind(facts.kind);
            // The key surely exists at this point, since Text returned something other than empty.
            if (!kind) Refuse(*table.get("kind"), "kind of " + of + " is none of " + KindList());
            facts.kind = *kind;
        }
        facts.location = Text(table, "location", of);
        facts.condition = Text(table, "condition", of);
        facts.counter = Text(table, "counter", of);
        facts.notes = Text(table, "notes", of);
        for (const toml::table* loan : Entries(table, "loans", of)) {
            Loan entry;
            entry.to = Text(*loan, "to", "a loan of " + label);
            const auto since = Date(*loan, "since", "a loan of " + label);
            // A loan must have its start date because Loan::since is not optional; due and
            // returned may be missing.
            if (!since) Refuse(*loan, "a loan of " + of + " has no since");
            entry.since = *since;
            entry.due = Date(*loan, "due", "a loan of " + label);
            entry.returned = Date(*loan, "returned", "a loan of " + label);
            facts.loans.push_back(std::move(entry));
        }
        for (const toml::table* copy : Entries(table, "copies", of)) {
            const std::string copyOf = "a copy of " + label;
            DigitalCopy entry;
            entry.file = Text(*copy, "file", copyOf);
            if (entry.file.empty()) Refuse(*copy, copyOf + " has no file");
            // A missing size becomes 0, so the two cannot be told apart afterwards. TOML integers
            // are signed 64-bit, hence the limit, and a value from 0 up converts to unsigned
            // unchanged.
            entry.size =
                static_cast<std::uint64_t>(Whole(*copy, "size", copyOf, INT64_MAX).value_or(0));
            entry.sha256 = Text(*copy, "sha256", copyOf);
            entry.captured = Date(*copy, "captured", copyOf);
            entry.deck = Text(*copy, "deck", copyOf);
            entry.notes = Text(*copy, "notes", copyOf);
            facts.copies.push_back(std::move(entry));
        }
        return facts;
    }

    CounterProfile Counter(const toml::table& table, const std::string& name) const {
        const std::string of = "counter " + name;
        const std::string kind = Text(table, "kind", of);
        CounterProfile profile;
        // For a time counter a and b are not even looked at, so leftover values there are not
        // refused.
        if (kind == "time") {
            profile.kind = CounterKind::Time;
            return profile;
        }
        // Points at the kind when there is one, and at the whole table when it is missing. The
        // cast gives both branches of the conditional the same type.
        if (kind != "revolutions")
            Refuse(table.get("kind") ? *table.get("kind") : static_cast<const toml::node&>(table),
                   "kind of " + of + " must be revolutions or time");
        profile.a = Positive(table, "a", of);
        profile.b = Positive(table, "b", of);
        return profile;
    }

    static std::string KindList() {
        std::string list;
        for (const char* kind : Kinds) list += (list.empty() ? "" : ", ") + std::string(kind);
        return list;
    }

  private:
    // The pointers lead into the parsed tree and hold only as long as it is not changed. A missing
    // key and an empty array both give no entries.
    std::vector<const toml::table*> Entries(const toml::table& table, std::string_view key,
                                            const std::string& of) const {
        std::vector<const toml::table*> entries;
        const toml::node* node = table.get(key);
        if (!node) return entries;
        const auto* array = node->as_array();
        if (!array) Refuse(*node, std::string(key) + " of " + of + " must be an array of tables");
        for (const auto& entry : *array)
            entries.push_back(Table(entry, "each of the " + std::string(key) + " of " + of));
        return entries;
    }

    const std::string& shown;
};

toml::date AsToml(const IsoDate& date) {
    return toml::date{date.year, date.month, date.day};
}

// An empty value removes the key instead of writing key = "", so the file holds only what is
// known.
void SetText(toml::table& table, std::string_view key, const std::string& value) {
    if (value.empty())
        table.erase(key);
    else
        table.insert_or_assign(key, value);
}

void SetDate(toml::table& table, std::string_view key, const std::optional<IsoDate>& value) {
    if (value)
        table.insert_or_assign(key, AsToml(*value));
    else
        table.erase(key);
}

// Keeps one table of the array per entry, in order: the tables already there keep what
// they hold beyond what store writes.
template <typename Entry, typename Store>
void SetEntries(toml::table& table, std::string_view key, const std::vector<Entry>& entries,
                Store store) {
    if (entries.empty()) {
        table.erase(key);
        return;
    }
    // Tables and entries are paired by position alone: unknown keys in the second table stay with
    // whatever entry is now second. New entries therefore belong at the end, and reordering would
    // part those keys from their loan or copy.
    toml::array* array = table.get_as<toml::array>(key);
    // as_array() returns a pointer, so the [0] dereferences it and does not pick an element of the
    // new, still empty array.
    if (!array) array = &table.insert_or_assign(key, toml::array{}).first->second.as_array()[0];
    while (array->size() > entries.size()) array->erase(array->end() - 1);
    // With one table and three entries, the first is updated in place and two are added, at i = 1
    // and i = 2. Surplus tables were already dropped from the end, so i never runs past the
    // array's size.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == array->size()) array->push_back(toml::table{});
        store(*(*array)[i].as_table(), entries[i]);
    }
}

// Returns the table under the key, making an empty one when there is none. The reference leads
// into the tree, so changes through it are changes to the document.
toml::table& SubTable(toml::table& root, std::string_view key) {
    if (toml::table* table = root.get_as<toml::table>(key)) return *table;
    return *root.insert_or_assign(key, toml::table{}).first->second.as_table();
}

} // namespace

std::span<const char* const> TapeKinds() {
    return Kinds;
}

// Only the case of letters is forgiven: "s-vhs" gives "S-VHS", but "SVHS" or a name with a space
// around it gives nothing.
std::optional<std::string> CanonicalTapeKind(std::string_view kind) {
    for (const char* known : Kinds)
        if (SameLetters(kind, known)) return std::string(known);
    return std::nullopt;
}

// Searches from the newest end, so if several loans are open the last one is returned. The pointer
// leads into loans and is invalid once that vector changes.
const Loan* TapeDetails::OpenLoan() const {
    for (auto loan = loans.rbegin(); loan != loans.rend(); ++loan)
        if (loan->Open()) return &*loan;
    return nullptr;
}

// The whole tree is kept, not only the known values, so that Text can write back keys that Reader
// ignores. The name shown stays with it for refusals raised by later lookups.
struct TapeFile::Document {
    toml::table root;
    std::string shown = TapeFileName;
};

// The special members are defined here, where Document is complete, as unique_ptr needs to destroy
// it. A moved-from TapeFile has no document and must be assigned to before its methods are used.
TapeFile::TapeFile() : document(std::make_unique<Document>()) {}
TapeFile::~TapeFile() = default;
TapeFile::TapeFile(TapeFile&&) noexcept = default;
TapeFile& TapeFile::operator=(TapeFile&&) noexcept = default;

TapeFile TapeFile::Parse(std::string_view text, const std::string& shown) {
    TapeFile file;
    file.document->shown = shown;
    try {
        file.document->root = toml::parse(text, shown);
    } catch (const toml::parse_error& error) {
        // Syntax errors are given the same form as Reader's refusals, so callers see one exception
        // type and one message layout.
        const auto& where = error.source().begin;
        throw TapeFileRefused(shown + ":" + std::to_string(where.line) + ":" +
                              std::to_string(where.column) + ": " +
                              std::string(error.description()));
    }
    // Every value is checked now, so that what is read later cannot fail.
    const Reader reader(shown);
    const toml::table& root = file.document->root;
    // These two are checked first because get_as below gives null for a value of another type,
    // which would then pass as if the key were missing.
    for (const char* key : {"tapes", "counters"})
        if (const toml::node* node = root.get(key)) reader.Table(*node, key);
    if (const auto* tapes = root.get_as<toml::table>("tapes"))
        for (const auto& [label, node] : *tapes)
            reader.Tape(*reader.Table(node, "tape " + std::string(label.str())),
                        std::string(label.str()));
    if (const auto* counters = root.get_as<toml::table>("counters"))
        for (const auto& [name, node] : *counters)
            reader.Counter(*reader.Table(node, "counter " + std::string(name.str())),
                           std::string(name.str()));
    return file;
}

std::string TapeFile::Text() const {
    std::ostringstream text;
    // Without indentation and single-quoted strings the output keeps one plain style, which makes
    // for smaller differences between saved versions.
    text << toml::toml_formatter{document->root, toml::toml_formatter::default_flags &
                                                     ~toml::format_flags::indentation &
                                                     ~toml::format_flags::allow_literal_strings};
    std::string written = text.str();
    // The formatter ends without a newline; an empty document stays an empty text.
    if (!written.empty() && written.back() != '\n') written += '\n';
    return written;
}

std::vector<std::string> TapeFile::Labels() const {
    std::vector<std::string> labels;
    // A toml++ table keeps its keys sorted, so the labels come in key order, not in the order they
    // were typed.
    if (const auto* tapes = document->root.get_as<toml::table>("tapes"))
        for (const auto& [label, node] : *tapes) labels.emplace_back(label.str());
    return labels;
}

std::optional<TapeDetails> TapeFile::Tape(std::string_view label) const {
    const auto* tapes = document->root.get_as<toml::table>("tapes");
    const auto* table = tapes ? tapes->get_as<toml::table>(label) : nullptr;
    if (!table) return std::nullopt;
    return Reader(document->shown).Tape(*table, std::string(label));
}

// Values are stored as given, without Reader's checks. The caller must pass what Tape accepts,
// such as a known kind and a file for each copy, or reading the tape back is refused.
void TapeFile::SetTape(std::string_view label, const TapeDetails& facts) {
    toml::table& table = SubTable(SubTable(document->root, "tapes"), label);
    if (facts.length)
        table.insert_or_assign("length", static_cast<std::int64_t>(*facts.length));
    else
        table.erase("length");
    SetText(table, "kind", facts.kind);
    SetText(table, "location", facts.location);
    SetText(table, "condition", facts.condition);
    SetText(table, "counter", facts.counter);
    SetText(table, "notes", facts.notes);
    SetEntries(table, "loans", facts.loans, [](toml::table& entry, const Loan& loan) {
        SetText(entry, "to", loan.to);
        entry.insert_or_assign("since", AsToml(loan.since));
        SetDate(entry, "due", loan.due);
        SetDate(entry, "returned", loan.returned);
    });
    SetEntries(table, "copies", facts.copies, [](toml::table& entry, const DigitalCopy& copy) {
        SetText(entry, "file", copy.file);
        entry.insert_or_assign("size", static_cast<std::int64_t>(copy.size));
        SetText(entry, "sha256", copy.sha256);
        SetDate(entry, "captured", copy.captured);
        SetText(entry, "deck", copy.deck);
        SetText(entry, "notes", copy.notes);
    });
}

std::vector<std::string> TapeFile::CounterNames() const {
    std::vector<std::string> names;
    if (const auto* counters = document->root.get_as<toml::table>("counters"))
        for (const auto& [name, node] : *counters) names.emplace_back(name.str());
    return names;
}

std::optional<CounterProfile> TapeFile::Counter(std::string_view name) const {
    const auto* counters = document->root.get_as<toml::table>("counters");
    const auto* table = counters ? counters->get_as<toml::table>(name) : nullptr;
    if (!table) return std::nullopt;
    return Reader(document->shown).Counter(*table, std::string(name));
}

void TapeFile::SetCounter(std::string_view name, const CounterProfile& profile) {
    toml::table& table = SubTable(SubTable(document->root, "counters"), name);
    // Turning a revolutions profile into a time one removes its a and b, which would otherwise
    // linger in the file without a use.
    if (profile.kind == CounterKind::Time) {
        table.insert_or_assign("kind", "time");
        table.erase("a");
        table.erase("b");
        return;
    }
    table.insert_or_assign("kind", "revolutions");
    table.insert_or_assign("a", profile.a);
    table.insert_or_assign("b", profile.b);
}

TapeFile LoadTapeFile(FileSystem& files, int directory, const std::string& shown) {
    // O_NONBLOCK keeps the open from waiting for a writer if the name is a FIFO; the check for a
    // regular file then refuses it.
    UniqueFd fd(files, files.OpenAt(directory, TapeFileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0));
    if (!fd.IsOpen()) {
        // Only a missing file counts as an empty one. Other errors, such as a denied permission,
        // must throw, or a later save could replace tapes that were merely unreadable.
        if (errno == ENOENT) return TapeFile{};
        throw FileError(shown, "open", errno);
    }
    struct stat info {};
    if (files.FStat(fd.Get(), &info) != 0) throw FileError(shown, "examine", errno);
    if (!S_ISREG(info.st_mode)) throw TapeFileRefused(NotRegularFileMessage(shown, info));
    // Checked before the buffer is allocated, as its size comes from the file. Exactly 67,108,864
    // bytes still pass.
    if (info.st_size > MaxTapeFileBytes)
        throw TapeFileRefused(shown + " is too large to be a tape file");
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    // Each call reads at offset done into the same place in the buffer, so a short read is
    // continued where it stopped.
    const TransferResult read = ReadFully(text.size(), [&](std::size_t done, std::size_t count) {
        return files.PRead(fd.Get(), text.data() + done, count, static_cast<off_t>(done));
    });
    if (read.error != 0) throw FileError(shown, "read", read.error);
    const std::size_t done = read.done;
    // If the file shrank after FStat, fewer bytes arrive; the zero bytes left at the end must go
    // before parsing.
    text.resize(done);
    return TapeFile::Parse(text, shown);
}

std::vector<std::string> SaveTapeFile(FileSystem& files, int directory, const std::string& shown,
                                      const TapeFile& tapes) {
    // Used when there is no regular file to take the mode from. The rename puts a new file in
    // place of the old one, so the old permission bits have to be carried over by hand.
    mode_t mode = 0666;
    struct stat info {};
    if (files.StatAt(directory, TapeFileName, &info) == 0 && S_ISREG(info.st_mode))
        mode = info.st_mode & 07777;
    const std::string text = tapes.Text();
    auto file = ReplacementFile::Beside(files, directory, TapeFileName, shown, mode);
    file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0);
    if (mode != 0666) file.SetMode(mode);
    std::vector<std::string> warnings;
    // Finish comes before the rename so that the name never leads to a half-written file. The
    // directory is flushed last because it is what records the rename.
    file.Finish(warnings);
    file.RenameOver(TapeFileName);
    file.FlushDirectory("the directory of " + shown);
    return warnings;
}
