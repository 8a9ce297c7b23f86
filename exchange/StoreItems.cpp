#include "exchange/StoreItems.h"

#include "exchange/ExportedFields.h"
#include "exchange/Lengths.h"
#include "exchange/Problems.h"
#include "platform/Transliteration.h"
#include "platform/Cp437.h"

#include <algorithm>
#include <cstdio>

namespace {

// Characters that change how a terminal lays out the rest of the line (direction marks
// and overrides, invisible separators): named by number only in a message.
bool ShownInMessages(char32_t c) {
    // Only characters of 0x80 and above are asked about, so the lower bound keeps out the control
    // characters 0x80 to 0x9F.
    return c >= 0xA0 && !(c >= 0x200B && c <= 0x200F) && !(c >= 0x2028 && c <= 0x202E) &&
           !(c >= 0x2060 && c <= 0x206F) && c != 0xFEFF && !(c >= 0xFFF9 && c <= 0xFFFB);
}

} // namespace

namespace {

// StoreValue's work, into the field's bytes of a record (exactly its width), which hold
// blanks already.
bool StoreValueInto(std::string_view utf8, Field field, const StoreOptions& options,
                    std::string& problem, char* into, StoredField& stored) {
    const auto quoted = [&] { return "field \"" + FieldName(field) + "\""; };
    const std::size_t width = static_cast<std::size_t>(FieldWidth(field));
    // Only the field's width is kept: a longer value is cut or refused.
    std::size_t characters = 0;
    std::size_t at = 0;
    const auto put = [&](std::uint8_t code) {
        if (characters < width) into[characters] = static_cast<char>(code);
        ++characters;
    };
    while (at < utf8.size()) {
        // Printable ASCII, the most of any file, is its own byte.
        const auto printable = [&](std::size_t i) {
            const auto byte = static_cast<std::uint8_t>(utf8[i]);
            return byte >= 0x20 && byte < 0x7F;
        };
        if (printable(at)) {
            std::size_t end = at + 1;
            while (end < utf8.size() && printable(end)) ++end;
            const std::size_t room = characters < width ? width - characters : 0;
            std::copy_n(utf8.data() + at, std::min(end - at, room), into + characters);
            characters += end - at;
            at = end;
            continue;
        }
        const std::optional<Utf8Character> next = FirstUtf8Character(utf8.substr(at));
        if (!next) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<std::uint8_t>(utf8[at]));
            problem = quoted() + " is not valid UTF-8: the byte " + byte + " after " +
                      std::to_string(characters) +
                      " characters; name the file's encoding, as --encoding cp1252 for what "
                      "Windows programs write";
            return false;
        }
        const char32_t c = next->character;
        const std::string_view character = utf8.substr(at, next->length);
        at += next->length;
        if (c == '\n' || c == '\r' || c == '\t') {
            // A line break inside a cell (CR LF one break) or a tab: one blank each.
            const bool tab = c == '\t';
            if (!options.transliterate) {
                problem = quoted() + " holds " + (tab ? "a tab" : "a line break") +
                          ", which an item cannot hold; --transliterate puts a blank for it";
                return false;
            }
            if (c == '\r' && at < utf8.size() && utf8[at] == '\n') ++at;
            put(' ');
            ++stored.blanked;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            problem = quoted() + " holds a control character (" + CodePointName(c) +
                      "), which an item cannot hold";
            return false;
        }
        // The code page holds a no-break space as 0xFF, which shows as nothing: a stand-in
        // makes it the blank it means.
        const std::optional<std::uint8_t> code =
            options.transliterate && c == 0xA0 ? std::nullopt : UnicodeToCp437(c);
        if (!code) {
            const std::optional<std::string> standIn = Transliteration(c);
            if (options.transliterate && standIn) {
                // Stand-ins are ASCII or characters the code page holds.
                for (const char byte : Utf8ToCp437(*standIn)) put(static_cast<std::uint8_t>(byte));
                ++stored.replaced;
                continue;
            }
            problem = quoted() + " holds " + CodePointName(c) + ", which code page 437 cannot hold";
            if (ShownInMessages(c)) problem += " (" + std::string(character) + ")";
            problem += standIn ? "; --transliterate puts the nearest character"
                               : "; no character of code page 437 stands in for it";
            return false;
        }
        put(*code);
    }
    if (characters > width) {
        if (!options.truncate) {
            problem = quoted() + " is " + std::to_string(characters) + " characters, at most " +
                      std::to_string(width) + "; --truncate cuts it to " + std::to_string(width);
            return false;
        }
        stored.cutFrom = static_cast<int>(characters);
    }
    // As the add form stores a typed value: padded, empty or one blank stored as "n/a".
    const std::size_t used = std::min(characters, width);
    if (used == 0 || (used == 1 && into[0] == ' '))
        std::copy_n("n/a", std::min<std::size_t>(3, width), into);
    return true;
}

