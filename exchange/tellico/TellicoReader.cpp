#include "exchange/tellico/TellicoReader.h"

#include "exchange/Encodings.h"
#include "exchange/tellico/TellicoFields.h"

#include <algorithm>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>

namespace {

// Tellico's names for its kinds of collection, by number.
std::string CollectionKind(int type) {
    static const std::map<int, const char*> kinds{
        {1, "custom"}, {2, "book"},  {4, "music"}, {5, "bibliography"},
        {6, "comic"},  {7, "wine"},  {8, "coin"},  {9, "stamp"},
        {10, "card"},  {11, "game"}, {12, "file"}, {13, "board game"}};
    const auto found = kinds.find(type);
    return found != kinds.end() ? found->second : "type " + std::to_string(type);
}

// The line of each node, counted once through the text as the entries come in order.
class LineCounter {
  public:
    explicit LineCounter(std::string_view text) : text(text) {}
    int LineOf(std::ptrdiff_t offset) {
        const std::size_t to =
            std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
        if (to < counted) {
            counted = 0;
            line = 1;
        }
        line += static_cast<int>(std::count(text.begin() + counted, text.begin() + to, '\n'));
        counted = to;
        return line;
    }

  private:
    std::string_view text;
    std::size_t counted = 0;
    int line = 1;
};

// The text of an element's own character data, blanks kept.
std::string TextOf(const pugi::xml_node& node) {
    std::string text;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

bool IsElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

// One value of a field: a table row's first column, or the element's text.
std::string ValueOf(const pugi::xml_node& node, bool table, bool& moreColumns) {
    if (!table) return TextOf(node);
    std::string first;
    bool firstSeen = false;
    for (const pugi::xml_node& column : node.children("column")) {
        if (!firstSeen) {
            first = TextOf(column);
            firstSeen = true;
        } else if (!TextOf(column).empty()) {
            moreColumns = true;
        }
    }
    return first;
}

// What the archive holds as tellico.xml, or the reason it cannot be had.
bool ArchiveXml(std::string_view bytes, std::string& xml, std::string& problem) {
    const ZipLibrary* library = LoadZipLibrary();
    if (library == nullptr) {
        problem = NoZipLibrary;
        return false;
    }
    const ZipLibrary& zip = *library;
    zip_error_t error;
    zip.ErrorInit(&error);
    zip_source_t* source = zip.SourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        problem = "cannot read the zip archive";
        return false;
    }
    zip_t* archive = zip.OpenFromSource(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        zip.SourceFree(source);
        problem = std::string("not a zip archive that can be read: ") + zip.ErrorText(&error);
        zip.ErrorFini(&error);
        return false;
    }
    const std::unique_ptr<zip_t, int (*)(zip_t*)> closer(archive, zip.Close);
    const zip_int64_t index = zip.NameLocate(archive, "tellico.xml", 0);
    if (index < 0) {
        problem = "a zip archive without tellico.xml in it, so no Tellico file";
        return false;
    }
    zip_file_t* file = zip.FopenIndex(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        problem = std::string("cannot read tellico.xml in the archive: ") + zip.Strerror(archive);
        return false;
    }
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> fileCloser(file, zip.Fclose);
    xml.clear();
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip.Fread(file, buffer, sizeof buffer);
        if (got < 0) {
            problem = std::string("cannot read tellico.xml in the archive: ") +
                      zip.ErrorText(zip.FileGetError(file));
            return false;
        }
        if (got == 0) break;
        xml.append(buffer, static_cast<std::size_t>(got));
        if (xml.size() > MaxXmlBytes) {
            problem = "tellico.xml in the archive is larger than the items of any inventory can be";
            return false;
        }
    }
    return true;
}

} // namespace

