#include "exchange/gcstar/GcstarReader.h"

#include "exchange/XmlElements.h"
#include "exchange/XmlTree.h"
#include "store/HeldBytes.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>

namespace {

// What GCstar writes where nothing is set.
bool Unset(std::string_view value) {
    return value.empty() || value == "0" || value == "none";
}

// The values of an item that are read, and what GCstar keeps for itself (Own).
enum class Part {
    Serie,
    Title,
    Date,
    Actors,
    Time,
    Genre,
    Tags,
    Comment,
    Format,
    Place,
    Borrower,
    LendDate,
    Own,
    Other
};
constexpr std::size_t PartCount = static_cast<std::size_t>(Part::Own);

bool Is(const char* name, const char* word) {
    return std::strcmp(name, word) == 0;
}

// The part a name is of, told by its first character before the rest is compared: an item
// has a dozen names or more, and each is looked up.
Part PartOf(const char* name) {
    switch (*name) {
    case 'a':
        return Is(name, "actors") ? Part::Actors : Is(name, "added") ? Part::Own : Part::Other;
    case 'b':
        return Is(name, "borrower")                            ? Part::Borrower
               : Is(name, "borrowings") || Is(name, "backpic") ? Part::Own
                                                               : Part::Other;
    case 'c':
        return Is(name, "comment") ? Part::Comment : Part::Other;
    case 'd':
        return Is(name, "date") ? Part::Date : Part::Other;
    case 'f':
        return Is(name, "format") ? Part::Format : Part::Other;
    case 'g':
        return Is(name, "genre") ? Part::Genre : Is(name, "gcsautoid") ? Part::Own : Part::Other;
    case 'i':
        return Is(name, "id") || Is(name, "image") ? Part::Own : Part::Other;
    case 'l':
        return Is(name, "lendDate") ? Part::LendDate : Part::Other;
    case 'p':
        return Is(name, "place") ? Part::Place : Part::Other;
    case 's':
        return Is(name, "serie") ? Part::Serie : Part::Other;
    case 't':
        return Is(name, "title")  ? Part::Title
               : Is(name, "time") ? Part::Time
               : Is(name, "tags") ? Part::Tags
                                  : Part::Other;
    default:
        return Part::Other;
    }
}

// An item's values by their part, each given as an attribute or, in older files, as an
// element of that name (the first of each), found in one pass over the item. An attribute's
// value is kept as pugixml's text, which lasts as long as the item's tree: every call into
// pugixml costs, and the values are looked at more than once.
struct ItemParts {
    std::array<const char*, PartCount> attributes{}; // null where no attribute gives the part
    std::array<pugi::xml_node, PartCount> elements;

    const pugi::xml_node& Element(Part part) const {
        return elements[static_cast<std::size_t>(part)];
    }
    std::string_view ValueOf(Part part) const {
        if (const char* value = attributes[static_cast<std::size_t>(part)]) return value;
        // An element's text: kept in the element itself (parse_embed_pcdata) or in its first
        // text child.
        return Element(part).child_value();
    }
};

// The values of a list (<line><col>first</col><col>...</col></line> a value), or of a text
// separated by commas; roles is set where a second column or a part in parentheses (the
// actor's role) was left out.
void AppendListOf(const ItemParts& item, Part part, bool& roles, std::string& joined) {
    const auto append = [&](std::string_view value) {
        joined.append(joined.empty() ? "" : "; ").append(value);
    };
    // Only elements have names in a tree parsed with ParseOptions (no declarations,
    // processing instructions or DOCTYPEs kept), so pugixml's search by name finds the
    // elements of that name.
    const pugi::xml_node& element = item.Element(part);
    if (pugi::xml_node line = element.child("line")) {
        for (; line; line = line.next_sibling("line")) {
            const pugi::xml_node column = line.child("col");
            const std::string_view value = column.child_value();
            if (value.empty()) continue;
            append(value);
            if (*column.next_sibling("col").child_value()) roles = true;
        }
        return;
    }
    const std::string_view text = item.ValueOf(part);
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        std::string_view value = text.substr(at, end - at);
        if (const std::size_t open = value.find('('); open != std::string_view::npos) {
            value = value.substr(0, open);
            roles = true;
        }
        const std::size_t first = value.find_first_not_of(' ');
        const std::size_t last = value.find_last_not_of(' ');
        if (first != std::string_view::npos) append(value.substr(first, last - first + 1));
        at = end + 1;
    }
}

// The year of a date as GCstar writes it (01/02/1999, 1999-02-01, 1999), or the date as it
// is where it holds no year.
std::string_view YearOf(std::string_view date) {
    for (std::size_t i = 0; i + 4 <= date.size(); ++i) {
        std::size_t digits = 0;
        while (i + digits < date.size() && date[i + digits] >= '0' && date[i + digits] <= '9')
            ++digits;
        if (digits == 4) return date.substr(i, 4);
        i += digits;
    }
    return date;
}

