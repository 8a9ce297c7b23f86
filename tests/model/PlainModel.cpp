/*
 * Reads fixed-width inventory records and works out sorted or searched lists, tape summaries,
 * duplicate groups and overall counts from them. Stored cuts a field out of a record, and Trim,
 * Unknown, Whole and Folded turn its code page 437 bytes into something to compare or add up.
 * ListOf hands the field values to an ordering, gets record numbers back and then drops those that
 * fail a search; Tapes builds the rows that Room picks from. Record numbers start at 1, so looking
 * a record up takes the number less one. Nothing is kept between calls except the table of
 * orderings, which is built on first use.
 */
#include "tests/model/PlainModel.h"

#include "platform/Cp437.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace model {

namespace {

// The code page's capitals and their small letters, where it holds both: the ASCII
// letters, then the others by their bytes (Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ, Σ σ, Φ φ).
std::uint8_t SmallLetter(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
    switch (c) {
    case 0x80:
        return 0x87;
    case 0x9A:
        return 0x81;
    case 0x90:
        return 0x82;
    case 0x8E:
        return 0x84;
    case 0x8F:
        return 0x86;
    case 0x92:
        return 0x91;
    case 0x99:
        return 0x94;
    case 0xA5:
        return 0xA4;
    case 0xE4:
        return 0xE5;
    case 0xE8:
        return 0xED;
    default:
        return c;
    }
}

// The code page's accented Latin letters, each as its letter without the accent.
std::uint8_t WithoutAccent(std::uint8_t c) {
    // The letter keeps its case, so É (0x90) becomes E and not e; Folded needs SmallLetter as well
    // to make it e. Bytes not listed, Greek letters among them, pass through.
    switch (c) {
    case 0x80:
        return 'C';
    case 0x87:
        return 'c';
    case 0x81:
    case 0x96:
    case 0x97:
    case 0xA3:
        return 'u';
    case 0x9A:
        return 'U';
    case 0x82:
    case 0x88:
    case 0x89:
    case 0x8A:
        return 'e';
    case 0x90:
        return 'E';
    case 0x83:
    case 0x84:
    case 0x85:
    case 0x86:
    case 0xA0:
        return 'a';
    case 0x8E:
    case 0x8F:
        return 'A';
    case 0x8B:
    case 0x8C:
    case 0x8D:
    case 0xA1:
        return 'i';
    case 0x93:
    case 0x94:
    case 0x95:
    case 0xA2:
        return 'o';
    case 0x99:
        return 'O';
    case 0x98:
        return 'y';
    case 0xA4:
        return 'n';
    case 0xA5:
        return 'N';
    default:
        return c;
    }
}

// Letters the code page holds in one case only, with that case's byte.
struct OtherCase {
    std::string_view typed; // one UTF-8 letter
    std::uint8_t held;
    char letter; // without its accent; 0 for the Greek letters
};
// The held byte is the letter's other case: À is listed with 0x85, which is à. Typed turns to this
// table only for letters the code page conversion gave nothing for.
constexpr OtherCase OneCaseLetters[] = {
    {"À", 0x85, 'A'}, {"Á", 0xA0, 'A'}, {"Â", 0x83, 'A'}, {"È", 0x8A, 'E'}, {"Ê", 0x88, 'E'},
    {"Ë", 0x89, 'E'}, {"Ì", 0x8D, 'I'}, {"Í", 0xA1, 'I'}, {"Î", 0x8C, 'I'}, {"Ï", 0x8B, 'I'},
    {"Ò", 0x95, 'O'}, {"Ó", 0xA2, 'O'}, {"Ô", 0x93, 'O'}, {"Ù", 0x97, 'U'}, {"Ú", 0xA3, 'U'},
    {"Û", 0x96, 'U'}, {"Ÿ", 0x98, 'Y'}, {"Ƒ", 0x9F, 0},   {"Α", 0xE0, 0},   {"γ", 0xE2, 0},
    {"Δ", 0xEB, 0},   {"Ε", 0xEE, 0},   {"θ", 0xE9, 0},   {"Π", 0xE3, 0},   {"Τ", 0xE7, 0},
    {"ω", 0xEA, 0},
};

bool Contains(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return true;
    // The search goes by lengths, so NULs inside a stored field are ordinary bytes and do not end
    // it.
    return ::memmem(text.data(), text.size(), pattern.data(), pattern.size()) != nullptr;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text as pieces: each run of digits one piece, every other byte a piece of its own.
std::vector<std::string> Pieces(std::string_view text) {
    // "S01E10" gives "S", "01", "E", "10". No piece is ever empty, which ComparePieces relies on
    // when it reads the first byte.
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        if (IsDigit(text[at]))
            while (end < text.size() && IsDigit(text[end])) ++end;
        pieces.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

int ComparePieces(const std::string& a, const std::string& b) {
    // Two digit runs compare without being turned into numbers, so a run of any length works. With
    // leading zeros gone the longer run is the larger: "007" against "12" is "7" against "12", one
    // digit against two. A run of zeros only becomes empty, so "0" and "00" are equal here.
    if (IsDigit(a[0]) && IsDigit(b[0])) {
        const std::string x = a.substr(std::min(a.find_first_not_of('0'), a.size()));
        const std::string y = b.substr(std::min(b.find_first_not_of('0'), b.size()));
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        return x.compare(y);
    }
    const auto lower = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    // The first byte is enough: a piece that is not a digit run has just one, and a digit run
    // against another byte is placed by its first digit. Unsigned values put the accented letters
    // after the ASCII ones.
    return static_cast<int>(lower(a[0])) - static_cast<int>(lower(b[0]));
}

// The field as duplicates compare it: folded, trimmed, each run of blanks one blank.
std::string Alike(std::string_view stored) {
    std::string text = Folded(Trim(stored), {true, true}), key;
    for (const char c : text) {
        // A NUL between words counts as a blank, and a blank after a blank is skipped, so "The
        // Été " and "the ete" give the same key.
        const char byte = c == '\0' ? ' ' : c;
        if (byte == ' ' && !key.empty() && key.back() == ' ') continue;
        key += byte;
    }
    return key;
}

// The first run of exactly four digits that is a year from 1000 on.
std::optional<int> Year(std::string_view stored) {
    for (std::size_t at = 0; at < stored.size();) {
        std::size_t end = at;
        while (end < stored.size() && IsDigit(stored[end])) ++end;
        if (end == at) {
            ++at;
            continue;
        }
        // The whole run has to be four digits long: "12/05/1987" gives 1987, while "19870512"
        // gives nothing because its eight digits are one run. A run such as "0999" is passed over
        // and the scan goes on.
        if (end - at == 4 && std::stoi(std::string(stored.substr(at, 4))) >= 1000)
            return std::stoi(std::string(stored.substr(at, 4)));
        at = end;
    }
    return std::nullopt;
}

} // namespace

std::string Stored(const InventoryRecord& record, Field field) {
    const FieldLayout layout = RowOf(field).layout;
    // The explicit length keeps the padding and any NULs in the field, so callers trim where those
    // must not count.
    return std::string(reinterpret_cast<const char*>(record.data()) + layout.offset,
                       static_cast<std::size_t>(layout.width));
}

std::string Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return std::string(text);
}

bool Unknown(std::string_view stored) {
    std::string text = Trim(stored);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text.empty() || text == "n/a";
}

std::optional<int> Whole(std::string_view stored) {
    const std::string text = Trim(stored);
    // Nine digits at most keep the value within a 32-bit int, so std::stoi cannot overflow. Signs
    // and decimal points are not digits, so "-5" and "1.5" give no number.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    return std::stoi(text);
}

std::string Folded(std::string_view text, Folding folding) {
    std::string folded;
    for (const char c : text) {
        std::uint8_t byte = static_cast<std::uint8_t>(c);
        // One byte goes in and one comes out, so the folded text is as long as the original.
        if (folding.accentless) byte = WithoutAccent(byte);
        if (folding.caseless) byte = SmallLetter(byte);
        folded += static_cast<char>(byte);
    }
    return folded;
}

std::optional<std::string> Typed(std::string_view utf8, Folding folding) {
    std::string bytes;
    while (!utf8.empty()) {
        const std::size_t length = (utf8[0] & 0x80) == 0 ? 1 : (utf8[0] & 0xE0) == 0xC0 ? 2 : 3;
        const std::string_view letter = utf8.substr(0, length);
        utf8.remove_prefix(length);
        const std::string held = Utf8ToCp437(letter);
        if (!held.empty()) {
            bytes += held;
            continue;
        }
        const OtherCase* other = nullptr;
        for (const OtherCase& known : OneCaseLetters)
            if (known.typed == letter) other = &known;
        // Case is tried before accent. À becomes à (0x85) when caseless, plain A when only
        // accentless, and with neither the whole pattern is refused. Δ has no plain letter, so it
        // needs caseless.
        if (other && folding.caseless)
            bytes += static_cast<char>(other->held);
        else if (other && folding.accentless && other->letter)
            bytes += other->letter;
        else
            return std::nullopt;
    }
    return bytes;
}

Numbers ScreensOrder(const std::vector<std::string>& keys) {
    // Positions from 1, as the screens count them.
    const int n = static_cast<int>(keys.size());
    // Slot 0 is only there to let positions start at 1; it is left out of the result.
    std::vector<std::string> key(keys.size() + 1);
    Numbers item(keys.size() + 1);
    for (int p = 1; p <= n; ++p) {
        key[static_cast<std::size_t>(p)] = keys[static_cast<std::size_t>(p - 1)];
        item[static_cast<std::size_t>(p)] = p;
    }
    const auto greater = [&](int p, int q) {
        const std::string& a = key[static_cast<std::size_t>(p)];
        const std::string& b = key[static_cast<std::size_t>(q)];
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]);
        // When one key begins with the other, the longer is greater. Equal keys are not greater
        // either way, so they are not exchanged.
        return a.size() > b.size();
    };
    // Equal keys can leave record order, because an exchange across a gap jumps over what lies
    // between. Keys b, b, a, c start with gap 2: records 1 and 3 change places, gap 1 then finds
    // nothing to move, and the list is 3, 2, 1, 4. With fewer than two keys the gap is 0 and no
    // pass runs.
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int j = 1; j <= n - gap; ++j) {
            for (int p = j; greater(p, p + gap);) {
                std::swap(key[static_cast<std::size_t>(p)], key[static_cast<std::size_t>(p + gap)]);
                std::swap(item[static_cast<std::size_t>(p)],
                          item[static_cast<std::size_t>(p + gap)]);
                // A smaller key moves towards the front one gap at a time. This stops it before
                // the next comparison would reach below position 1.
                if (p - gap < 1) break;
                p -= gap;
            }
        }
    }
    return Numbers(item.begin() + 1, item.end());
}

