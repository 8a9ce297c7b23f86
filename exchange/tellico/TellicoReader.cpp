#include "exchange/tellico/TellicoReader.h"

#include "exchange/Encodings.h"
#include "exchange/TextLines.h"
#include "exchange/XmlTree.h"
#include "exchange/XmlElements.h"
#include "exchange/tellico/TellicoFields.h"
#include "exchange/tellico/ZipMember.h"

#include <algorithm>
#include <limits>
#include <array>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>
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

bool IsText(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Appends the text of an element's own character data, blanks kept: the text the parse
// embedded in the element itself where it was parsed so (its first text, where no node
// comes before it), then its text nodes'.
void AppendTextOf(const pugi::xml_node& node, std::string& into) {
    into += node.value();
    for (const pugi::xml_node& child : node.children())
        if (IsText(child)) into += child.value();
}

// Whether the element has any text of its own.
bool HasText(const pugi::xml_node& node) {
    if (*node.value() != 0) return true;
    for (const pugi::xml_node& child : node.children())
        if (IsText(child) && *child.value() != 0) return true;
    return false;
}

// Appends one value of a field: a table row's first column, or the element's text.
void AppendValueOf(const pugi::xml_node& node, bool& moreColumns, std::string& into) {
    // A text embedded alone, as most are where they were parsed so.
    if (!node.first_child()) {
        into += node.value();
        return;
    }
    if (!node.child("column")) return AppendTextOf(node, into);
    bool firstSeen = false;
    for (const pugi::xml_node& column : node.children("column")) {
        if (!firstSeen) {
            AppendTextOf(column, into);
            firstSeen = true;
        } else if (HasText(column)) {
            moreColumns = true;
        }
    }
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
// others' (keywords, then genres), and the episodes of its table. The texts' room is kept
// from entry to entry, and so is that of the item they are handed over in: an entry's
// values make no text of their own.
class EntryValues {
  public:
    // Where the next value for the destination is to be appended: after the separator,
    // where there is a value before it.
    std::string& Add(const Destination& to) {
        if (to.fact != nullptr) {
            std::string& into = facts.*to.fact;
            if (!into.empty()) into.append(Separator);
            return into;
        }
        if (to.episodes) return episodes.emplace_back();
        const auto f = static_cast<std::size_t>(to.field);
        Value& into = to.own ? own[f] : more[f];
        if (into.given) {
            into.text.append(Separator);
        } else {
            into.given = true;
            into.text.clear();
        }
        return into.text;
    }
    // The entry's items: one, or one an episode with the entry's values and the episode's
    // title. An entry of an archive is named by its place and title, its lines being
    // inside the archive. take returns false once no more can be taken.
    template <class Take>
    void Items(TextItem& item, std::size_t entry, bool archived, Take&& take) {
        for (std::size_t f = 0; f < own.size(); ++f) {
            const Value& first = own[f];
            const Value& second = more[f];
            std::optional<std::string>& value = item.values[f];
            if (!first.given && !second.given) {
                value.reset();
                continue;
            }
            std::string& text = value ? *value : value.emplace();
            text.assign(first.given ? first.text : second.text);
            if (first.given && second.given) text.append(Separator).append(second.text);
        }
        if (archived) {
            const auto& title = item.values[static_cast<std::size_t>(Field::ShowTitle)];
            item.place = "entry " + std::to_string(entry) +
                         (title && !title->empty() ? " \"" + *title + "\"" : "");
            item.line = 0;
            item.fieldLines = {};
        }
        if (episodes.empty()) {
            take(item);
        } else {
            for (std::string& episode : episodes) {
                TextItem one = item;
                one.values[static_cast<std::size_t>(Field::EpisodeTitle)] = std::move(episode);
                if (!take(one)) break;
            }
        }
        Clear();
    }
    // The tape's facts the entry gives, for each of its items.
    const TapeFacts& Facts() const { return facts; }

  private:
    // Ready for the next entry, the values' room kept.
    void Clear() {
        if (!facts.Empty()) facts = TapeFacts{};
        for (Value& value : own) value.given = false;
        for (Value& value : more) value.given = false;
        episodes.clear();
    }
    // A field's value, where given; its text's room is kept when it is not.
    struct Value {
        bool given = false;
        std::string text;
    };
    TapeFacts facts;
    std::array<Value, FieldCount> own, more;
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
    // A loan of the borrowers of a collection, or of the file (ofFile): those of the
    // collections are taken first, as the tree of the whole document gives them.
    void Loan(std::string_view entry, std::string_view to, std::string_view since,
              std::string_view due, bool ofFile) {
        if (!entry.empty() && !to.empty())
            (ofFile ? fileLoans : loans)
                .push_back({std::string(entry),
                            {{}, {}, std::string(to), std::string(since), std::string(due)}});
    }
    // A collection begins: where the items are full before it ends, its loans and the
    // file's are not taken, as the reading stops before it would have met them.
    void Collection() { collectionFrom = loans.size(); }
    // Room for as many entries' items as are expected.
    void Expect(std::size_t items) { entries.reserve(items); }
    void Full() {
        loans.resize(collectionFrom);
        fileLoans.clear();
    }
    // Each lent entry's items take their loan beside the other facts of their tape (the
    // first loan of an entry, where the file tells of more).
    void Lend(TextItems& result) {
        if (loans.empty() && fileLoans.empty()) return;
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.id < b.id; });
        std::set<std::string> lent;
        loans.insert(loans.end(), fileLoans.begin(), fileLoans.end());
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
    std::vector<std::pair<std::string, TapeFacts>> loans, fileLoans;
    std::size_t collectionFrom = 0;
};

// The note on the columns of a table left out.
const char* ColumnsNote(const Destination& to) {
    return to.episodes ? "the seasons and numbers of the episodes were not imported"
                       : "the roles of the cast were not imported";
}

constexpr const char* Spoilt =
    "cannot read tellico.xml in the archive: its data does not match its check";
constexpr const char* TooLarge =
    "tellico.xml in the archive is larger than the items of any inventory can be";

// What the archive holds as tellico.xml through libzip, handed to take block by block until
// it returns false; false with the problem where it cannot be had.
template <class Take>
bool InflateWithLibzip(std::string_view bytes, std::string& problem, Take&& take) {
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
    std::vector<char> buffer(1 << 16);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip.Fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            problem = std::string("cannot read tellico.xml in the archive: ") +
                      zip.ErrorText(zip.FileGetError(file));
            return false;
        }
        if (got == 0) return true;
        total += static_cast<zip_uint64_t>(got);
        if (total > MaxXmlBytes) {
            problem = TooLarge;
            return false;
        }
        if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return true;
    }
}

