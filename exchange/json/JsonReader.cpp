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

// An array of items, each an object of values, is two levels deep: deeper nesting is
// refused as the parser meets it, so that no text costs more memory than its own size.
constexpr int MaxJsonDepth = 16;

// Takes the parser's events one by one and builds the items as they come, without a tree of
// the whole text: what the reader holds beyond the items is the one being read.
class JsonItemsReader {
  public:
    using Json = nlohmann::json;

    JsonItemsReader(std::string_view text, const ColumnRules& rules, TextItems& result,
                    const ImportOptions* store)
        : reached(text.data()), counted(text.data()), rules(rules), result(result), store(store),
          stored(store ? &StoreAsRead(result, *store) : nullptr) {}

    const char** Reached() { return &reached; }

    // After the parse: a syntax error, too deep a nesting or no array at all is the one
    // problem told, in place of anything found in the items before it.
    void Finish() {
        if (!fatal && !notArray) return;
        result = TextItems{};
        if (fatal)
            result.problems.push_back({fatal->first, fatal->second});
        else
            result.problems.push_back({1, "the text is not a JSON array of items"});
    }

    bool null() { return Value(Kind::Null); }
    bool boolean(bool value) {
        return Scalar([&] { return Json(value).dump(); });
    }
    bool number_integer(Json::number_integer_t value) {
        return Scalar([&] { return Json(value).dump(); });
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return Scalar([&] { return Json(value).dump(); });
    }
    bool number_float(Json::number_float_t value, const std::string& written) {
        if (!std::isfinite(value)) {
            fatal.emplace(Line(), "not valid JSON: number overflow parsing '" + written + "'");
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
        if (Skipping() || depth != 2) return true;
        keyLine = Line();
        field = rules.names.FieldOf(name);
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
        fatal.emplace(Line(), "not valid JSON: " + message);
        return false;
    }

  private:
    enum class Kind { Null, String, Scalar, Object, Array, Other };

    int Line() {
        for (; counted < reached; ++counted)
            if (*counted == '\n') ++line;
        return line;
    }
    // No more problems are kept than are ever told, so that a hostile text never grows the
    // list; the rest are counted, their messages never made.
    template <class Message> void Problem(int at, Message&& message) {
        if (result.problems.size() < static_cast<std::size_t>(MaxReportedProblems))
            result.problems.push_back({at, std::string(message())});
        else
            ++result.moreProblems;
    }
    // A number or true or false, whose text is made only where it is taken.
    template <class Text> bool Scalar(Text&& text) {
        if (Skipping() || depth != 2 || !field) return Value(Kind::Scalar);
        std::string taken = text();
        return Value(Kind::Scalar, &taken);
    }
    bool Skipping() const { return skipFrom >= 0 && depth >= skipFrom; }
    // What is inside the container just opened at this depth is of no interest.
    void SkipInside() { skipFrom = depth + 1; }

    bool Open(Kind kind) {
        if (depth >= MaxJsonDepth) {
            fatal.emplace(Line(), "nested deeper than " + std::to_string(MaxJsonDepth) +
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
        if (!Skipping() && depth == 1 && inItem) {
            inItem = false;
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
        if (depth == 0) {
            if (kind != Kind::Array) {
                notArray = true;
                if (container) SkipInside();
            }
        } else if (depth == 1) {
            if (kind == Kind::Object) {
                inItem = true;
                good = true;
                item = TextItem{};
                item.line = Line();
                seen = {};
                field.reset();
            } else {
                Problem(Line(), [] { return "an item must be an object keyed by field names"; });
                if (container) SkipInside();
            }
        } else if (depth == 2) {
            if (field && (kind == Kind::String || kind == Kind::Scalar)) {
                item.values[static_cast<std::size_t>(*field)] = std::move(*text);
            } else if (field && kind != Kind::Null) {
                Problem(keyLine, [&] {
                    return "field \"" + FieldName(*field) +
                           "\" must be a string, a number, true, false or null";
                });
                good = false;
            }
            if (container) SkipInside();
            field.reset();
        }
        return true;
    }

    const char* reached;
    const char* counted;
    int line = 1;
    const ColumnRules& rules;
    TextItems& result;
    const ImportOptions* store;
    StoredItems* stored; // where items are stored as they are read, with store
    std::optional<std::pair<int, std::string>> fatal;
    bool notArray = false;
    int depth = 0;
    int skipFrom = -1; // events at this depth and deeper are skipped; -1 for none
    std::set<std::string> noted;
    // The item being read.
    bool inItem = false;
    bool good = true;
    TextItem item;
    std::array<bool, FieldCount> seen{};
    std::optional<Field> field; // of the key just read, when its value is to be taken
    int keyLine = 0;
};

} // namespace

TextItems ReadJsonItems(std::string_view text, const ColumnRules& rules,
                        const ImportOptions* store) {
    TextItems result;
    JsonItemsReader reader(text, rules, result, store);
    nlohmann::json::sax_parse(CountingIterator(text.data(), reader.Reached()),
                              CountingIterator(text.data() + text.size(), reader.Reached()),
                              &reader);
    reader.Finish();
    return result;
}