Numbers PeoplesOrder(const std::vector<std::string>& keys) {
    Numbers items;
    for (std::size_t r = 1; r <= keys.size(); ++r) items.push_back(static_cast<std::int32_t>(r));
    // An insertion sort: each item goes after every item whose key is not greater.
    Numbers sorted;
    for (const std::int32_t item : items) {
        const std::string key =
            Folded(Trim(keys[static_cast<std::size_t>(item - 1)]), {true, true});
        // The search runs from the end and stops at the first key not greater than the new one,
        // which keeps equal keys in record order.
        std::size_t at = sorted.size();
        while (at > 0 &&
               NaturalCompare(
                   Folded(Trim(keys[static_cast<std::size_t>(sorted[at - 1] - 1)]), {true, true}),
                   key) > 0)
            --at;
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), item);
    }
    return sorted;
}

const std::vector<Ordering>& Orderings() {
    // The table lives until the program ends, so a ListChoice can keep a pointer to one of its
    // rows.
    static const std::vector<Ordering> orderings = {
        {"the screens' order", {}, ScreensOrder, {}},
        {"the natural order", {"--order", "natural"}, PeoplesOrder, {true, true}}};
    return orderings;
}

Numbers ListOf(const std::vector<InventoryRecord>& records, const ListChoice& choice) {
    Numbers list;
    // A search without a sort field stays in record order, even when an ordering is chosen; the
    // ordering then only adds its folding.
    if (choice.finds.empty() || choice.sortBy) {
        std::vector<std::string> keys;
        for (const InventoryRecord& record : records)
            keys.push_back(Stored(record, choice.sortBy.value_or(Field::ShowTitle)));
        list = (choice.ordering ? choice.ordering->order : ScreensOrder)(keys);
    } else {
        for (std::size_t r = 1; r <= records.size(); ++r)
            list.push_back(static_cast<std::int32_t>(r));
    }
    Folding folding = choice.folding;
    if (choice.ordering) {
        // The ordering can only widen what a search takes alike. Its settings are joined to the
        // choice's own and switch nothing off.
        folding.caseless = folding.caseless || choice.ordering->search.caseless;
        folding.accentless = folding.accentless || choice.ordering->search.accentless;
    }
    const auto found = [&](const InventoryRecord& record, const Find& find) {
        for (int f = 0; f < FieldCount; ++f) {
            const Field field = static_cast<Field>(f);
            if (!find.anyField && field != find.field) continue;
            // Field and pattern are folded the same way, so either may carry the accents or
            // capitals. Unless the whole value is asked for, the field is searched with its
            // padding, and blanks in the pattern count.
            const std::string value = Folded(Stored(record, field), folding);
            const std::string pattern = Folded(find.pattern, folding);
            if (find.whole ? Trim(value) == Trim(pattern) : Contains(value, pattern)) return true;
        }
        return false;
    };
    Numbers kept;
    for (const std::int32_t n : list) {
        bool all = true;
        // Every find must hold, though each may be met by a different field. Dropping numbers
        // leaves the order of the others alone, and with no finds all are kept.
        for (const Find& find : choice.finds)
            all = all && found(records[static_cast<std::size_t>(n - 1)], find);
        if (all) kept.push_back(n);
    }
    return kept;
}