// The same, through zlib alone where the archive has the common form (InflateZipMember), else
// through libzip; where the data is spoilt, libzip tells what is wrong with it.
template <class Take>
bool InflateArchive(std::string_view bytes, std::string& problem, Take&& take) {
    zip_uint64_t total = 0;
    bool tooLarge = false;
    std::uint32_t handed = 0;
    const MemberRead read = InflateZipMember(
        bytes, "tellico.xml",
        [&](std::string_view block) {
            total += block.size();
            tooLarge = total > MaxXmlBytes;
            return !tooLarge && take(block);
        },
        &handed);
    switch (read) {
    case MemberRead::Whole:
        return true;
    case MemberRead::Stopped:
        if (tooLarge) problem = TooLarge;
        return !tooLarge;
    case MemberRead::Failed: {
        // libzip has the last word: where it reads the bytes already handed over (the
        // archive's sizes or check aside), they were read; where it reads others, they cannot
        // be taken back.
        std::string again;
        if (InflateWithLibzip(bytes, problem, [&](std::string_view block) {
                again.append(block);
                return true;
            })) {
            if (again.size() == total && ZipCrc32(again) == handed) return true;
            problem = Spoilt;
        } else if (problem == NoZipLibrary) {
            problem = Spoilt;
        }
        return false;
    }
    case MemberRead::NotTaken:
        break;
    }
    return InflateWithLibzip(bytes, problem, take);
}

