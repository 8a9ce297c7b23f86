#include "exchange/Lengths.h"

#include <array>
#include <cctype>
#include <string>

namespace {

enum class Unit { Hours, Minutes, Seconds };

// The units' words, compared without case; a trailing full stop is taken with them.
struct UnitWord {
    std::string_view word;
    Unit unit;
};
constexpr std::array<UnitWord, 25> UnitWords = {{
    {"h", Unit::Hours},         {"hr", Unit::Hours},       {"hrs", Unit::Hours},
    {"hour", Unit::Hours},      {"hours", Unit::Hours},    {"std", Unit::Hours},
    {"stunde", Unit::Hours},    {"stunden", Unit::Hours},  {"heure", Unit::Hours},
    {"heures", Unit::Hours},    {"m", Unit::Minutes},      {"min", Unit::Minutes},
    {"mins", Unit::Minutes},    {"minute", Unit::Minutes}, {"minutes", Unit::Minutes},
    {"minuten", Unit::Minutes}, {"minuti", Unit::Minutes}, {"minutos", Unit::Minutes},
    {"mn", Unit::Minutes},      {"'", Unit::Minutes},      {"\xE2\x80\xB2", Unit::Minutes},
    {"s", Unit::Seconds},       {"sec", Unit::Seconds},    {"secs", Unit::Seconds},
    {"\"", Unit::Seconds},
}};

constexpr int MostMinutes = 999;

bool Digit(char c) {
    return c >= '0' && c <= '9';
}
bool Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// A whole number at the start of text, taken off it; nullopt when there is none or it is
// beyond any length.
std::optional<long> TakeNumber(std::string_view& text) {
    std::size_t end = 0;
    long value = 0;
    while (end < text.size() && Digit(text[end])) {
        if (value > 100000) return std::nullopt;
        value = value * 10 + (text[end] - '0');
        ++end;
    }
    if (end == 0) return std::nullopt;
    text.remove_prefix(end);
    return value;
}

std::optional<int> Minutes(long hours, long minutes, long seconds) {
    const long total = hours * 60 + minutes + (seconds + 30) / 60;
    if (total > MostMinutes) return std::nullopt;
    return static_cast<int>(total);
}

// "2:22" or "2:22:30": hours, then minutes and seconds of two digits each.
std::optional<int> Clock(std::string_view text) {
    const std::optional<long> hours = TakeNumber(text);
    long parts[2] = {0, 0};
    int count = 0;
    while (hours && count < 2 && text.size() >= 3 && text[0] == ':' && Digit(text[1]) &&
           Digit(text[2]) && (text.size() == 3 || !Digit(text[3]))) {
        parts[count++] = (text[1] - '0') * 10 + (text[2] - '0');
        text.remove_prefix(3);
    }
    if (!hours || count == 0 || !text.empty() || parts[0] >= 60 || parts[1] >= 60)
        return std::nullopt;
    return Minutes(*hours, parts[0], parts[1]);
}

// "PT2H22M", "PT142M", "PT1H30M15S": ISO 8601's duration of hours, minutes and seconds.
std::optional<int> Iso8601(std::string_view text) {
    if (text.size() < 4 || (text[0] != 'P' && text[0] != 'p') || (text[1] != 'T' && text[1] != 't'))
        return std::nullopt;
    text.remove_prefix(2);
    long values[3] = {0, 0, 0};
    int next = 0; // the units come in order, each once
    while (!text.empty()) {
        const std::optional<long> value = TakeNumber(text);
        if (!value || text.empty()) return std::nullopt;
        const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        const int at = unit == 'H' ? 0 : unit == 'M' ? 1 : unit == 'S' ? 2 : -1;
        if (at < next) return std::nullopt;
        values[at] = *value;
        next = at + 1;
        text.remove_prefix(1);
    }
    return Minutes(values[0], values[1], values[2]);
}

// The unit a word at the start of text names, the word (and a full stop after it) taken off.
std::optional<Unit> TakeUnit(std::string_view& text) {
    std::size_t end = 0;
    if (!text.empty() && !Letter(text[0])) {
        for (const UnitWord& word : UnitWords)
            if (!Letter(word.word[0]) && text.starts_with(word.word)) {
                text.remove_prefix(word.word.size());
                return word.unit;
            }
        return std::nullopt;
    }
    while (end < text.size() && Letter(text[end])) ++end;
    std::string word(text.substr(0, end));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const UnitWord& known : UnitWords)
        if (known.word == word) {
            text.remove_prefix(end);
            if (!text.empty() && text[0] == '.') text.remove_prefix(1);
            return known.unit;
        }
    return std::nullopt;
}

// "142 min", "2 h 22 min", "2h22m", "2h22", "90'": numbers with their units, hours first; a
// number after the hours needs no unit.
std::optional<int> WithUnits(std::string_view text) {
    long values[3] = {0, 0, 0};
    int next = 0;
    bool any = false;
    while (!text.empty()) {
        const std::optional<long> value = TakeNumber(text);
        if (!value) return std::nullopt;
        while (!text.empty() && Blank(text[0])) text.remove_prefix(1);
        std::optional<Unit> unit;
        if (text.empty()) {
            if (next != 1) return std::nullopt; // only the minutes after hours go without
            unit = Unit::Minutes;
        } else {
            unit = TakeUnit(text);
            if (!unit) return std::nullopt;
        }
        const int at = static_cast<int>(*unit);
        if (at < next) return std::nullopt;
        values[at] = *value;
        next = at + 1;
        any = true;
        while (!text.empty() && (Blank(text[0]) || text[0] == ',')) text.remove_prefix(1);
    }
    // Minutes after hours are fewer than an hour.
    if (!any || (values[0] > 0 && values[1] >= 60)) return std::nullopt;
    return Minutes(values[0], values[1], values[2]);
}

} // namespace

std::optional<int> MinutesOfLength(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    if (text.empty() || (!Digit(text[0]) && text[0] != 'P' && text[0] != 'p')) return std::nullopt;
    std::size_t digits = 0;
    while (digits < text.size() && Digit(text[digits])) ++digits;
    if (digits == text.size()) return std::nullopt; // plain minutes
    if (text[digits] == ':') return Clock(text);
    if (!Digit(text[0])) return Iso8601(text);
    return WithUnits(text);
}
