#include "exchange/clz/ClzReader.h"

#include "exchange/XmlElements.h"
#include "exchange/XmlTree.h"

#include <functional>
#include <optional>

#include <pugixml.hpp>
#include <set>
#include <string>

namespace {

// A value as CLZ writes it: the element's text, or that of its <displayname> where it
// names a thing of the database (a genre, a person, a format).
std::string DisplayOf(const pugi::xml_node& node) {
    if (const pugi::xml_node name = node.child("displayname")) return name.text().get();
    return node.text().get();
}

// The names in a list of things (<genres><genre>...), or of people (<cast><star><person>).
std::string NamesOf(const pugi::xml_node& list, bool& characters) {
    std::string joined;
    for (const pugi::xml_node& entry : list.children()) {
        if (entry.type() != pugi::node_element) continue;
        const pugi::xml_node person = entry.child("person");
        const std::string name = DisplayOf(person ? person : entry);
        if (*entry.child("character").text().get()) characters = true;
        if (!name.empty()) joined.append(joined.empty() ? "" : "; ").append(name);
    }
    return joined;
}

// The year of a release date (<releasedate><year>), or of a year given alone.
std::string YearOf(const pugi::xml_node& movie) {
    if (const pugi::xml_node year = movie.child("releasedate").child("year"))
        return DisplayOf(year);
    return DisplayOf(movie.child("year"));
}

std::string RuntimeOf(const pugi::xml_node& node) {
    const std::string minutes = node.child("runtimeminutes").text().get();
    return minutes.empty() ? DisplayOf(node.child("runtime")) : minutes;
}

// The elements of a movie that are read, and those CLZ keeps for itself.
const std::set<std::string_view> Taken{
    "title", "releasedate",  "year",      "runtime",    "runtimeminutes", "cast",      "genres",
    "tags",  "notes",        "format",    "location",   "discs",          "id",        "index",
    "uid",   "lastmodified", "dateadded", "coverfront", "coverback",      "titlesort", "links"};

// The line a node of the document begins on.
using LineOfNode = std::function<int(const pugi::xml_node&)>;

// The items of the movies as they come, from the tree of the whole document or one movie at
// a time.
class ClzItems {
  public:
    ClzItems(LineOfNode lines, TextItems& result, const ImportOptions* store)
        : lines(std::move(lines)), result(result), store(store),
          stored(store ? &StoreAsRead(result, *store) : nullptr) {}

    bool Full() const { return stored && stored->full; }

    void Movie(const pugi::xml_node& movie) {
        TextItem item;
        item.line = lines(movie);
        Set(item, Field::ShowTitle, movie.child("title").text().get());
        Set(item, Field::DateYear, YearOf(movie));
        Set(item, Field::Starring, NamesOf(movie.child("cast"), characters));
        Set(item, Field::LengthMin, RuntimeOf(movie));
        bool none = false;
        std::string phrases = NamesOf(movie.child("genres"), none);
        const std::string tags = NamesOf(movie.child("tags"), none);
        if (!tags.empty()) phrases.append(phrases.empty() ? "" : "; ").append(tags);
        Set(item, Field::KeyPhrases, phrases);
        Set(item, Field::Comments, movie.child("notes").text().get());
        const TapeFacts facts{
            DisplayOf(movie.child("format")), DisplayOf(movie.child("location")), {}, {}, {}};
        for (const pugi::xml_node& child : movie.children())
            if (child.type() == pugi::node_element && !Taken.count(child.name()) &&
                (child.first_child() || child.first_attribute()))
                Note(child.name());
        bool episodes = false;
        for (const pugi::xml_node& disc : movie.child("discs").children("disc"))
            for (const pugi::xml_node& episode : disc.child("episodes").children("episode")) {
                if (Full()) return;
                episodes = true;
                Take(Episode(item, episode), facts);
            }
        if (!episodes) Take(std::move(item), facts);
    }