// The same, inflated in a thread of its own a few blocks ahead, so that the inflating and
// the reading of the blocks before go on at once; take is called in the caller's thread.
// The thread takes no signals: they stay the caller's.
template <class Take>
bool InflateAlongside(std::string_view bytes, std::string& problem, Take&& take) {
    constexpr std::size_t Ahead = 8;
    std::mutex mutex;
    std::condition_variable ready, room;
    std::deque<std::string> blocks;
    bool done = false, stop = false, inflated = false;
    const auto inflate = [&] {
        bool ok = false;
        try {
            ok = InflateArchive(bytes, problem, [&](std::string_view block) {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return blocks.size() < Ahead || stop; });
                if (stop) return false;
                blocks.emplace_back(block);
                ready.notify_one();
                return true;
            });
        } catch (const std::bad_alloc&) {
            problem = "no memory to read tellico.xml in the archive";
        }
        const std::lock_guard lock(mutex);
        done = true;
        inflated = ok;
        ready.notify_one();
    };
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread inflater(inflate);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    for (;;) {
        std::string block;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return !blocks.empty() || done; });
            if (blocks.empty()) break;
            block = std::move(blocks.front());
            blocks.pop_front();
            // The inflating is woken once half the blocks are taken, not for each one.
            if (blocks.size() == Ahead / 2) room.notify_one();
        }
        if (!take(std::string_view(block))) {
            const std::lock_guard lock(mutex);
            stop = true;
            room.notify_one();
            break;
        }
    }
    inflater.join();
    return inflated;
}

// The entries of a Tellico document as its elements come, from the tree of the whole of it
// or one element at a time, so that both readings give the same items, notes, loans and
// problems. Notes wait for their collection's end, where every field's title is known.
class TellicoItems {
  public:
    TellicoItems(TextItems& result, const ImportOptions* store, bool archived)
        : result(result), store(store), map(store ? &store->columns.names : nullptr),
          archived(archived) {}

    // The root: <tellico>, else the one problem.
    bool Root(const pugi::xml_node& root, int line) {
        rootLine = line;
        if (std::string_view(root.name()) != "tellico") {
            result.problems.push_back({line, "not a Tellico file: its root element is <" +
                                                 std::string(root.name()) + ">, not <tellico>"});
            return false;
        }
        stored = store ? &StoreAsRead(result, *store, most) : nullptr;
        return tellico = true;
    }
    // A collection begins: true where it is a video collection, whose entries are read.
    bool Collection(const pugi::xml_node& collection, int line) {
        anyCollection = true;
        const int type = collection.attribute("type").as_int();
        if (type != VideoCollection) {
            result.problems.push_back({line, "a Tellico " + CollectionKind(type) +
                                                 " collection; only video collections are "
                                                 "imported"});
            return false;
        }
        titles.clear();
        fieldsSeen = false;
        loans.Collection();
        return true;
    }
    // The titles the file gives its fields, for the notes on those left out: of the first
    // <fields> of a collection.
    void Fields(const pugi::xml_node& fields) {
        if (fieldsSeen) return;
        fieldsSeen = true;
        for (const pugi::xml_node& field : fields.children("field"))
            titles[field.attribute("name").value()] = field.attribute("title").value();
    }
    void EndCollection() { ResolveNotes(); }

