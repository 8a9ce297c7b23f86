#include "exchange/tellico/TellicoReader.h"

#include "exchange/Encodings.h"
#include "exchange/TextLines.h"
#include "exchange/XmlTree.h"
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
std::string ValueOf(const pugi::xml_node& node, bool& moreColumns) {
    if (!node.child("column")) return TextOf(node);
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

// Where the values of an entry's element go.
struct Destination {
    Field field;
    bool own = false;      // the field's own Tellico field, whose values come first
    bool episodes = false; // a TV series' episode table: an item each
    // The medium or the location: kept as the tape's facts, not in a record; the tape file
    // takes them where the item has a tape label.
    std::string TapeFacts::*fact = nullptr;
};

// The destination of an element of one value: the map's field for its name first, then
// our own fields' Tellico fields, then genres (key phrases, after the keywords) and the
// episode table; none for an element Tapolog has no place for.
std::optional<Destination> DestinationOf(std::string_view name, const ColumnNames* map) {
    const TellicoField* own = nullptr;
    for (const TellicoField& tellico : TellicoFieldTable)
        if (name == tellico.name) own = &tellico;
    if (map != nullptr)
        if (const std::optional<Field> mapped = map->MappedFieldOf(name))
            return Destination{*mapped, own != nullptr && own->field == *mapped, false};
    if (own != nullptr) return Destination{own->field, true, false};
    if (name == "genre") return Destination{Field::KeyPhrases};
    if (name == "episode") return Destination{Field::EpisodeTitle, false, true};
    if (name == "medium") return Destination{Field::TapeLabel, false, false, &TapeFacts::kind};
    if (name == "location")
        return Destination{Field::TapeLabel, false, false, &TapeFacts::location};
    return std::nullopt;
}

// The destination of an element, and whether it wraps several values of the singular
// name (Tellico's plural is the name with an s: casts, keywords, genres). Of our own
// fields, only those of several values are wrapped: Tellico's subtitles are languages.
std::optional<Destination> DestinationOf(std::string_view name, const ColumnNames* map,
                                         bool& wrapped, std::string& singular) {
    wrapped = false;
    singular = name;
    if (std::optional<Destination> to = DestinationOf(name, map)) return to;
    if (!name.ends_with('s')) return std::nullopt;
    singular.pop_back();
    bool plural =
        name == "genres" || name == "episodes" || (map != nullptr && map->MappedFieldOf(singular));
    for (const TellicoField& tellico : TellicoFieldTable)
        if (tellico.plural != nullptr && name == tellico.plural) plural = true;
    if (!plural) return std::nullopt;
    wrapped = true;
    return DestinationOf(singular, map);
}

// The values of one entry as they come, each field's own Tellico field's before the
// others' (keywords, then genres), and the episodes of its table.
class EntryValues {
  public:
    void Add(const Destination& to, std::string value) {
        if (to.fact != nullptr) {
            std::string& into = facts.*to.fact;
            into.append(into.empty() ? "" : Separator).append(value);
            return;
        }
        if (to.episodes) {
            episodes.push_back(std::move(value));
            return;
        }
        const auto f = static_cast<std::size_t>(to.field);
        std::optional<std::string>& into = to.own ? own[f] : more[f];
        if (into)
            into->append(Separator);
        else
            into.emplace();
        into->append(value);
    }
    // The entry's items: one, or one an episode with the entry's values and the episode's
    // title. An entry of an archive is named by its place and title, its lines being
    // inside the archive. take returns false once no more can be taken.
    template <class Take> void Items(TextItem item, std::size_t entry, bool archived, Take&& take) {
        for (int f = 0; f < FieldCount; ++f) {
            auto& first = own[static_cast<std::size_t>(f)];
            auto& second = more[static_cast<std::size_t>(f)];
            if (first && second) first->append(Separator).append(*second);
            if (first || second)
                item.values[static_cast<std::size_t>(f)] = first ? *first : *second;
        }
        if (archived) {
            const auto& title = item.values[static_cast<std::size_t>(Field::ShowTitle)];
            item.place = "entry " + std::to_string(entry) +
                         (title && !title->empty() ? " \"" + *title + "\"" : "");
            item.line = 0;
            item.fieldLines = {};
        }
        if (episodes.empty()) {
            take(std::move(item));
        } else {
            for (std::string& episode : episodes) {
                TextItem one = item;
                one.values[static_cast<std::size_t>(Field::EpisodeTitle)] = std::move(episode);
                if (!take(std::move(one))) break;
            }
        }
        *this = EntryValues{};
    }
    // The tape's facts the entry gives, for each of its items.
    const TapeFacts& Facts() const { return facts; }

  private:
    TapeFacts facts;
    std::array<std::optional<std::string>, FieldCount> own, more;
    std::vector<std::string> episodes;
};

// The loans a file's <borrowers> tell of, each naming an entry by its id: the borrowers
// come after the entries, so the items of each entry with a tape label are remembered by
// the entry's id until then. A loan returned is no longer in the file.
class EntryLoans {
  public:
    // The index-th item read is one of the entry of this id.
    void Item(std::string_view id, std::size_t index, const TextItem& item) {
        const std::optional<std::string>& label =
            item.values[static_cast<std::size_t>(Field::TapeLabel)];
        if (id.empty() || !label || label->empty()) return;
        if (!entries.empty() && entries.back().id == id && entries.back().last + 1 == index)
            entries.back().last = index;
        else
            entries.push_back({std::string(id), index, index, *label});
    }
    void Loan(std::string_view entry, std::string_view to, std::string_view since,
              std::string_view due) {
        if (!entry.empty() && !to.empty())
            loans.push_back({std::string(entry),
                             {{}, {}, std::string(to), std::string(since), std::string(due)}});
    }
    // Each lent entry's items take their loan beside the other facts of their tape (the
    // first loan of an entry, where the file tells of more).
    void Lend(TextItems& result) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.id < b.id; });
        std::set<std::string> lent;
        for (const auto& [id, loan] : loans) {
            if (!lent.insert(id).second) continue;
            const auto found = std::lower_bound(
                entries.begin(), entries.end(), id,
                [](const Entry& entry, const std::string& key) { return entry.id < key; });
            for (auto at = found; at != entries.end() && at->id == id; ++at)
                for (std::size_t item = at->first; item <= at->last; ++item)
                    Lend(result.tapeFacts, item, at->label, loan);
        }
    }

  private:
    struct Entry {
        std::string id;
        std::size_t first, last; // its items
        std::string label;
    };
    static void Lend(std::vector<ItemTapeFacts>& facts, std::size_t item, const std::string& label,
                     const TapeFacts& loan) {
        auto at = std::lower_bound(
            facts.begin(), facts.end(), item,
            [](const ItemTapeFacts& told, std::size_t index) { return told.item < index; });
        if (at == facts.end() || at->item != item) at = facts.insert(at, {item, label, {}});
        at->facts.loanTo = loan.loanTo;
        at->facts.loanSince = loan.loanSince;
        at->facts.loanDue = loan.loanDue;
    }
    std::vector<Entry> entries;
    std::vector<std::pair<std::string, TapeFacts>> loans;
};

