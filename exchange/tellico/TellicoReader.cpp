#include "exchange/tellico/TellicoReader.h"

#include "exchange/Encodings.h"
#include "exchange/TextLines.h"
#include "exchange/tellico/ExpatLibrary.h"
#include "exchange/tellico/TellicoFields.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>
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

// The entries of a Tellico document read as the parser meets them, so that what is held
// besides the items is the one being read: the same items, notes and problems as the tree
// gives, their lines the lines the elements begin on.
class TellicoStream {
  public:
    TellicoStream(const ExpatLibrary& xml, TextItems& result, const ImportOptions* store)
        : xml(xml), parser(xml.ParserCreate(nullptr)), result(result), store(store),
          stored(store ? &StoreAsRead(result, *store) : nullptr) {}
    ~TellicoStream() {
        if (parser) xml.ParserFree(parser);
    }
    TellicoStream(const TellicoStream&) = delete;
    TellicoStream& operator=(const TellicoStream&) = delete;

    void Read(std::string_view text) {
        if (!parser) {
            result.problems.push_back({1, "no memory for the XML parser"});
            return;
        }
        xml.SetUserData(parser, this);
        xml.SetElementHandler(
            parser,
            [](void* self, const XML_Char* name, const XML_Char** attributes) {
                static_cast<TellicoStream*>(self)->Start(name, attributes);
            },
            [](void* self, const XML_Char*) { static_cast<TellicoStream*>(self)->End(); });
        xml.SetCharacterDataHandler(parser, [](void* self, const XML_Char* text, int length) {
            static_cast<TellicoStream*>(self)->Text(std::string_view(text, length));
        });
        // Entities the file declares are not expanded, as no tree of it expands them.
        xml.SetEntityDeclHandler(parser, [](void* self, const XML_Char*, int, const XML_Char*, int,
                                            const XML_Char*, const XML_Char*, const XML_Char*,
                                            const XML_Char*) {
            static_cast<TellicoStream*>(self)->Refuse(
                "not valid XML: it declares entities of its own, which are not read");
        });
        // In pieces, so that the parser keeps no copy of the whole text.
        constexpr std::size_t Piece = 1 << 16;
        bool parsed = true;
        for (std::size_t at = 0; parsed && !stopped;) {
            const std::size_t count = std::min(Piece, text.size() - at);
            const bool last = at + count == text.size();
            parsed =
                xml.Parse(parser, text.data() + at, static_cast<int>(count), last) == XML_STATUS_OK;
            at += count;
            if (last) break;
        }
        if (refusal) {
            result = TextItems{};
            result.problems.push_back(*refusal);
            return;
        }
        if (!parsed && !stopped) {
            // Malformed text is the one problem, wherever the others were.
            const int line = static_cast<int>(xml.GetCurrentLineNumber(parser));
            result = TextItems{};
            result.problems.push_back(
                {line, std::string("not valid XML: ") + xml.ErrorString(xml.GetErrorCode(parser))});
            return;
        }
        if (inVideo) ResolveNotes();
        if (!anyCollection)
            result.problems.push_back({rootLine, "a Tellico file without a collection in it"});
    }

  private:
    // What an element open at each depth is to the reader.
    enum class Role {
        Other,      // of no interest, nor anything in it
        Root,       // <tellico>
        Collection, // a video collection
        Fields,     // its first <fields>
        Entry,      // an item
        Value,      // an entry's field of one value, or one value inside a wrapper
        Wrapper,    // an entry's field of several values
        Column,     // a column of a table's value
        Unknown,    // an entry's element that names no field of ours
    };
    struct Open {
        Role role = Role::Other;
        const TellicoField* field = nullptr; // of a Value, Wrapper or Column
    };

    int Line() { return static_cast<int>(xml.GetCurrentLineNumber(parser)); }
    Role Parent() const { return open.empty() ? Role::Other : open.back().role; }

    void Refuse(const std::string& message) {
        if (!refusal) refusal = TextProblem{Line(), message};
        Stop();
    }
    void Stop() {
        stopped = true;
        xml.StopParser(parser, XML_FALSE);
    }

    static const char* Attribute(const XML_Char** attributes, std::string_view name) {
        for (const XML_Char** at = attributes; *at; at += 2)
            if (name == at[0]) return at[1];
        return "";
    }

    void Start(std::string_view name, const XML_Char** attributes) {
        Open element;
        const int depth = static_cast<int>(open.size());
        if (depth == 0) {
            rootLine = Line();
            if (name != "tellico") {
                Refuse("not a Tellico file: its root element is <" + std::string(name) +
                       ">, not <tellico>");
            } else {
                element.role = Role::Root;
            }
        } else if (Parent() == Role::Root && name == "collection") {
            anyCollection = true;
            const int type =
                static_cast<int>(std::strtol(Attribute(attributes, "type"), nullptr, 10));
            if (type != VideoCollection) {
                result.problems.push_back({Line(), "a Tellico " + CollectionKind(type) +
                                                       " collection; only video collections "
                                                       "are imported"});
            } else {
                element.role = Role::Collection;
                inVideo = true;
                titles.clear();
                fieldsSeen = false;
            }
        } else if (Parent() == Role::Collection && name == "fields" && !fieldsSeen) {
            fieldsSeen = true;
            element.role = Role::Fields;
        } else if (Parent() == Role::Fields && name == "field") {
            titles[Attribute(attributes, "name")] = Attribute(attributes, "title");
        } else if (Parent() == Role::Collection && name == "entry") {
            element.role = Role::Entry;
            item = TextItem{};
            item.line = Line();
        } else if (Parent() == Role::Entry) {
            StartEntryChild(name, element);
        } else if (Parent() == Role::Wrapper && name == open.back().field->name) {
            element = {Role::Value, open.back().field};
            StartValue(element);
        } else if (Parent() == Role::Value && open.back().field->type == 8 && name == "column") {
            element = {Role::Column, open.back().field};
            text.clear();
        } else if (Parent() == Role::Unknown) {
            unknownHasContent = true;
        }
        open.push_back(element);
    }