  private:
    // An episode of a series: the series' values, with the episode's own in their place.
    TextItem Episode(const TextItem& series, const pugi::xml_node& episode) {
        TextItem item = series;
        item.line = lines(episode);
        Set(item, Field::EpisodeTitle, episode.child("title").text().get());
        Set(item, Field::Starring, NamesOf(episode.child("cast"), characters));
        Set(item, Field::LengthMin, RuntimeOf(episode));
        return item;
    }
    void Take(TextItem item, const TapeFacts& facts) {
        KeepTapeFacts(result, index++, item, facts);
        if (stored)
            StoreItem(item, store->store, *stored);
        else
            std::get<ItemValues>(result.items).push_back(std::move(item));
    }
    static void Set(TextItem& item, Field field, std::string value) {
        if (!value.empty()) item.values[static_cast<std::size_t>(field)] = std::move(value);
    }
    void Note(const std::string& name) {
        if (noted.insert(name).second)
            result.notes.push_back({0, "field \"" + name + "\" was not imported"});
    }

  public:
    bool characters = false; // a character of the cast was left out

  private:
    LineOfNode lines;
    TextItems& result;
    const ImportOptions* store;
    StoredItems* stored;
    std::set<std::string> noted;
    std::size_t index = 0;
};

} // namespace

bool LooksLikeClz(std::string_view opening) {
    return opening.find("<movieinfo") != std::string_view::npos;
}

namespace {

// The root: CLZ Movies' export, else the one problem.
bool ClzRoot(const pugi::xml_node& root, int line, TextItems& result) {
    if (std::string_view(root.name()) == "movieinfo") return true;
    result.problems.push_back({line, "not CLZ Movies' export: its root element is <" +
                                         std::string(root.name()) + ">, not <movieinfo>"});
    return false;
}

void NoteCharacters(const ClzItems& items, TextItems& result) {
    if (items.characters)
        result.notes.push_back({0, "the characters of the cast were not imported"});
}

// The movies of the first <movielist>, each parsed alone.
class ClzElements : public XmlElementReader {
  public:
    ClzElements(TextItems& result, const ImportOptions* store) : result(result), store(store) {}

    XmlSplit Start(std::string_view name, int depth) override {
        return depth == 0 || (depth == 1 && name == "movielist") ? XmlSplit::Enter
                                                                 : XmlSplit::Whole;
    }
    bool Entered(const pugi::xml_node& element, int depth, int line) override {
        if (depth == 0) {
            // Where it is no export of CLZ Movies, the rest is still read to its end, as
            // the tree would read it, so that a malformed document is told as such.
            if (ClzRoot(element, line, result))
                items.emplace([this](const pugi::xml_node& node) { return splitter->LineOf(node); },
                              result, store);
        } else {
            inList = !listSeen;
            listSeen = true;
        }
        return true;
    }
    bool Element(const pugi::xml_node& element, int depth, int) override {
        if (!items || !inList || depth != 2 || std::string_view(element.name()) != "movie")
            return true;
        items->Movie(element);
        return !items->Full();
    }
    bool End(int depth) override {
        if (depth == 1) inList = false;
        return true;
    }

    XmlSplitter* splitter = nullptr;
    std::optional<ClzItems> items;

  private:
    TextItems& result;
    const ImportOptions* store;
    bool inList = false, listSeen = false;
};

} // namespace

TextItems ReadClzThroughTree(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    pugi::xml_document document;
    std::string made;
    if (!LoadXmlTree(bytes, made, document, result)) return result;
    LineCounter lines(bytes);
    const pugi::xml_node root = document.document_element();
    if (!ClzRoot(root, lines.LineOf(root.offset_debug()), result)) return result;
    ClzItems items([&](const pugi::xml_node& node) { return lines.LineOf(node.offset_debug()); },
                   result, store);
    for (const pugi::xml_node& movie : root.child("movielist").children("movie")) {
        if (items.Full()) break;
        items.Movie(movie);
    }
    NoteCharacters(items, result);
    return result;
}

TextItems ReadClz(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    ClzElements elements(result, store);
    XmlSplitter splitter(elements, pugi::parse_default);
    elements.splitter = &splitter;
    splitter.Feed(bytes);
    if (!splitter.Finish() && splitter.Fault()) return ReadClzThroughTree(bytes, store);
    if (elements.items) NoteCharacters(*elements.items, result);
    return result;
}