std::string TitleOf(const ListChoice& choice) {
    // Any find makes this a search title, even if a sort field is set too, and only the first find
    // is named.
    if (choice.finds.empty())
        return std::string("All items, sorted by ") +
               RowOf(choice.sortBy.value_or(Field::ShowTitle)).sortOption;
    const Find& first = choice.finds.front();
    const FieldRow& row = RowOf(first.field);
    return std::string("Certain items, found by ") + (first.anyField   ? "any field"
                                                      : row.findOption ? row.findOption
                                                                       : row.name);
}

int NaturalCompare(std::string_view a, std::string_view b) {
    const std::vector<std::string> x = Pieces(a), y = Pieces(b);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (const int order = ComparePieces(x[i], y[i]); order != 0) return order;
    // All shared pieces are equal here, so the text with fewer pieces comes first: "Tape" before
    // "Tape 2".
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    // Texts equal in every piece, such as "Tape 1" and "tape 01", are still told apart by their
    // bytes, so zero means identical texts.
    return a.compare(b);
}

bool GlobMatch(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    // The star is tried against every length of text, from nothing to all that is left, with the
    // rest of the pattern matched after it.
    if (pattern.front() == '*')
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (GlobMatch(pattern.substr(1), text.substr(skip))) return true;
    // Without this a star that found no match would go on to be compared as an ordinary character.
    if (pattern.front() == '*') return false;
    if (text.empty() || (pattern.front() != '?' && pattern.front() != text.front())) return false;
    return GlobMatch(pattern.substr(1), text.substr(1));
}

