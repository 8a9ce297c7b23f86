#include "exchange/json/JsonReader.h"

#include "exchange/Encodings.h"
#include "exchange/ExportedFields.h"
#include "exchange/Problems.h"
#include "exchange/ReadItems.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <rapidjson/reader.h>
#include <set>
#include <utility>
#include <vector>

namespace {

// Reads the text a byte at a time for the JSON parser and remembers how far it has got,
// so that each item and each field can be told by the line it is on.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, const char** reached) : at(at), reached(reached) {}
    reference operator*() const {
        *reached = at + 1;
        return *at;
    }
    CountingIterator& operator++() {
        ++at;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++at;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at == other.at; }

  private:
    const char* at = nullptr;
    const char** reached = nullptr;
};

// An array of items, each an object of values, is two levels deep (three where an object
// holds the array, four with a field's array of values): deeper nesting is refused as the
// parser meets it, so that no text costs more memory than its own size.
constexpr int MaxJsonDepth = 16;

// How the items lie in the text: an array of them, an object holding that array under one
// key ({"movies": [...]}), or one object a line.
enum class Layout { Unknown, Array, Wrapped, Lines };

// Takes a parser's events one by one and builds the items as they come, without a tree of
// the whole text: what the reader holds beyond the items is the one being read. Either
// parser drives it (the events below), each told where in the text it has got (Reach).
class JsonItemsReader {
  public:
    JsonItemsReader(std::string_view text, const ColumnRules& rules, TextItems& result,
                    const ImportOptions* store, bool lines)
        : reached(text.data()), counted(text.data()), rules(rules), result(result), store(store),
          stored(store ? &StoreAsRead(result, *store) : nullptr),
          layout(lines ? Layout::Lines : Layout::Unknown), itemDepth(lines ? 0 : NoDepth) {}

    const char** Reached() { return &reached; }
    // How far the parser has read: each event is told at the line this reaches.
    void Reach(const char* at) { reached = at; }

    // Before each line of JSON Lines: the line is one item, whatever the one before left.
    // What the line adds to the problems and notes can be taken back (TakeBackLine), for
    // the line to be read afresh.
    void BeginLine(int number) {
        line = number;
        depth = 0;
        skipFrom = -1;
        inItem = false;
        joining = false;
        field.reset();
        lineStart = {result.problems.size(), result.moreProblems, result.notes.size(), items};
        notedOnLine.clear();
    }
    // The line's problems and notes forgotten, as if it had not been read; only before its
    // item is kept, which is the line's last event.
    void TakeBackLine() {
        result.problems.resize(lineStart.problems);
        result.moreProblems = lineStart.moreProblems;
        result.notes.resize(lineStart.notes);
        items = lineStart.items;
        for (const std::string& name : notedOnLine) noted.erase(name);
        BeginLine(line);
    }
    // Whether the reading is to go on: not once the items are full.
    bool Full() const { return stored && stored->full; }
    // Whether the text was refused as a whole: a syntax error or too deep a nesting.
    bool Refused() const { return fatal.has_value(); }

    // After the parse: a syntax error, too deep a nesting or no items at all is the one
    // problem told, in place of anything found in the items before it.
    void Finish() {
        const bool noItems = notArray || (layout == Layout::Wrapped && itemDepth == NoDepth);
        if (!fatal && !noItems) return;
        result = TextItems{};
        if (fatal)
            result.problems.push_back({fatal->first, fatal->second});
        else
            result.problems.push_back(
                {1, "the text is not a JSON array of items, nor an object holding one"});
    }

    // What makes the text unreadable; in JSON Lines, only the line it is on.
    void Fatal(std::string message) {
        if (layout == Layout::Lines) {
            Problem(Line(), [&] { return message; });
            good = false;
        } else {
            fatal.emplace(Line(), std::move(message));
        }
    }

    // The events, each true while the parse is to go on.
    bool Null() { return Value(Kind::Null); }
    bool Boolean(bool value) {
        return Scalar([&] { return std::string(value ? "true" : "false"); });
    }
    // A number or true or false, whose text is made only where it is taken.
    template <class Text> bool Scalar(Text&& text) {
        const bool taken = !Skipping() && ((depth == itemDepth + 1 && field) ||
                                           (depth == itemDepth + 2 && joining));
        if (!taken) return Value(Kind::Scalar);
        const std::string written = text();
        return Value(Kind::Scalar, written);
    }
    bool String(std::string_view value) { return Value(Kind::String, value); }
    bool Binary() { return Value(Kind::Other); }
    bool StartObject() { return Open(Kind::Object); }
    bool StartArray() { return Open(Kind::Array); }
    bool End() { return Close(); }