    void StartEntryChild(std::string_view name, Open& element) {
        for (const TellicoField& tellico : TellicoFieldTable) {
            if (name == tellico.name) element = {Role::Value, &tellico};
            if (tellico.plural != nullptr && name == tellico.plural)
                element = {Role::Wrapper, &tellico};
        }
        moreColumns = false;
        if (element.role == Role::Value) {
            StartValue(element);
        } else if (element.role != Role::Wrapper) {
            element.role = Role::Unknown;
            unknownName = name;
            unknownHasContent = false;
        }
    }
    void StartValue(const Open&) {
        text.clear();
        firstColumn.reset();
    }

    void Text(std::string_view characters) {
        switch (Parent()) {
        case Role::Value:
        case Role::Column:
            text.append(characters);
            break;
        case Role::Unknown:
            unknownHasContent = true;
            break;
        default:
            break;
        }
    }

    void End() {
        // A parser stopped may still end the element it stopped in.
        if (open.empty() || stopped) return;
        const Open element = open.back();
        open.pop_back();
        switch (element.role) {
        case Role::Column:
            // A table's value is its first column; the others are roles, not taken.
            if (!firstColumn)
                firstColumn = text;
            else if (!text.empty())
                moreColumns = true;
            break;
        case Role::Value: {
            const bool table = element.field->type == 8;
            // Joined as they come, so that countless values cost no more than their text.
            std::optional<std::string>& joined =
                item.values[static_cast<std::size_t>(element.field->field)];
            if (joined)
                joined->append(Separator);
            else
                joined.emplace();
            joined->append(table ? firstColumn.value_or("") : text);
            if (Parent() == Role::Entry && moreColumns) Note("", true);
            break;
        }
        case Role::Wrapper:
            if (moreColumns) Note("", true);
            break;
        case Role::Unknown:
            if (unknownName != "id" && unknownName != "cdate" && unknownName != "mdate" &&
                unknownHasContent)
                Note(unknownName, false);
            break;
        case Role::Entry:
            TakeEntry();
            break;
        case Role::Collection:
            ResolveNotes();
            inVideo = false;
            break;
        default:
            break;
        }
    }

    void TakeEntry() {
        if (!stored) {
            std::get<ItemValues>(result.items).push_back(std::move(item));
            return;
        }
        StoreItem(item, store->store, *stored);
        // The rest of the file is not read: there is no room for it.
        if (stored->full) {
            ResolveNotes();
            Stop();
        }
    }

    // Notes wait for the collection's end, where every field's title is known.
    void Note(const std::string& field, bool roles) { pending.push_back({field, roles}); }
    void ResolveNotes() {
        for (auto& [name, roles] : pending) {
            std::string message;
            if (roles) {
                message = "the roles of the cast were not imported";
            } else {
                // Several values are wrapped in the field's name with an s.
                std::string field = name;
                if (field.ends_with('s') && titles.count(field.substr(0, field.size() - 1)))
                    field.pop_back();
                const auto found = titles.find(field);
                const std::string title =
                    found != titles.end() && !found->second.empty() ? found->second : field;
                message = title + " (" + field + ") was not imported";
            }
            if (noted.insert(message).second) result.notes.push_back({0, message});
        }
        pending.clear();
    }

    const ExpatLibrary& xml;
    XML_Parser parser;
    TextItems& result;
    const ImportOptions* store;
    StoredItems* stored;
    std::vector<Open> open;
    bool stopped = false;
    std::optional<TextProblem> refusal;
    int rootLine = 1;
    bool anyCollection = false, inVideo = false, fieldsSeen = false;
    std::map<std::string, std::string> titles;
    std::set<std::string> noted;
    std::vector<std::pair<std::string, bool>> pending;
    // The entry being read.
    TextItem item;
    std::string text;                       // of the value or column being read
    std::optional<std::string> firstColumn; // of the table value being read
    bool moreColumns = false;
    std::string unknownName;
    bool unknownHasContent = false;
};

// The document's XML, unpacked from its archive where it is one; false with the problem
// told when there is none.
bool TellicoXml(std::string_view& bytes, std::string& unpacked, TextItems& result) {
    if (!bytes.starts_with("PK") && !TextOpening(bytes, 1).starts_with('<')) {
        result.problems.push_back({1, "not a zip archive nor XML, so no Tellico file"});
        return false;
    }
    if (bytes.starts_with("PK")) {
        std::string problem;
        if (!ArchiveXml(bytes, unpacked, problem)) {
            result.problems.push_back({1, problem});
            return false;
        }
        bytes = unpacked;
    }
    return true;
}

TextItems TreeOfTellico(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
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

} // namespace

TextItems ReadTellico(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    std::string unpacked;
    if (!TellicoXml(bytes, unpacked, result)) return result;
    const ExpatLibrary* xml = LoadExpatLibrary();
    if (!xml) return TreeOfTellico(bytes, store);
    TellicoStream stream(*xml, result, store);
    stream.Read(bytes);
    return result;
}

TextItems ReadTellicoThroughTree(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    std::string unpacked;
    if (!TellicoXml(bytes, unpacked, result)) return result;
    return TreeOfTellico(bytes, store);
}
