#include "exchange/json/JsonReader.h"

#include "exchange/ExportedFields.h"
#include "exchange/Problems.h"
#include "exchange/ReadItems.h"

#include <array>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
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

// Takes the parser's events one by one and builds the items as they come, without a tree of
// the whole text: what the reader holds beyond the items is the one being read.
class JsonItemsReader {
  public:
    using Json = nlohmann::json;

    JsonItemsReader(std::string_view text, const ColumnRules& rules, TextItems& result,
                    const ImportOptions* store, bool lines)
        : reached(text.data()), counted(text.data()), rules(rules), result(result), store(store),
          stored(store ? &StoreAsRead(result, *store) : nullptr),
          layout(lines ? Layout::Lines : Layout::Unknown), itemDepth(lines ? 0 : NoDepth) {}

    const char** Reached() { return &reached; }

    // Before each line of JSON Lines: the line is one item, whatever the one before left.
    void BeginLine() {
        depth = 0;
        skipFrom = -1;
        inItem = false;
        joining = false;
        field.reset();
    }
    // Whether the reading is to go on: not once the items are full.
    bool Full() const { return stored && stored->full; }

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

    bool null() { return Value(Kind::Null); }
    bool boolean(bool value) {
        return Scalar([&] { return Json(value).dump(); });
    }
    bool number_integer(Json::number_integer_t value) {
        return Scalar([&] { return std::to_string(value); });
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return Scalar([&] { return std::to_string(value); });
    }
    bool number_float(Json::number_float_t value, const std::string& written) {
        if (!std::isfinite(value)) {
            Fatal("not valid JSON: number overflow parsing '" + written + "'");
            return false;
        }
        return Scalar([&] { return Json(value).dump(); });
    }
    bool string(std::string& value) { return Value(Kind::String, &value); }
    bool binary(Json::binary_t&) { return Value(Kind::Other); }
    bool start_object(std::size_t) { return Open(Kind::Object); }
    bool start_array(std::size_t) { return Open(Kind::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name) {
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
                Problem(keyLine, [&] { return UnknownColumn(name, true, "field"); });
                good = false;
            } else if (noted.insert(name).second) {
                result.notes.push_back({keyLine, UnknownColumn(name, false, "field")});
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

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // The library's message begins with its exception's name in brackets, and a parse
        // error's with where it is, which the line already tells.
        std::string message = error.what();
        if (message.starts_with('[') && message.find("] ") != std::string::npos)
            message.erase(0, message.find("] ") + 2);
        if (message.starts_with("parse error") && message.find(": ") != std::string::npos)
            message.erase(0, message.find(": ") + 2);
        Fatal("not valid JSON: " + message);
        return false;
    }

  private:
    enum class Kind { Null, String, Scalar, Object, Array, Other };
    static constexpr int NoDepth = 1000; // the items' depth before it is known

    // The field a key names. Every item names the same few keys, so the answers for the
    // first few names met are kept rather than matched against the headers again; a text of
    // ever new keys is looked up each time, and costs no more memory.
    std::optional<Field> FieldOfKey(const std::string& name) {
        for (const auto& [known, answer] : keyFields)
            if (known == name) return answer;
        const std::optional<Field> answer = rules.names.FieldOf(name);
        if (keyFields.size() < MaxKeptKeys) keyFields.emplace_back(name, answer);
        return answer;
    }
    static constexpr std::size_t MaxKeptKeys = 32;

    int Line() {
        for (; counted < reached; ++counted)
            if (*counted == '\n') ++line;
        return line;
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
    // A number or true or false, whose text is made only where it is taken.
    template <class Text> bool Scalar(Text&& text) {
        const bool taken = !Skipping() && ((depth == itemDepth + 1 && field) ||
                                           (depth == itemDepth + 2 && joining));
        if (!taken) return Value(Kind::Scalar);
        std::string written = text();
        return Value(Kind::Scalar, &written);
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
    bool Value(Kind kind, std::string* text = nullptr) {
        if (Skipping()) return true;
        const bool container = kind == Kind::Object || kind == Kind::Array;
        if (depth == 0 && layout != Layout::Lines) {
            TopValue(kind, container);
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
                item.values[static_cast<std::size_t>(*field)] = std::move(*text);
            } else if (field && kind != Kind::Null) {
                NotAValue(*field);
            }
            if (container && !joining) SkipInside();
            field.reset();
        } else if (depth == itemDepth + 2 && joining) {
            if (kind == Kind::String || kind == Kind::Scalar) {
                if (std::exchange(joinedAny, true)) joined += "; ";
                joined += *text;
            } else if (kind != Kind::Null) {
                NotAValue(*joinField);
                joining = false;
                SkipInside();
                skipFrom = itemDepth + 2; // and the rest of the array
            }
        }
        return true;
    }

    void TopValue(Kind kind, bool container) {
        if (kind == Kind::Array) {
            layout = Layout::Array;
            itemDepth = 1;
            openingLine = Line();
        } else if (kind == Kind::Object) {
            layout = Layout::Wrapped;
        } else {
            notArray = true;
        }
        (void)container;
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
    std::set<std::string> noted;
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

} // namespace

TextItems ReadJsonItems(std::string_view text, const ColumnRules& rules,
                        const ImportOptions* store) {
    TextItems result;
    JsonItemsReader reader(text, rules, result, store, false);
    nlohmann::json::sax_parse(CountingIterator(text.data(), reader.Reached()),
                              CountingIterator(text.data() + text.size(), reader.Reached()),
                              &reader);
    reader.Finish();
    return result;
}

TextItems ReadJsonLines(std::string_view text, const ColumnRules& rules,
                        const ImportOptions* store) {
    TextItems result;
    JsonItemsReader reader(text, rules, result, store, true);
    for (std::size_t at = 0; at < text.size() && !reader.Full();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            reader.BeginLine();
            nlohmann::json::sax_parse(CountingIterator(line.data(), reader.Reached()),
                                      CountingIterator(line.data() + line.size(), reader.Reached()),
                                      &reader);
        }
        at = end + 1;
    }
    return result;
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