    bool Key(std::string_view name) {
        if (Skipping()) return true;
        if (layout == Layout::Wrapped && depth == 1) {
            wrapperKey = name;
            return true;
        }
        if (depth != itemDepth + 1) return true;
        keyLine = Line();
        field = FieldOfKey(name);
        if (!field) {
            if (rules.strict) {
                Problem(keyLine, [&] { return UnknownColumn(std::string(name), true, "field"); });
                good = false;
            } else if (!noted.contains(name)) {
                noted.emplace(name);
                if (layout == Layout::Lines) notedOnLine.emplace_back(name);
                result.notes.push_back({keyLine, UnknownColumn(std::string(name), false, "field")});
            }
        } else if (std::exchange(seen[static_cast<std::size_t>(*field)], true)) {
            Problem(keyLine, [&] { return "field \"" + FieldName(*field) + "\" appears twice"; });
            good = false;
            field.reset();
        } else {
            item.fieldLines[static_cast<std::size_t>(*field)] = keyLine;
        }
        return true;
    }

  private:
    enum class Kind { Null, String, Scalar, Object, Array, Other };
    static constexpr int NoDepth = 1000; // the items' depth before it is known

    // The field a key names. Every item names the same few keys, so the answers for the
    // first few names met are kept rather than matched against the headers again; a text of
    // ever new keys is looked up each time, and costs no more memory.
    std::optional<Field> FieldOfKey(std::string_view name) {
        for (const auto& [known, answer] : keyFields)
            if (known == name) return answer;
        const std::optional<Field> answer = rules.names.FieldOf(name);
        if (keyFields.size() < MaxKeptKeys) keyFields.emplace_back(name, answer);
        return answer;
    }
    static constexpr std::size_t MaxKeptKeys = 32;

    // The line reached; in JSON Lines, the line being read.
    int Line() {
        if (layout == Layout::Lines) return line;
        for (; counted < reached; ++counted)
            if (*counted == '\n') ++line;
        return line;
    }
    // No more problems are kept than are ever told, so that a hostile text never grows the
    // list; the rest are counted, their messages never made. A problem of an item that
    // shares its line with another names it by its place.
    template <class Message> void Problem(int at, Message&& message) {
        if (result.problems.size() < static_cast<std::size_t>(MaxReportedProblems))
            result.problems.push_back({at, inItem && !item.place.empty()
                                               ? item.place + ": " + std::string(message())
                                               : std::string(message())});
        else
            ++result.moreProblems;
    }
    bool Skipping() const { return skipFrom >= 0 && depth >= skipFrom; }
    // What is inside the container just opened at this depth is of no interest.
    void SkipInside() { skipFrom = depth + 1; }

    bool Open(Kind kind) {
        if (depth >= MaxJsonDepth) {
            Fatal("nested deeper than " + std::to_string(MaxJsonDepth) +
                  " levels; the items are objects of values");
            return false;
        }
        Value(kind);
        ++depth;
        return true;
    }
    bool Close() {
        --depth;
        if (skipFrom >= 0 && depth < skipFrom) {
            skipFrom = -1;
            return true;
        }
        if (Skipping()) return true;
        if (joining && depth == itemDepth + 1) {
            joining = false;
            item.values[static_cast<std::size_t>(*joinField)] = std::move(joined);
        } else if (depth == itemDepth && inItem) {
            inItem = false;
            ++items;
            if (good && !stored) std::get<ItemValues>(result.items).push_back(std::move(item));
            if (good && stored) {
                StoreItem(item, store->store, *stored);
                // The rest of the file is not read: there is no room for it.
                if (stored->full) return false;
            }
        }
        return true;
    }

