#include "exchange/gcstar/GcstarReader.h"

#include "exchange/XmlTree.h"

#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

// What GCstar writes where nothing is set, and what it keeps for itself.
bool Unset(std::string_view value) {
    return value.empty() || value == "0" || value == "none";
}
bool BookKeeping(std::string_view name) {
    for (const std::string_view own : {"id", "gcsautoid", "added", "borrowings", "image", "backpic",
                                       "lendDate", "borrower", "place", "format"})
        if (name == own) return true;
    return false;
}

// A value given as an attribute or, in older files, as an element of that name.
std::string ValueOf(const pugi::xml_node& item, const char* name) {
    if (const pugi::xml_attribute attribute = item.attribute(name)) return attribute.value();
    return item.child(name).text().get();
}

// The values of a list (<line><col>first</col><col>...</col></line> a value), or of a text
// separated by commas; roles is set where a second column or a part in parentheses (the
// actor's role) was left out.
std::vector<std::string> ListOf(const pugi::xml_node& item, const char* name, bool& roles) {
    std::vector<std::string> values;
    const pugi::xml_node element = item.child(name);
    if (element.child("line")) {
        for (const pugi::xml_node& line : element.children("line")) {
            pugi::xml_node column = line.child("col");
            if (!*column.text().get()) continue;
            values.push_back(column.text().get());
            if (*column.next_sibling("col").text().get()) roles = true;
        }
        return values;
    }
    const std::string text = ValueOf(item, name);
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        std::string value = text.substr(at, end - at);
        if (const std::size_t open = value.find('('); open != std::string::npos) {
            value.erase(open);
            roles = true;
        }
        const std::size_t first = value.find_first_not_of(' ');
        const std::size_t last = value.find_last_not_of(' ');
        if (first != std::string::npos) values.push_back(value.substr(first, last - first + 1));
        at = end + 1;
    }
    return values;
}

std::string Joined(const std::vector<std::string>& values) {
    std::string joined;
    for (const std::string& value : values) joined.append(joined.empty() ? "" : "; ").append(value);
    return joined;
}

// The year of a date as GCstar writes it (01/02/1999, 1999-02-01, 1999), or the date as it
// is where it holds no year.
std::string YearOf(const std::string& date) {
    for (std::size_t i = 0; i + 4 <= date.size(); ++i) {
        std::size_t digits = 0;
        while (i + digits < date.size() && date[i + digits] >= '0' && date[i + digits] <= '9')
            ++digits;
        if (digits == 4) return date.substr(i, 4);
        i += digits;
    }
    return date;
}

void Set(TextItem& item, Field field, std::string value) {
    if (!value.empty()) item.values[static_cast<std::size_t>(field)] = std::move(value);
}

} // namespace

bool LooksLikeGcstar(std::string_view opening) {
    const std::size_t at = opening.find("<collection");
    return at != std::string_view::npos &&
           opening.substr(at, 200).find("type=\"GC") != std::string_view::npos;
}

TextItems ReadGcstar(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    pugi::xml_document document;
    // A text alone in its element is kept as the element's value, not as a node of its own:
    // most of GCstar's elements hold one, and the tree is the greater part of the reading.
    if (!LoadXmlTree(bytes, document, result, pugi::parse_default | pugi::parse_embed_pcdata))
        return result;
    LineCounter lines(bytes);
    const pugi::xml_node root = document.document_element();
    const std::string type = root.attribute("type").value();
    if (std::string_view(root.name()) != "collection" || !type.starts_with("GC")) {
        result.problems.push_back(
            {lines.LineOf(root.offset_debug()),
             "not a GCstar collection: its root element is <" + std::string(root.name()) + ">"});
        return result;
    }
    if (type != "GCfilms") {
        result.problems.push_back(
            {lines.LineOf(root.offset_debug()),
             "a GCstar " + type + " collection; only collections of films (GCfilms) are imported"});
        return result;
    }
    StoredItems* stored = store ? &StoreAsRead(result, *store) : nullptr;
    std::set<std::string> noted;
    bool roles = false;
    const auto note = [&](const std::string& name) {
        if (noted.insert(name).second)
            result.notes.push_back({0, "field \"" + name + "\" was not imported"});
    };
    std::size_t index = 0;
    for (const pugi::xml_node& element : root.children("item")) {
        if (stored && stored->full) break;
        TextItem item;
        item.line = lines.LineOf(element.offset_debug());
        const std::string serie = ValueOf(element, "serie");
        Set(item, serie.empty() ? Field::ShowTitle : Field::EpisodeTitle,
            ValueOf(element, "title"));
        Set(item, Field::ShowTitle, serie);
        Set(item, Field::DateYear, YearOf(ValueOf(element, "date")));
        Set(item, Field::Starring, Joined(ListOf(element, "actors", roles)));
        Set(item, Field::LengthMin, ValueOf(element, "time"));
        bool unused = false;
        std::vector<std::string> phrases = ListOf(element, "genre", unused);
        for (std::string& tag : ListOf(element, "tags", unused)) phrases.push_back(std::move(tag));
        Set(item, Field::KeyPhrases, Joined(phrases));
        Set(item, Field::Comments, ValueOf(element, "comment"));
        // The rest, attributes and elements alike, is named once where it holds a value.
        static const std::set<std::string_view> taken{"serie", "title", "date", "actors",
                                                      "time",  "genre", "tags", "comment"};
        for (const pugi::xml_attribute& attribute : element.attributes())
            if (!taken.count(attribute.name()) && !BookKeeping(attribute.name()) &&
                !Unset(attribute.value()))
                note(attribute.name());
        for (const pugi::xml_node& child : element.children())
            if (child.type() == pugi::node_element && !taken.count(child.name()) &&
                !BookKeeping(child.name()) &&
                (*child.value() ? !Unset(child.value()) : bool(child.first_child())))
                note(child.name());
        TapeFacts facts{ValueOf(element, "format"), ValueOf(element, "place"), {}, {}, {}};
        if (const std::string borrower = ValueOf(element, "borrower"); !Unset(borrower)) {
            facts.loanTo = borrower;
            facts.loanSince = ValueOf(element, "lendDate");
        }
        KeepTapeFacts(result, index++, item, std::move(facts));
        if (stored)
            StoreItem(item, store->store, *stored);
        else
            std::get<ItemValues>(result.items).push_back(std::move(item));
    }
    if (roles) result.notes.push_back({0, "the roles of the cast were not imported"});
    return result;
}