std::vector<Tape> Tapes(const std::vector<InventoryRecord>& records,
                        const std::vector<TapeLength>& settings) {
    std::vector<Tape> tapes;
    Tape unlabelled;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::string label = Stored(records[r], Field::TapeLabel);
        Tape* tape = &unlabelled;
        // Labels are compared exactly once trimmed, so "A1" and "a1" are two tapes. Blank and
        // "n/a" labels go to the unlabelled row.
        if (!Unknown(label)) {
            tape = nullptr;
            for (Tape& known : tapes)
                if (*known.label == Trim(label)) tape = &known;
            if (!tape) {
                tapes.push_back(Tape{Trim(label)});
                // The pointer is taken after the push because growing the vector can move its
                // elements. It is used for this record only and looked up afresh for the next.
                tape = &tapes.back();
            }
        }
        ++tape->items;
        if (const auto length = Whole(Stored(records[r], Field::LengthMin)))
            tape->minutes += *length;
        else
            ++tape->noLength;
        const auto counter = Whole(Stored(records[r], Field::TapeCounter));
        // Zero in lastItem means no recording with a readable counter yet. Counters 100, 250, 250
        // on records 1 to 3 leave lastItem at 2.
        const auto last = tape->lastItem == 0
                              ? std::nullopt
                              : Whole(Stored(records[static_cast<std::size_t>(tape->lastItem - 1)],
                                             Field::TapeCounter));
        // The highest counter; of recordings at the same counter, the first in the file.
        if (counter && (!last || *counter > *last))
            tape->lastItem = static_cast<std::int32_t>(r + 1);
    }
    for (Tape& tape : tapes) {
        // A pattern that matches beats the setting for every tape wherever each stands in the
        // list, and among several matches the last wins. With 180 for every tape, 90 for "A*" and
        // 60 for "A1", tape A1 gets 60, A2 gets 90 and B1 gets 180. The unlabelled row is not in
        // this loop and keeps length 0.
        tape.length = 120;
        for (const TapeLength& setting : settings)
            if (setting.pattern.empty()) tape.length = setting.minutes;
        for (const TapeLength& setting : settings)
            if (!setting.pattern.empty() && GlobMatch(setting.pattern, *tape.label))
                tape.length = setting.minutes;
    }
    // Insertion, one tape at a time, before the first that comes after it.
    std::vector<Tape> ordered;
    for (const Tape& tape : tapes) {
        std::size_t at = 0;
        while (at < ordered.size() && NaturalCompare(*ordered[at].label, *tape.label) <= 0) ++at;
        ordered.insert(ordered.begin() + static_cast<std::ptrdiff_t>(at), tape);
    }
    if (unlabelled.items > 0) ordered.push_back(unlabelled);
    return ordered;
}