    // An entry: its start tag (its id), then each of its elements, then its end; false once
    // the items are full.
    void BeginEntry(const pugi::xml_node& entry, int line) {
        // The item's values are each set when the entry ends, their room kept.
        item.line = line;
        item.place.clear();
        item.fieldLines = {};
        entryId = entry.attribute("id").value();
    }
    void EntryChild(const pugi::xml_node& child) {
        // Only elements have names among an entry's nodes (no processing instructions are
        // parsed), and the name is wanted anyway.
        const std::string_view name = child.name();
        if (name.empty()) return;
        bool moreColumns = false;
        const Route& route = RouteOf(name);
        const std::optional<Destination>& to = route.to;
        if (to && !route.wrapped) {
            AppendValueOf(child, moreColumns, values.Add(*to));
        } else if (to) {
            for (const pugi::xml_node& one : child.children(route.singular.c_str()))
                AppendValueOf(one, moreColumns, values.Add(*to));
        } else if (name != "id" && name != "cdate" && name != "mdate" &&
                   (*child.value() != 0 || child.first_child())) {
            // A value Tapolog has no place for (Tellico's book-keeping left aside).
            Note(std::string(name), nullptr);
        }
        if (moreColumns) Note("", ColumnsNote(*to));
    }
    bool EndEntry() {
        values.Items(item, ++entries, archived, [&](TextItem& one) {
            loans.Item(entryId, items, one);
            if (!values.Facts().Empty()) KeepTapeFacts(result, items, one, values.Facts());
            ++items;
            if (!stored) {
                std::get<ItemValues>(result.items).push_back(std::move(one));
                return true;
            }
            StoreItem(one, store->store, *stored);
            return !Full();
        });
        if (!Full()) return true;
        // The rest of the file is not read: there is no room for it.
        ResolveNotes();
        loans.Full();
        return false;
    }
    bool Entry(const pugi::xml_node& entry, int line) {
        BeginEntry(entry, line);
        for (const pugi::xml_node& child : entry.children()) EntryChild(child);
        return EndEntry();
    }

    // The loans of a collection's <borrowers>, or of the file's (ofFile).
    void Borrowers(const pugi::xml_node& borrowers, bool ofFile) {
        for (const pugi::xml_node& borrower : borrowers.children("borrower"))
            for (const pugi::xml_node& loan : borrower.children("loan"))
                loans.Loan(loan.attribute("entryRef").value(), borrower.attribute("name").value(),
                           loan.attribute("loanDate").value(), loan.attribute("dueDate").value(),
                           ofFile);
    }

    bool Full() const { return stored && stored->full; }

    // The document is of that size and begins with the text: where its entries, as many as
    // the text holds for its size, are at least half the room, the records' room is made
    // all at once (StoreAsRead's most) rather than page by page as the records come, and
    // the loans' index of the entries once rather than moved as it grows.
    void Expect(std::uint64_t size, std::string_view opening) {
        if (store == nullptr || store->room >= std::numeric_limits<std::size_t>::max() / 2 ||
            opening.empty())
            return;
        std::size_t entries = 0;
        for (std::size_t at = 0; (at = opening.find("<entry", at)) != std::string_view::npos;
             at += 6)
            ++entries;
        if (static_cast<double>(size) / static_cast<double>(opening.size()) *
                static_cast<double>(entries) >=
            static_cast<double>(store->room) / 2) {
            most = store->room + 1;
            loans.Expect(most);
        }
    }

    // The end of the document: the loans given to their entries' items.
    void Finish() {
        if (!tellico) return;
        ResolveNotes();
        loans.Lend(result);
        if (!anyCollection)
            result.problems.push_back({rootLine, "a Tellico file without a collection in it"});
    }

  private:
    // Where the values of an element of the name go, found once for each of the names an
    // entry's elements have (a few dozen at most are remembered).
    struct Route {
        std::string name;
        std::optional<Destination> to;
        bool wrapped = false;
        std::string singular;
    };
    // The entries of a file mostly have their elements in the same order, so the route
    // after the last one found is tried first.
    const Route& RouteOf(std::string_view name) {
        if (nextRoute < routes.size() && routes[nextRoute].name == name) return routes[nextRoute++];
        for (std::size_t at = 0; at < routes.size(); ++at)
            if (routes[at].name == name) {
                nextRoute = at + 1;
                return routes[at];
            }
        if (routes.size() == 64) routes.pop_back();
        Route& route = routes.emplace_back(Route{std::string(name), {}, false, {}});
        route.to = DestinationOf(name, map, route.wrapped, route.singular);
        nextRoute = routes.size();
        return route;
    }