    // A value (or the start of a container) at the present depth.
    bool Value(Kind kind, std::string_view text = {}) {
        if (Skipping()) return true;
        const bool container = kind == Kind::Object || kind == Kind::Array;
        if (depth == 0 && layout != Layout::Lines) {
            TopValue(kind);
        } else if (depth == 1 && layout == Layout::Wrapped) {
            WrappedValue(kind, container);
        } else if (depth == itemDepth) {
            if (kind == Kind::Object) {
                BeginItem();
            } else {
                Problem(Line(), [] { return "an item must be an object keyed by field names"; });
                if (container) SkipInside();
            }
        } else if (depth == itemDepth + 1) {
            if (field && kind == Kind::Array) {
                // Several values, as other programs write a list: joined as they come.
                joining = true;
                joinField = field;
                joined.clear();
                joinedAny = false;
            } else if (field && (kind == Kind::String || kind == Kind::Scalar)) {
                item.values[static_cast<std::size_t>(*field)].emplace(text);
            } else if (field && kind != Kind::Null) {
                NotAValue(*field);
            }
            if (container && !joining) SkipInside();
            field.reset();
        } else if (depth == itemDepth + 2 && joining) {
            if (kind == Kind::String || kind == Kind::Scalar) {
                if (std::exchange(joinedAny, true)) joined += "; ";
                joined += text;
            } else if (kind != Kind::Null) {
                NotAValue(*joinField);
                joining = false;
                SkipInside();
                skipFrom = itemDepth + 2; // and the rest of the array
            }
        }
        return true;
    }

    void TopValue(Kind kind) {
        if (kind == Kind::Array) {
            layout = Layout::Array;
            itemDepth = 1;
            openingLine = Line();
        } else if (kind == Kind::Object) {
            layout = Layout::Wrapped;
        } else {
            notArray = true;
        }
    }
    // A value of the object around the items: its first array that names no field of ours
    // holds them; the rest is left out, noted.
    void WrappedValue(Kind kind, bool container) {
        if (kind == Kind::Array && itemDepth == NoDepth && !rules.names.FieldOf(wrapperKey)) {
            itemDepth = 2;
            openingLine = Line();
            result.notes.push_back(
                {Line(), "the items are those of the array \"" + wrapperKey + "\""});
            return;
        }
        if (kind == Kind::Array && itemDepth != NoDepth)
            result.notes.push_back(
                {Line(), "the array \"" + wrapperKey + "\" was not imported: only one is"});
        if (container) SkipInside();
    }
    void BeginItem() {
        inItem = true;
        good = true;
        item = TextItem{};
        item.line = Line();
        // Items on one line are told apart by their place among the items.
        if (layout != Layout::Lines && item.line == openingLine)
            item.place = "item " + std::to_string(items + 1);
        openingLine = item.line;
        seen = {};
        field.reset();
    }
    void NotAValue(Field which) {
        Problem(keyLine, [&] {
            return "field \"" + FieldName(which) +
                   "\" must be a string, a number, true, false, null or an array of them";
        });
        good = false;
    }

    const char* reached;
    const char* counted;
    int line = 1;
    const ColumnRules& rules;
    TextItems& result;
    const ImportOptions* store;
    StoredItems* stored; // where items are stored as they are read, with store
    std::optional<std::pair<int, std::string>> fatal;
    Layout layout;
    int itemDepth; // the depth of the items' objects
    bool notArray = false;
    std::string wrapperKey; // the key of the value being read in the object around the items
    int depth = 0;
    int skipFrom = -1; // events at this depth and deeper are skipped; -1 for none
    std::set<std::string, std::less<>> noted;
    std::vector<std::string> notedOnLine; // the names of those noted first on this line
    // What the results held as the line began, for TakeBackLine.
    struct {
        std::size_t problems;
        int moreProblems;
        std::size_t notes;
        std::size_t items;
    } lineStart{};
    std::vector<std::pair<std::string, std::optional<Field>>> keyFields;
    std::size_t items = 0; // the items met so far
    int openingLine = 0;   // of the array's opening, then of the item before
    // The item being read.
    bool inItem = false;
    bool good = true;
    TextItem item;
    std::array<bool, FieldCount> seen{};
    std::optional<Field> field; // of the key just read, when its value is to be taken
    int keyLine = 0;
    // The array of values being joined into one field's value.
    bool joining = false;
    std::optional<Field> joinField;
    std::string joined;
    bool joinedAny = false;
};

// The plain parser's (nlohmann::json's) events, told to the reader as it meets them.
class PlainEvents {
  public:
    using Json = nlohmann::json;

    explicit PlainEvents(JsonItemsReader& reader) : reader(reader) {}

    bool null() { return reader.Null(); }
    bool boolean(bool value) { return reader.Boolean(value); }
    bool number_integer(Json::number_integer_t value) {
        return reader.Scalar([&] { return std::to_string(value); });
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return reader.Scalar([&] { return std::to_string(value); });
    }
    bool number_float(Json::number_float_t value, const std::string& written) {
        if (!std::isfinite(value)) {
            reader.Fatal("not valid JSON: number overflow parsing '" + written + "'");
            return false;
        }
        return reader.Scalar([&] { return Json(value).dump(); });
    }
    bool string(std::string& value) { return reader.String(value); }
    bool binary(Json::binary_t&) { return reader.Binary(); }
    bool start_object(std::size_t) { return reader.StartObject(); }
    bool start_array(std::size_t) { return reader.StartArray(); }
    bool end_object() { return reader.End(); }
    bool end_array() { return reader.End(); }
    bool key(std::string& name) { return reader.Key(name); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        reader.Fatal(InvalidJson(error));
        return false;
    }