std::vector<Tape> Room(const std::vector<Tape>& tapes, int minutes) {
    std::vector<Tape> room;
    for (const Tape& tape : tapes) {
        // A tape with an item of unknown length is left out because its minutes are only a lower
        // bound, and the free time would look larger than it is.
        if (!tape.label || tape.noLength > 0 || tape.Free() < minutes) continue;
        // Tapes with equal room keep the order they came in: 30, 10, 30 minutes free come out as
        // 10, 30, 30.
        std::size_t at = 0;
        while (at < room.size() && room[at].Free() <= tape.Free()) ++at;
        room.insert(room.begin() + static_cast<std::ptrdiff_t>(at), tape);
    }
    return room;
}

std::vector<Numbers> Duplicates(const std::vector<InventoryRecord>& records,
                                const std::vector<Field>& by) {
    // The two vectors run in step: the group at an index holds the records whose key is at that
    // index.
    std::vector<std::vector<std::string>> keys;
    std::vector<Numbers> groups;
    for (std::size_t r = 0; r < records.size(); ++r) {
        std::vector<std::string> key;
        bool known = false;
        for (const Field field : by) {
            const std::string stored = Stored(records[r], field);
            known = known || !Unknown(stored);
            // Blank and "n/a" both become an empty part, so they match each other but not a real
            // value.
            key.push_back(Unknown(stored) ? std::string() : Alike(stored));
        }
        // A record with none of the fields filled in joins no group; otherwise all such records
        // would count as duplicates of one another.
        if (!known) continue;
        const auto same = std::find(keys.begin(), keys.end(), key);
        if (same == keys.end()) {
            keys.push_back(key);
            groups.push_back({static_cast<std::int32_t>(r + 1)});
        } else {
            groups[static_cast<std::size_t>(same - keys.begin())].push_back(
                static_cast<std::int32_t>(r + 1));
        }
    }
    std::vector<Numbers> found;
    // Going down from the largest possible size puts big groups first and leaves groups of one
    // out. Groups of equal size stay in the order of their first records.
    for (std::size_t size = records.size(); size >= 2; --size)
        for (const Numbers& group : groups)
            if (group.size() == size) found.push_back(group);
    return found;
}

Stats Count(const std::vector<InventoryRecord>& records) {
    Stats stats;
    stats.items = static_cast<int>(records.size());
    std::set<std::string> labels;
    // The map keeps its keys sorted, which is what puts the decades in order when they are copied
    // out.
    std::map<int, int> decades;
    for (const InventoryRecord& record : records) {
        if (!Unknown(Stored(record, Field::TapeLabel)))
            labels.insert(Trim(Stored(record, Field::TapeLabel)));
        if (const auto length = Whole(Stored(record, Field::LengthMin)))
            stats.minutes += *length;
        else
            ++stats.noLength;
        if (const auto year = Year(Stored(record, Field::DateYear)))
            ++decades[*year - *year % 10];
        else
            ++stats.noYear;
    }
    stats.tapes = static_cast<int>(labels.size());
    stats.decades.assign(decades.begin(), decades.end());
    int unknown[FieldCount] = {};
    for (const InventoryRecord& record : records)
        for (int f = 0; f < FieldCount; ++f)
            unknown[f] += Unknown(Stored(record, static_cast<Field>(f)));
    // Counting down lists the most often unknown fields first, with ties in field order. Stopping
    // at 1 leaves out fields that are known in every record.
    for (int most = stats.items; most >= 1; --most)
        for (int f = 0; f < FieldCount; ++f)
            if (unknown[f] == most) stats.unknown.emplace_back(static_cast<Field>(f), most);
    return stats;
}

} // namespace model