TextItems ReadTellico(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    std::string unpacked;
    if (!bytes.starts_with("PK") && !TextOpening(bytes, 1).starts_with('<')) {
        result.problems.push_back({1, "not a zip archive nor XML, so no Tellico file"});
        return result;
    }
    if (bytes.starts_with("PK")) {
        std::string problem;
        if (!ArchiveXml(bytes, unpacked, problem)) {
            result.problems.push_back({1, problem});
            return result;
        }
        bytes = unpacked;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    LineCounter lines(bytes);
    if (!parsed) {
        result.problems.push_back(
            {lines.LineOf(parsed.offset), std::string("not valid XML: ") + parsed.description()});
        return result;
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "tellico") {
        result.problems.push_back(
            {lines.LineOf(root.offset_debug()), "not a Tellico file: its root element is <" +
                                                    std::string(root.name()) + ">, not <tellico>"});
        return result;
    }
    std::set<std::string> noted;
    const auto note = [&](const std::string& what) {
        if (noted.insert(what).second) result.notes.push_back({0, what});
    };
    StoredItems* stored = store ? &StoreAsRead(result, *store) : nullptr;
    bool anyCollection = false;
    for (const pugi::xml_node& collection : root.children("collection")) {
        if (stored && stored->full) break;
        anyCollection = true;
        const int type = collection.attribute("type").as_int();
        if (type != VideoCollection) {
            result.problems.push_back({lines.LineOf(collection.offset_debug()),
                                       "a Tellico " + CollectionKind(type) +
                                           " collection; only video collections are imported"});
            continue;
        }
        // The titles the file gives its fields, for the notes on those left out.
        std::map<std::string, std::string> titles;
        for (const pugi::xml_node& field : collection.child("fields").children("field"))
            titles[field.attribute("name").value()] = field.attribute("title").value();
        const auto titleOf = [&](const std::string& name) {
            const auto found = titles.find(name);
            return found != titles.end() && !found->second.empty() ? found->second : name;
        };
        for (const pugi::xml_node& entry : collection.children("entry")) {
            if (stored && stored->full) break;
            TextItem item;
            item.line = lines.LineOf(entry.offset_debug());
            std::array<std::vector<std::string>, FieldCount> values;
            for (const pugi::xml_node& child : entry.children()) {
                if (!IsElement(child)) continue;
                const std::string_view name = child.name();
                bool moreColumns = false;
                const TellicoField* mapped = nullptr;
                bool wrapped = false;
                for (const TellicoField& tellico : TellicoFieldTable) {
                    if (name == tellico.name) mapped = &tellico;
                    if (tellico.plural != nullptr && name == tellico.plural) {
                        mapped = &tellico;
                        wrapped = true;
                    }
                }
                if (mapped) {
                    auto& into = values[static_cast<std::size_t>(mapped->field)];
                    const bool table = mapped->type == 8;
                    if (!wrapped)
                        into.push_back(ValueOf(child, table, moreColumns));
                    else
                        for (const pugi::xml_node& one : child.children(mapped->name))
                            into.push_back(ValueOf(one, table, moreColumns));
                } else if (name != "id" && name != "cdate" && name != "mdate" &&
                           !child.first_child().empty()) {
                    // A value Tapolog has no place for (Tellico's book-keeping left aside);
                    // several values are wrapped in the field's name with an s.
                    std::string field(name);
                    if (field.ends_with('s') && titles.count(field.substr(0, field.size() - 1)))
                        field.pop_back();
                    note(titleOf(field) + " (" + field + ") was not imported");
                }
                if (moreColumns) note("the roles of the cast were not imported");
            }
            for (int f = 0; f < FieldCount; ++f) {
                const auto& list = values[static_cast<std::size_t>(f)];
                if (list.empty()) continue;
                std::string joined;
                for (std::size_t i = 0; i < list.size(); ++i)
                    joined.append(i > 0 ? Separator : "").append(list[i]);
                item.values[static_cast<std::size_t>(f)] = std::move(joined);
            }
            if (stored)
                StoreItem(item, store->store, *stored);
            else
                std::get<ItemValues>(result.items).push_back(std::move(item));
        }
    }
    if (!anyCollection)
        result.problems.push_back(
            {lines.LineOf(root.offset_debug()), "a Tellico file without a collection in it"});
    return result;
}