    // The problem the plain parser tells of a text it refuses.
    static std::string InvalidJson(const nlohmann::detail::exception& error) {
        // The library's message begins with its exception's name in brackets, and a parse
        // error's with where it is, which the line already tells.
        std::string message = error.what();
        if (message.starts_with('[') && message.find("] ") != std::string::npos)
            message.erase(0, message.find("] ") + 2);
        if (message.starts_with("parse error") && message.find(": ") != std::string::npos)
            message.erase(0, message.find(": ") + 2);
        return "not valid JSON: " + message;
    }

  private:
    JsonItemsReader& reader;
};

// One text read by the plain parser into the reader.
void ParsePlainly(std::string_view text, JsonItemsReader& reader) {
    PlainEvents events(reader);
    nlohmann::json::sax_parse(CountingIterator(text.data(), reader.Reached()),
                              CountingIterator(text.data() + text.size(), reader.Reached()),
                              &events);
}

// Why the plain parser refuses a line of JSON Lines whose value the fast one read whole, for
// what follows it: only the message is wanted, so every event is let by.
std::optional<std::string> PlainRefusal(std::string_view line) {
    struct Refusal : nlohmann::json_sax<nlohmann::json> {
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(std::size_t, const std::string&,
                         const nlohmann::detail::exception& error) override {
            message = PlainEvents::InvalidJson(error);
            return false;
        }
        std::optional<std::string> message;
    } refusal;
    nlohmann::json::sax_parse(line, &refusal);
    return refusal.message;
}

// The text as RapidJSON reads it: its bytes up to the end of the view, which need not end
// in a NUL (the parser takes NUL for the end).
class TextStream {
  public:
    using Ch = char;

    explicit TextStream(std::string_view text)
        : begin(text.data()), at(text.data()), end(text.data() + text.size()) {}

    Ch Peek() const { return at < end ? *at : '\0'; }
    Ch Take() { return at < end ? *at++ : '\0'; }
    std::size_t Tell() const { return static_cast<std::size_t>(at - begin); }
    // Written to only by a parse in place, which this reading is not.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

    const char* At() const { return at; }
    std::string_view Rest() const { return {at, static_cast<std::size_t>(end - at)}; }

  private:
    const char* begin;
    const char* at;
    const char* end;
};

// The fast parser's (RapidJSON's) events, told to the reader as the plain parser's would be:
// a number's text as that parser writes the value, and each event where that parser would
// have read to (one character past a number, which it looks ahead to). Where the two parsers
// might not agree, the events stop in doubt, for the plain parser to read the text instead:
// a string that is no UTF-8 (the fast parser does not check, and writes a lone surrogate's
// escape as such bytes), or a number that is no double.
class FastEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FastEvents> {
  public:
    FastEvents(JsonItemsReader& reader, const TextStream& stream, const char* end)
        : reader(reader), stream(stream), end(end) {}

    bool Null() {
        Reached();
        return reader.Null();
    }
    bool Bool(bool value) {
        Reached();
        return reader.Boolean(value);
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        reader.Reach(stream.At() < end ? stream.At() + 1 : end);
        const char* const last = text + length;
        // An integer within 64 bits is the plain parser's integer, else its double.
        if (std::find_if(text, last, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) ==
            last) {
            std::int64_t signedValue = 0;
            std::uint64_t value = 0;
            if (*text == '-' ? std::from_chars(text, last, signedValue).ec == std::errc{}
                             : std::from_chars(text, last, value).ec == std::errc{})
                return reader.Scalar([&] {
                    return *text == '-' ? std::to_string(signedValue) : std::to_string(value);
                });
        }
        double value = 0;
        const std::from_chars_result read = std::from_chars(text, last, value);
        if (read.ec != std::errc{} || read.ptr != last || !std::isfinite(value)) return Doubt();
        return reader.Scalar([&] { return nlohmann::json(value).dump(); });
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        Reached();
        const std::string_view value(text, length);
        return Utf8(value) ? reader.String(value) : Doubt();
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        Reached();
        const std::string_view name(text, length);
        return Utf8(name) ? reader.Key(name) : Doubt();
    }
    bool StartObject() {
        Reached();
        return reader.StartObject();
    }
    bool StartArray() {
        Reached();
        return reader.StartArray();
    }
    bool EndObject(rapidjson::SizeType) {
        Reached();
        return reader.End();
    }
    bool EndArray(rapidjson::SizeType) {
        Reached();
        return reader.End();
    }