// The note on the columns of a table left out.
const char* ColumnsNote(const Destination& to) {
    return to.episodes ? "the seasons and numbers of the episodes were not imported"
                       : "the roles of the cast were not imported";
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
    TellicoStream(const ExpatLibrary& xml, TextItems& result, const ImportOptions* store,
                  bool archived)
        : xml(xml), parser(xml.ParserCreate(nullptr)), result(result), store(store),
          stored(store ? &StoreAsRead(result, *store) : nullptr),
          map(store ? &store->columns.names : nullptr), archived(archived) {}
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
        loans.Lend(result);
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
        Borrowers,  // the loans, of the file or of a video collection
        Borrower,   // one borrower's loans
    };
    struct Open {
        Role role = Role::Other;
        std::optional<Destination> to; // of a Value, Wrapper or Column
        std::string singular;          // the element of a Wrapper's values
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
            entryId = Attribute(attributes, "id");
        } else if ((Parent() == Role::Root || Parent() == Role::Collection) &&
                   name == "borrowers") {
            element.role = Role::Borrowers;
        } else if (Parent() == Role::Borrowers && name == "borrower") {
            element.role = Role::Borrower;
            borrower = Attribute(attributes, "name");
        } else if (Parent() == Role::Borrower && name == "loan") {
            loans.Loan(Attribute(attributes, "entryRef"), borrower,
                       Attribute(attributes, "loanDate"), Attribute(attributes, "dueDate"));
        } else if (Parent() == Role::Entry) {
            StartEntryChild(name, element);
        } else if (Parent() == Role::Wrapper && name == open.back().singular) {
            element = {Role::Value, open.back().to, {}};
            StartValue(element);
        } else if (Parent() == Role::Value && name == "column") {
            element = {Role::Column, open.back().to, {}};
            text.clear();
        } else if (Parent() == Role::Unknown) {
            unknownHasContent = true;
        }
        open.push_back(element);
    }

    void StartEntryChild(std::string_view name, Open& element) {
        bool wrapped = false;
        element.to = DestinationOf(name, map, wrapped, element.singular);
        if (element.to) element.role = wrapped ? Role::Wrapper : Role::Value;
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
        case Role::Value:
            // Joined as they come, so that countless values cost no more than their text.
            values.Add(*element.to, firstColumn ? *firstColumn : text);
            if (Parent() == Role::Entry && moreColumns) Note("", ColumnsNote(*element.to));
            break;
        case Role::Wrapper:
            if (moreColumns) Note("", ColumnsNote(*element.to));
            break;
        case Role::Unknown:
            if (unknownName != "id" && unknownName != "cdate" && unknownName != "mdate" &&
                unknownHasContent)
                Note(unknownName, nullptr);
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
        values.Items(std::move(item), ++entries, archived, [&](TextItem one) {
            loans.Item(entryId, items, one);
            KeepTapeFacts(result, items++, one, values.Facts());
            if (!stored) {
                std::get<ItemValues>(result.items).push_back(std::move(one));
                return true;
            }
            StoreItem(one, store->store, *stored);
            // The rest of the file is not read: there is no room for it.
            if (stored->full) {
                ResolveNotes();
                Stop();
            }
            return !stored->full;
        });
    }

    // Notes wait for the collection's end, where every field's title is known.
    void Note(const std::string& field, const char* fixed) { pending.push_back({field, fixed}); }
    void ResolveNotes() {
        for (auto& [name, fixed] : pending) {
            std::string message;
            if (fixed != nullptr) {
                message = fixed;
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
    std::vector<std::pair<std::string, const char*>> pending;
    const ColumnNames* map;
    bool archived;
    std::size_t entries = 0;
    std::size_t items = 0;
    // The entry being read.
    TextItem item;
    std::string entryId;
    EntryValues values;
    std::string text;                       // of the value or column being read
    std::optional<std::string> firstColumn; // of the table value being read
    bool moreColumns = false;
    std::string unknownName;
    bool unknownHasContent = false;
    std::string borrower; // whose loans are being read
    EntryLoans loans;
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

TextItems TreeOfTellico(std::string_view bytes, const ImportOptions* store, bool archived) {
    const ColumnNames* map = store ? &store->columns.names : nullptr;
    std::size_t entries = 0, items = 0;
    TextItems result;
    pugi::xml_document document;
    if (!LoadXmlTree(bytes, document, result, pugi::parse_default | pugi::parse_ws_pcdata))
        return result;
    LineCounter lines(bytes);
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
    EntryLoans loans;
    // As the streaming reading, which meets no loan once the items are full.
    const auto lend = [&](const pugi::xml_node& parent) {
        if (stored && stored->full) return;
        for (const pugi::xml_node& borrowers : parent.children("borrowers"))
            for (const pugi::xml_node& borrower : borrowers.children("borrower"))
                for (const pugi::xml_node& loan : borrower.children("loan"))
                    loans.Loan(
                        loan.attribute("entryRef").value(), borrower.attribute("name").value(),
                        loan.attribute("loanDate").value(), loan.attribute("dueDate").value());
    };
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
            EntryValues values;
            for (const pugi::xml_node& child : entry.children()) {
                if (!IsElement(child)) continue;
                const std::string_view name = child.name();
                bool moreColumns = false;
                bool wrapped = false;
                std::string singular;
                const std::optional<Destination> to = DestinationOf(name, map, wrapped, singular);
                if (to && to->fact != nullptr) {
                    values.Add(*to, ValueOf(child, moreColumns));
                } else if (to) {
                    if (!wrapped)
                        values.Add(*to, ValueOf(child, moreColumns));
                    else
                        for (const pugi::xml_node& one : child.children(singular.c_str()))
                            values.Add(*to, ValueOf(one, moreColumns));
                } else if (name != "id" && name != "cdate" && name != "mdate" &&
                           !child.first_child().empty()) {
                    // A value Tapolog has no place for (Tellico's book-keeping left aside);
                    // several values are wrapped in the field's name with an s.
                    std::string field(name);
                    if (field.ends_with('s') && titles.count(field.substr(0, field.size() - 1)))
                        field.pop_back();
                    note(titleOf(field) + " (" + field + ") was not imported");
                }
                if (moreColumns) note(ColumnsNote(*to));
            }
            values.Items(std::move(item), ++entries, archived, [&](TextItem one) {
                loans.Item(entry.attribute("id").value(), items, one);
                KeepTapeFacts(result, items++, one, values.Facts());
                if (!stored) {
                    std::get<ItemValues>(result.items).push_back(std::move(one));
                    return true;
                }
                StoreItem(one, store->store, *stored);
                return !stored->full;
            });
        }
        lend(collection);
    }
    lend(root);
    loans.Lend(result);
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
    if (!xml) return TreeOfTellico(bytes, store, !unpacked.empty());
    TellicoStream stream(*xml, result, store, !unpacked.empty());
    stream.Read(bytes);
    return result;
}

TextItems ReadTellicoThroughTree(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    std::string unpacked;
    if (!TellicoXml(bytes, unpacked, result)) return result;
    return TreeOfTellico(bytes, store, !unpacked.empty());
}