    void Note(std::string field, const char* fixed) {
        for (const auto& [name, already] : pending)
            if (already == fixed && name == field) return;
        pending.emplace_back(std::move(field), fixed);
    }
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

    TextItems& result;
    const ImportOptions* store;
    const ColumnNames* map;
    bool archived;
    StoredItems* stored = nullptr;
    std::size_t most = std::numeric_limits<std::size_t>::max(); // StoreAsRead's
    int rootLine = 1;
    bool tellico = false; // the root is Tellico's
    bool anyCollection = false, fieldsSeen = false;
    std::map<std::string, std::string> titles;
    std::set<std::string> noted;
    std::vector<std::pair<std::string, const char*>> pending;
    std::size_t entries = 0, items = 0;
    EntryLoans loans;
    std::vector<Route> routes;
    std::size_t nextRoute = 0; // the route tried first for the next element
    // The entry being read.
    TextItem item;
    std::string entryId;
    EntryValues values;
};

// A value of blanks alone is kept as it is (a text beside others has its blanks anyway);
// the blanks that lay the elements out make no nodes.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
// Elements read one at a time keep an element's first text as its value, not as a node of
// its own: most of an entry's elements hold one text alone, and the nodes made are most of
// the parse.
constexpr unsigned ElementOptions = ParseOptions | pugi::parse_embed_pcdata;

// The refusal of a file that declares entities of its own, which no reading of it expands,
// at the line of the first declaration; none where the DOCTYPE's subset declares none.
std::optional<TextProblem> EntitiesRefused(std::string_view subset, int line) {
    const std::optional<std::size_t> at = FirstEntityDeclaration(subset);
    if (!at) return std::nullopt;
    return TextProblem{line + static_cast<int>(CountLineFeeds(subset.substr(0, *at))),
                       "not valid XML: it declares entities of its own, which are not read"};
}

// A Tellico document one element at a time: each entry, <fields> and <borrowers> parsed
// alone; an entry too large for its tree to be held is read element by element.
class TellicoElements : public XmlElementReader {
  public:
    explicit TellicoElements(TellicoItems& items) : items(items) {}

    XmlSplit Start(std::string_view name, int depth) override {
        if (depth == 0 || (depth == 1 && name == "collection")) return XmlSplit::Enter;
        if (depth == 2 && inVideo && name == "entry") return XmlSplit::WholeOrEnter;
        return XmlSplit::Whole;
    }
    bool Entered(const pugi::xml_node& element, int depth, int line) override {
        if (refused) return true;
        if (depth == 0)
            refused = !items.Root(element, line);
        else if (depth == 1)
            inVideo = items.Collection(element, line);
        else
            items.BeginEntry(element, line);
        return true;
    }
    bool Element(const pugi::xml_node& element, int depth, int line) override {
        if (refused) return true;
        const std::string_view name = element.name();
        if (depth == 1 && name == "borrowers") {
            items.Borrowers(element, true);
        } else if (depth == 2 && inVideo) {
            if (name == "entry") return items.Entry(element, line);
            if (name == "fields") items.Fields(element);
            if (name == "borrowers") items.Borrowers(element, false);
        } else if (depth == 3) {
            items.EntryChild(element);
        }
        return true;
    }
    bool End(int depth) override {
        if (refused) return true;
        if (depth == 2) return items.EndEntry();
        if (depth == 1 && inVideo) {
            items.EndCollection();
            inVideo = false;
        }
        return true;
    }
    bool Doctype(std::string_view subset, int line) override {
        refusal = EntitiesRefused(subset, line);
        refused = refused || refusal.has_value();
        return true;
    }