    bool InDoubt() const { return doubt; }

  private:
    void Reached() { reader.Reach(stream.At()); }
    bool Doubt() {
        doubt = true;
        return false;
    }
    static bool Utf8(std::string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
               !FirstUtf8Fault(text);
    }

    JsonItemsReader& reader;
    const TextStream& stream;
    const char* end;
    bool doubt = false;
};

// How the fast parser's reading of one text went.
enum class FastParse {
    Read,     // the value was read, and nothing but blanks follows; or the reader stopped it
    Trailing, // the value was read, and more follows it
    Failed,   // the parser refused the text, or its events were in doubt
};

// One value read by the fast parser into the reader. (A byte-order mark, which the plain
// parser lets by, is refused, for the plain parser to read the text.)
FastParse ParseFast(std::string_view text, JsonItemsReader& reader, rapidjson::Reader& parser) {
    TextStream stream(text);
    FastEvents events(reader, stream, text.data() + text.size());
    constexpr unsigned Flags =
        rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult parsed = parser.Parse<Flags>(stream, events);
    if (events.InDoubt()) return FastParse::Failed;
    if (!parsed) {
        // The reader's own stop (the items full, or nested too deep) is its say.
        const bool byReader = parsed.Code() == rapidjson::kParseErrorTermination;
        return byReader ? FastParse::Read : FastParse::Failed;
    }
    return stream.Rest().find_first_not_of(" \t\n\r") == std::string_view::npos
               ? FastParse::Read
               : FastParse::Trailing;
}

// The items of JSON Lines, each line read by parseLine.
template <class ParseLine>
TextItems ReadLines(std::string_view text, const ColumnRules& rules, const ImportOptions* store,
                    ParseLine&& parseLine) {
    TextItems result;
    JsonItemsReader reader(text, rules, result, store, true);
    int number = 1;
    for (std::size_t at = 0; at < text.size() && !reader.Full(); ++number) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            reader.BeginLine(number);
            parseLine(line, reader);
        }
        at = end + 1;
    }
    return result;
}

} // namespace

TextItems ReadJsonItems(std::string_view text, const ColumnRules& rules,
                        const ImportOptions* store) {
    TextItems result;
    JsonItemsReader reader(text, rules, result, store, false);
    rapidjson::Reader parser;
    // A text the fast parser refuses, or that the reader refuses, is read again by the plain
    // parser, whose problem is told: either way nothing of it is kept.
    if (ParseFast(text, reader, parser) != FastParse::Read || reader.Refused()) {
        result = TextItems{};
        return ReadJsonItemsPlainly(text, rules, store);
    }
    reader.Finish();
    return result;
}

TextItems ReadJsonItemsPlainly(std::string_view text, const ColumnRules& rules,
                               const ImportOptions* store) {
    TextItems result;
    JsonItemsReader reader(text, rules, result, store, false);
    ParsePlainly(text, reader);
    reader.Finish();
    return result;
}

TextItems ReadJsonLines(std::string_view text, const ColumnRules& rules,
                        const ImportOptions* store) {
    rapidjson::Reader parser;
    return ReadLines(text, rules, store, [&](std::string_view line, JsonItemsReader& reader) {
        switch (ParseFast(line, reader, parser)) {
        case FastParse::Read:
            break;
        case FastParse::Trailing:
            // The item was read, as the plain parser reads it, before what follows.
            if (std::optional<std::string> refusal = PlainRefusal(line))
                reader.Fatal(std::move(*refusal));
            break;
        case FastParse::Failed:
            // A line the fast parser refuses is read again by the plain one, whose problem
            // is told.
            reader.TakeBackLine();
            ParsePlainly(line, reader);
            break;
        }
    });
}

TextItems ReadJsonLinesPlainly(std::string_view text, const ColumnRules& rules,
                               const ImportOptions* store) {
    return ReadLines(text, rules, store, ParsePlainly);
}

bool LooksLikeJsonLines(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || text[start] != '{') return false;
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos ||
        text.find_first_not_of(" \t\r\n", end) == std::string_view::npos)
        return false;
    return nlohmann::json::accept(text.substr(start, end - start));
}