// A message about the item, after what names it where its line does not.
std::string Placed(const TextItem& item, std::string message) {
    return item.place.empty() ? message : item.place + ": " + message;
}

} // namespace

void KeepTapeFacts(TextItems& read, std::size_t item, const TextItem& values, TapeFacts facts) {
    if (facts.Empty()) return;
    const std::optional<std::string>& label =
        values.values[static_cast<std::size_t>(Field::TapeLabel)];
    read.tapeFacts.push_back({item, label.value_or(""), std::move(facts)});
}

std::optional<StoredField> StoreValue(std::string_view utf8, Field field,
                                      const StoreOptions& options, std::string& problem) {
    StoredField stored;
    stored.bytes.assign(static_cast<std::size_t>(FieldWidth(field)), ' ');
    if (!StoreValueInto(utf8, field, options, problem, stored.bytes.data(), stored))
        return std::nullopt;
    return stored;
}

StoredItems StoreItems(std::span<const TextItem> items, const StoreOptions& options) {
    StoredItems result;
    result.records.reserve(items.size());
    result.lines.reserve(items.size());
    for (const TextItem& item : items) StoreItem(item, options, result);
    return result;
}

void StoreItem(const TextItem& item, const StoreOptions& options, StoredItems& result) {
    InventoryRecord record;
    record.fill(' ');
    bool fits = true;
    for (int f = 0; f < FieldCount; ++f) {
        std::string problem;
        const std::optional<std::string>& value = item.values[static_cast<std::size_t>(f)];
        std::string_view text = value ? std::string_view(*value) : std::string_view();
        // A length written as hours and minutes or with a unit is stored as its minutes.
        std::string minutes;
        if (Field(f) == Field::LengthMin) {
            if (const std::optional<int> length = MinutesOfLength(text)) {
                minutes = std::to_string(*length);
                text = minutes;
                ++result.lengths;
            }
        }
        StoredField stored;
        char* into = reinterpret_cast<char*>(record.data()) + LayoutOf(Field(f)).offset;
        if (!StoreValueInto(text, Field(f), options, problem, into, stored)) {
            if (result.problems.size() < static_cast<std::size_t>(MaxReportedProblems))
                result.problems.push_back({item.LineOf(Field(f)), Placed(item, problem)});
            else
                ++result.moreProblems;
            fits = false;
            continue;
        }
        result.replaced += stored.replaced;
        result.blanked += stored.blanked;
        if (stored.cutFrom > 0) {
            if (options.everyWarning ||
                result.cuts.size() < static_cast<std::size_t>(MaxWarningsLikeIt))
                result.cuts.push_back(
                    {item.LineOf(Field(f)),
                     Placed(item, "field \"" + FieldName(Field(f)) + "\" cut from " +
                                      std::to_string(stored.cutFrom) + " to " +
                                      std::to_string(FieldWidth(Field(f))) + " characters")});
            else
                ++result.moreCuts;
        }
    }
    if (!fits || result.full) return;
    result.records.push_back(record);
    if (result.skipping && result.skipping->Duplicate(result.records.back())) {
        result.records.pop_back();
        ++result.skipped;
        return;
    }
    result.lines.push_back(item.line);
    result.full = result.records.size() > result.room;
}