    std::optional<TextProblem> refusal;

  private:
    TellicoItems& items;
    bool refused = false; // the rest is only checked, not read
    bool inVideo = false;
};

// A reading that gave nothing but the problem.
TextItems Refused(TextProblem problem) {
    TextItems result;
    result.problems.push_back(std::move(problem));
    return result;
}

// Whether the bytes are a zip archive, or else XML; false with the problem told when they
// are neither.
bool TellicoBytes(std::string_view bytes, bool& archived, TextItems& result) {
    archived = bytes.starts_with("PK");
    if (!archived && !TextOpening(bytes, 1).starts_with('<')) {
        result.problems.push_back({1, "not a zip archive nor XML, so no Tellico file"});
        return false;
    }
    return true;
}

TextItems TreeOfTellico(std::string_view bytes, const ImportOptions* store, bool archived) {
    TextItems result;
    pugi::xml_document document;
    std::string made;
    if (!LoadXmlTree(bytes, made, document, result, ParseOptions | pugi::parse_doctype))
        return result;
    LineCounter lines(bytes);
    for (const pugi::xml_node& node : document.children())
        if (node.type() == pugi::node_doctype)
            if (const auto refusal =
                    EntitiesRefused(node.value(), lines.LineOf(node.offset_debug())))
                return Refused(*refusal);
    const pugi::xml_node root = document.document_element();
    TellicoItems items(result, store, archived);
    if (!items.Root(root, lines.LineOf(root.offset_debug()))) return result;
    for (const pugi::xml_node& collection : root.children("collection")) {
        if (!items.Collection(collection, lines.LineOf(collection.offset_debug()))) continue;
        // In the document's order, as the reading one element at a time meets them.
        bool full = false;
        for (const pugi::xml_node& child : collection.children()) {
            const std::string_view name = child.name();
            if (name == "fields") {
                items.Fields(child);
            } else if (name == "entry") {
                if ((full = !items.Entry(child, lines.LineOf(child.offset_debug())))) break;
            } else if (name == "borrowers") {
                items.Borrowers(child, false);
            }
        }
        if (full) break;
        items.EndCollection();
    }
    if (!items.Full())
        for (const pugi::xml_node& borrowers : root.children("borrowers"))
            items.Borrowers(borrowers, true);
    items.Finish();
    return result;
}

} // namespace

TextItems ReadTellico(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    bool archived = false;
    if (!TellicoBytes(bytes, archived, result)) return result;
    TellicoItems items(result, store, archived);
    TellicoElements elements(items);
    XmlSplitter splitter(elements, ElementOptions);
    if (archived) {
        // Inflated block by block into the splitter, the XML never held whole.
        std::string problem;
        const std::optional<std::uint64_t> size = ZipMemberSize(bytes, "tellico.xml");
        bool first = true;
        if (!InflateAlongside(bytes, problem, [&](std::string_view block) {
                if (first && size) items.Expect(*size, block);
                first = false;
                return splitter.Feed(block);
            }))
            return Refused({1, problem});
    } else {
        items.Expect(bytes.size(), bytes.substr(0, 1 << 16));
        splitter.Feed(bytes);
    }
    if (!splitter.Finish() && splitter.Fault()) return ReadTellicoThroughTree(bytes, store);
    if (elements.refusal) return Refused(*elements.refusal);
    items.Finish();
    return result;
}

TextItems ReadTellicoThroughTree(std::string_view bytes, const ImportOptions* store) {
    TextItems result;
    bool archived = false;
    if (!TellicoBytes(bytes, archived, result)) return result;
    if (!archived) return TreeOfTellico(bytes, store, false);
    std::string xml, problem;
    if (!InflateArchive(bytes, problem, [&](std::string_view block) {
            xml.append(block);
            return true;
        }))
        return Refused({1, problem});
    return TreeOfTellico(xml, store, true);
}