// The field's value, or none where it is empty; a value already there keeps its room.
void Put(TextItem& item, Field field, std::string_view value) {
    std::optional<std::string>& slot = item.values[static_cast<std::size_t>(field)];
    if (value.empty())
        slot.reset();
    else if (slot)
        slot->assign(value);
    else
        slot.emplace(value);
}

} // namespace

bool LooksLikeGcstar(std::string_view opening) {
    const std::size_t at = opening.find("<collection");
    return at != std::string_view::npos &&
           opening.substr(at, 200).find("type=\"GC") != std::string_view::npos;
}

namespace {

// The items of a collection as its elements come, from the tree of the whole document or
// one element at a time.
class GcstarItems {
  public:
    // most: how many items the file can hold at most.
    GcstarItems(TextItems& result, const ImportOptions* store, std::size_t most)
        : result(result), store(store), most(most) {}

    // The root: a collection of films, else the one problem.
    bool Root(const pugi::xml_node& root, int line) {
        const std::string type = root.attribute("type").value();
        if (std::string_view(root.name()) != "collection" || !type.starts_with("GC")) {
            result.problems.push_back({line, "not a GCstar collection: its root element is <" +
                                                 std::string(root.name()) + ">"});
            return false;
        }
        if (type != "GCfilms") {
            result.problems.push_back(
                {line, "a GCstar " + type +
                           " collection; only collections of films (GCfilms) are "
                           "imported"});
            return false;
        }
        // Room made once for every item there can be, and for the facts of their tapes.
        stored = store ? &StoreAsRead(result, *store, most) : nullptr;
        result.tapeFacts.reserve(store ? std::min(most, store->room) : most);
        return true;
    }

    bool Full() const { return stored && stored->full; }

    void Item(const pugi::xml_node& element, int line) {
        // The parts read; the rest, attributes and elements alike, is named once where it
        // holds a value.
        ItemParts parts;
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            const Part part = PartOf(name);
            if (part == Part::Other) {
                if (!Unset(attribute.value())) Note(name);
            } else if (part != Part::Own) {
                const char*& first = parts.attributes[static_cast<std::size_t>(part)];
                if (!first) first = attribute.value();
            }
        }
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const char* name = child.name();
            const Part part = PartOf(name);
            if (part == Part::Other) {
                const char* value = child.value();
                if (*value ? !Unset(value) : bool(child.first_child())) Note(name);
            } else if (part != Part::Own) {
                pugi::xml_node& first = parts.elements[static_cast<std::size_t>(part)];
                if (!first) first = child;
            }
        }
        // Where the items are stored as they come, one item is written over from item to
        // item, so that its values keep their room instead of each being made and freed.
        std::optional<TextItem> made;
        TextItem& item = stored ? reused : made.emplace();
        item.line = line;
        const std::string_view title = parts.ValueOf(Part::Title);
        const std::string_view serie = parts.ValueOf(Part::Serie);
        Put(item, Field::ShowTitle, serie.empty() ? title : serie);
        Put(item, Field::EpisodeTitle, serie.empty() ? std::string_view() : title);
        Put(item, Field::DateYear, YearOf(parts.ValueOf(Part::Date)));
        cast.clear();
        AppendListOf(parts, Part::Actors, roles, cast);
        Put(item, Field::Starring, cast);
        Put(item, Field::LengthMin, parts.ValueOf(Part::Time));
        bool unused = false;
        phrases.clear();
        AppendListOf(parts, Part::Genre, unused, phrases);
        AppendListOf(parts, Part::Tags, unused, phrases);
        Put(item, Field::KeyPhrases, phrases);
        Put(item, Field::Comments, parts.ValueOf(Part::Comment));
        TapeFacts facts{std::string(parts.ValueOf(Part::Format)),
                        std::string(parts.ValueOf(Part::Place)),
                        {},
                        {},
                        {}};
        if (const std::string_view borrower = parts.ValueOf(Part::Borrower); !Unset(borrower)) {
            facts.loanTo = borrower;
            facts.loanSince = parts.ValueOf(Part::LendDate);
        }
        // The room reserved for the facts is made in one go once an item tells any: most
        // collections tell them of every item, and a fault for each page of it costs more
        // than all the rest of keeping them.
        if (!factsRoomMade && !facts.Empty()) {
            factsRoomMade = true;
            MakePagesAtOnce(result.tapeFacts.data(),
                            result.tapeFacts.capacity() * sizeof(ItemTapeFacts));
        }
        KeepTapeFacts(result, index++, item, std::move(facts));
        if (stored)
            StoreItem(item, store->store, *stored);
        else
            std::get<ItemValues>(result.items).push_back(std::move(*made));
    }

    void Finish() {
        if (roles) result.notes.push_back({0, "the roles of the cast were not imported"});
    }

  private:
    void Note(const std::string& name) {
        if (noted.insert(name).second)
            result.notes.push_back({0, "field \"" + name + "\" was not imported"});
    }

    TextItems& result;
    const ImportOptions* store;
    std::size_t most;
    StoredItems* stored = nullptr;
    std::set<std::string> noted;
    TextItem reused;           // the item stored last, written over by the next
    std::string cast, phrases; // the lists joined, their room kept from item to item
    bool roles = false;
    bool factsRoomMade = false;
    std::size_t index = 0;
};

// A text alone in its element is kept as the element's value, not as a node of its own:
// most of GCstar's elements hold one, and the tree is the greater part of the reading.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

// The collection's items, each <item> under the root parsed alone.
class GcstarElements : public XmlElementReader {
  public:
    explicit GcstarElements(GcstarItems& items) : items(items) {}

    XmlSplit Start(std::string_view, int depth) override {
        return depth == 0 ? XmlSplit::Enter : XmlSplit::Whole;
    }
    bool Entered(const pugi::xml_node& root, int, int line) override {
        // Where it is no collection of films, the rest is still read to its end, as the
        // tree would read it, so that a malformed document is told as such.
        refused = !items.Root(root, line);
        return true;
    }
    bool Element(const pugi::xml_node& element, int, int line) override {
        if (refused || std::string_view(element.name()) != "item") return true;
        items.Item(element, line);
        return !items.Full();
    }
    bool End(int) override { return true; }

  private:
    GcstarItems& items;
    bool refused = false;
};

// At most one item an "<item" in the text. The whole file is looked through before its
// first item is read, so sixteen places are tried at a time: each byte of a block compared
// with '<' and the byte after it with 'i', the rare place where both are found compared
// with the rest of the word.
std::size_t MostItems(std::string_view bytes) {
    using Block = unsigned char __attribute__((vector_size(16)));
    static constexpr std::string_view word = "<item";
    const char* const text = bytes.data();
    std::size_t most = 0;
    std::size_t at = 0;
    for (; at + 16 + word.size() - 1 <= bytes.size(); at += 16) {
        Block opens, second;
        std::memcpy(&opens, text + at, 16);
        std::memcpy(&second, text + at + 1, 16);
        const Block found = (opens == '<') & (second == 'i');
        std::uint64_t halves[2];
        std::memcpy(halves, &found, 16);
        // Each place found is a byte of eight ones.
        for (int half = 0; half < 2; ++half)
            for (std::uint64_t places = halves[half]; places != 0;) {
                const int bit = std::countr_zero(places);
                const std::size_t place =
                    at + 8 * static_cast<std::size_t>(half) + static_cast<std::size_t>(bit / 8);
                if (bytes.substr(place, word.size()) == word) ++most;
                places &= ~(std::uint64_t{0xFF} << bit);
            }
    }
    for (; at + word.size() <= bytes.size(); ++at)
        if (bytes.substr(at, word.size()) == word) ++most;
    return most;
}

// How many items a reading keeps at most, for the room made before the first is read: one
// an "<item" in the text, and never more than the inventory's room and the one item beyond
// it that stops the reading. Where the text is long enough to fill that room at 256 bytes
// an item (GCstar names every field of an item, so writes several times as much), the room
// is taken as the bound without looking the text through: counting a large file costs more
// than the room made for items it may not hold.
std::size_t MostKept(std::string_view bytes, const ImportOptions* store) {
    constexpr std::size_t BytesAnItem = 256;
    if (store && store->room < std::numeric_limits<std::size_t>::max() &&
        bytes.size() / BytesAnItem > store->room)
        return store->room + 1;
    return MostItems(bytes);
}

} // namespace

TextItems ReadGcstarThroughTree(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    pugi::xml_document document;
    std::string made;
    if (!LoadXmlTree(bytes, made, document, result, ParseOptions)) return result;
    LineCounter lines(bytes);
    const pugi::xml_node root = document.document_element();
    GcstarItems items(result, store, MostKept(bytes, store));
    if (!items.Root(root, lines.LineOf(root.offset_debug()))) return result;
    for (const pugi::xml_node& element : root.children("item")) {
        if (items.Full()) break;
        items.Item(element, lines.LineOf(element.offset_debug()));
    }
    items.Finish();
    return result;
}

TextItems ReadGcstar(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    GcstarItems items(result, store, MostKept(bytes, store));
    GcstarElements elements(items);
    XmlSplitter splitter(elements, ParseOptions);
    splitter.Feed(bytes);
    if (!splitter.Finish() && splitter.Fault()) return ReadGcstarThroughTree(bytes, store);
    items.Finish();
    return result;
}
