#include "exchange/XmlElements.h"

#include "exchange/TextLines.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name may begin with a letter, '_', ':' or any character beyond ASCII.
bool BeginsName(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

constexpr std::size_t Incomplete = std::string_view::npos;

// Where the text at at begins with the word: 1 yes, 0 no, -1 not yet known (the text ends
// before it could tell, and more may come).
int Begins(std::string_view text, std::size_t at, std::string_view word, bool last) {
    const std::string_view rest = text.substr(at, word.size());
    if (rest.size() < word.size() && word.starts_with(rest)) return last ? 0 : -1;
    return rest == word ? 1 : 0;
}

// The offset just past the word found from at, or Incomplete.
std::size_t After(std::string_view text, std::size_t at, std::string_view word) {
    const std::size_t found = text.find(word, at);
    return found == std::string_view::npos ? Incomplete : found + word.size();
}

// The offset of the '>' closing the tag (or markup declaration) whose name begins at from,
// values in quotes being passed over whole; Incomplete, or fault where a '<' stands in it.
std::size_t TagEnd(std::string_view text, std::size_t from, bool& fault) {
    for (std::size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '>') return at;
        if (c == '<') {
            fault = true;
            return Incomplete;
        }
        if (c == '"' || c == '\'') {
            const std::size_t close = text.find(c, at + 1);
            if (close == std::string_view::npos) return Incomplete;
            at = close;
        }
    }
    return Incomplete;
}

// How the search for an element's end came out.
struct ElementEnd {
    enum { Found, More, Fault } outcome;
    std::size_t end = 0; // just past the end tag, when found
};

// The end of the element whose start tag ends just before from: its end tag found by
// counting the start and end tags inside, comments, CDATA and processing instructions
// passed over. What is inside is pugixml's to check; what cannot stand inside an element
// is a fault.
ElementEnd FindElementEnd(std::string_view text, std::size_t from, bool last) {
    int depth = 1;
    std::size_t at = from;
    for (;;) {
        const void* found = std::memchr(text.data() + at, '<', text.size() - at);
        if (found == nullptr) return {ElementEnd::More};
        at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (at + 1 >= text.size()) return {ElementEnd::More};
        std::size_t next = Incomplete;
        switch (text[at + 1]) {
        case '!': {
            const int comment = Begins(text, at, "<!--", last);
            const int cdata = Begins(text, at, "<![CDATA[", last);
            if (comment < 0 || cdata < 0) return {ElementEnd::More};
            if (comment == 0 && cdata == 0) return {ElementEnd::Fault};
            next = comment ? After(text, at + 4, "-->") : After(text, at + 9, "]]>");
            break;
        }
        case '?':
            next = After(text, at + 2, "?>");
            break;
        case '/':
            next = After(text, at + 2, ">");
            if (next != Incomplete && --depth == 0) return {ElementEnd::Found, next};
            break;
        default: {
            bool fault = false;
            const std::size_t close = TagEnd(text, at + 1, fault);
            if (fault) return {ElementEnd::Fault};
            if (close != Incomplete) {
                if (text[close - 1] != '/') ++depth;
                next = close + 1;
            }
            break;
        }
        }
        if (next == Incomplete) return {ElementEnd::More};
        at = next;
    }
}

} // namespace

bool DeclaresLatin1(std::string_view text) {
    if (!text.starts_with("<?xm")) return false;
    const std::size_t end = After(text, 2, "?>");
    if (end == Incomplete) return false;
    const std::string_view declaration = text.substr(0, end);
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return false;
    std::size_t at = name + 8;
    while (at < declaration.size() && IsBlank(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return false;
    ++at;
    while (at < declaration.size() && IsBlank(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return false;
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return false;
    std::string value(declaration.substr(at + 1, close - at - 1));
    std::transform(value.begin(), value.end(), value.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return value == "iso-8859-1" || value == "latin1";
}

std::optional<std::size_t> FirstEntityDeclaration(std::string_view subset) {
    for (std::size_t at = 0; at < subset.size(); ++at) {
        if (subset.substr(at, 4) == "<!--") {
            const std::size_t end = After(subset, at + 4, "-->");
            if (end == Incomplete) return std::nullopt;
            at = end - 1;
        } else if (subset.substr(at, 2) == "<?") {
            const std::size_t end = After(subset, at + 2, "?>");
            if (end == Incomplete) return std::nullopt;
            at = end - 1;
        } else if (subset.substr(at, 2) == "<!") {
            if (subset.substr(at, 8) == "<!ENTITY") return at;
            bool fault = false;
            const std::size_t end = TagEnd(subset, at + 2, fault);
            if (end == Incomplete) return std::nullopt;
            at = end;
        }
    }
    return std::nullopt;
}

XmlSplitter::XmlSplitter(XmlElementReader& reader, unsigned options)
    : reader(reader), options(options) {}

bool XmlSplitter::Feed(std::string_view block) {
    if (state != State::Reading) return false;
    // pugixml takes a NUL for the end of its text, wherever it stands: what follows is the
    // tree's to judge.
    if (std::memchr(block.data(), 0, block.size()) != nullptr) return Refuse(), false;
    if (kept.empty()) return Scan(block, false);
    kept.append(block);
    // Looked at again only once it has doubled, so that a long element is not searched
    // through for every block.
    if (kept.size() < lookAgainAt) return true;
    return Scan(kept, false);
}

bool XmlSplitter::Finish() {
    if (state == State::Reading) Scan(kept, true);
    return state == State::Done;
}

bool XmlSplitter::Scan(std::string_view text, bool last) {
    std::size_t at = 0;
    for (;;) {
        const Step step = Next(text, at, last);
        if (step == Step::Stop) return false;
        if (step == Step::Done) {
            if (at < text.size()) continue;
            if (!last) {
                // The lines of the text let go are counted before it goes.
                LineAt(text, text.size());
                keptFrom += text.size();
                kept.clear();
                return true;
            }
            if (!rootSeen || !open.empty()) return Refuse(), false;
            state = State::Done;
            return true;
        }
        // More: the rest is kept for the next block.
        if (last) return Refuse(), false;
        LineAt(text, at);
        keptFrom += at;
        if (text.data() == kept.data())
            kept.erase(0, at);
        else
            kept.assign(text.substr(at));
        lookAgainAt = 2 * kept.size();
        return true;
    }
}

XmlSplitter::Step XmlSplitter::Next(std::string_view text, std::size_t& at, bool last) {
    if (!begun) return Prolog(text, at, last);
    if (at >= text.size()) return Step::Done;
    if (text[at] == '<') return Markup(text, at, last);
    const void* found = std::memchr(text.data() + at, '<', text.size() - at);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
              : text.size();
    // Outside the root only blanks may stand.
    if (open.empty() && !std::all_of(text.begin() + at, text.begin() + end, IsBlank))
        return Refuse();
    at = end;
    return Step::Done;
}

// The opening: a UTF-8 byte-order mark passed over, the encoding of the declaration. Text
// in 16 or 32 bits is left to the tree.
XmlSplitter::Step XmlSplitter::Prolog(std::string_view text, std::size_t& at, bool last) {
    if (text.size() < 4 && !last) return Step::More;
    const std::string_view opening = text.substr(0, 4);
    if (opening.starts_with("\xEF\xBB\xBF")) {
        at = 3;
    } else if (opening.size() >= 2 &&
               (opening[0] == 0 || opening[1] == 0 || opening.starts_with("\xFE\xFF") ||
                opening.starts_with("\xFF\xFE"))) {
        return Refuse();
    } else if (opening == "<?xm") {
        const std::size_t end = After(text, 2, "?>");
        if (end == Incomplete) return last ? Refuse() : Step::More;
        if (DeclaresLatin1(text.substr(0, end))) encoding = pugi::encoding_latin1;
    }
    begun = true;
    return Step::Done;
}

XmlSplitter::Step XmlSplitter::Markup(std::string_view text, std::size_t& at, bool last) {
    if (at + 1 >= text.size()) return last ? Refuse() : Step::More;
    std::size_t end = Incomplete;
    switch (text[at + 1]) {
    case '!': {
        const int comment = Begins(text, at, "<!--", last);
        const int cdata = Begins(text, at, "<![CDATA[", last);
        const int doctype = Begins(text, at, "<!DOCTYPE", last);
        if (comment < 0 || cdata < 0 || doctype < 0) return Step::More;
        if (doctype) return Doctype(text, at, last);
        if (comment)
            end = After(text, at + 4, "-->");
        else if (cdata && !open.empty())
            end = After(text, at + 9, "]]>");
        else
            return Refuse();
        break;
    }
    case '?':
        if (at + 2 >= text.size()) return last ? Refuse() : Step::More;
        if (!BeginsName(text[at + 2])) return Refuse();
        end = After(text, at + 2, "?>");
        break;
    case '/':
        return EndTag(text, at, last);
    default:
        return StartTag(text, at, last);
    }
    if (end == Incomplete) return last ? Refuse() : Step::More;
    at = end;
    return Step::Done;
}

XmlSplitter::Step XmlSplitter::EndTag(std::string_view text, std::size_t& at, bool last) {
    const std::size_t close = text.find('>', at + 2);
    if (close == std::string_view::npos) return last ? Refuse() : Step::More;
    std::string_view name = text.substr(at + 2, close - at - 2);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    if (open.empty() || name != open.back()) return Refuse();
    open.pop_back();
    at = close + 1;
    if (!reader.End(static_cast<int>(open.size()))) {
        state = State::Stopped;
        return Step::Stop;
    }
    return Step::Done;
}

XmlSplitter::Step XmlSplitter::StartTag(std::string_view text, std::size_t& at, bool last) {
    if (!BeginsName(text[at + 1]) || (open.empty() && rootSeen)) return Refuse();
    bool fault = false;
    const std::size_t close = TagEnd(text, at + 1, fault);
    if (fault) return Refuse();
    if (close == Incomplete) return last ? Refuse() : Step::More;
    const bool empty = text[close - 1] == '/';
    std::size_t nameEnd = at + 1;
    while (nameEnd < close && !IsBlank(text[nameEnd]) && text[nameEnd] != '/') ++nameEnd;
    const std::string_view name = text.substr(at + 1, nameEnd - at - 1);
    const int depth = static_cast<int>(open.size());
    XmlSplit split = reader.Start(name, depth);
    if (split != XmlSplit::Enter && depth > 0 && encoding == pugi::encoding_utf8 &&
        keptFrom + at >= unbatchedTo) {
        const Step step = Batch(text, at, name, depth);
        if (step != Step::More) return step;
    }
    std::size_t end = close + 1;
    if (split != XmlSplit::Enter && !empty) {
        const ElementEnd found = FindElementEnd(text, close + 1, last);
        if (found.outcome == ElementEnd::Fault) return Refuse();
        const std::size_t length =
            found.outcome == ElementEnd::Found ? found.end - at : text.size() - at;
        if (split == XmlSplit::WholeOrEnter && length > WholeLimit) {
            split = XmlSplit::Enter;
        } else if (found.outcome == ElementEnd::More) {
            return last ? Refuse() : Step::More;
        } else {
            end = found.end;
        }
    }
    const int line = LineAt(text, at);
    rootSeen = true;
    bool going = true;
    if (split == XmlSplit::Enter) {
        if (!TakeEntered(text.substr(at, close + 1 - at), line)) return Refuse();
        going = reader.Entered(document.document_element(), depth, line);
        if (going && empty) {
            going = reader.End(depth);
        } else if (going) {
            open.emplace_back(name);
        }
    } else {
        if (!TakeWhole(text.substr(at, end - at), line)) return Refuse();
        going = reader.Element(document.document_element(), depth, line);
    }
    at = end;
    if (!going) {
        state = State::Stopped;
        return Step::Stop;
    }
    return Step::Done;
}

// A run of the siblings from at taken at once: pugixml parses the text up to the last end
// tag of the first one's name as a fragment, and where it finds it sound, that end tag was
// one of a sibling and the elements of the fragment are the siblings; else (an end tag in a
// comment, a value or a deeper element) they are found one at a time. More where no run was
// taken.
XmlSplitter::Step XmlSplitter::Batch(std::string_view text, std::size_t& at, std::string_view name,
                                     int depth) {
    const std::size_t window = std::min(text.size(), at + BatchBytes);
    std::size_t cut = Incomplete;
    for (std::size_t p = window; p > at + 1;) {
        const void* found = memrchr(text.data() + at + 1, '<', p - at - 1);
        if (found == nullptr) break;
        p = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (text.substr(p + 1, 1) == "/" && text.substr(p + 2, name.size()) == name &&
            text.substr(p + 2 + name.size(), 1) == ">") {
            cut = p + 3 + name.size();
            break;
        }
    }
    const auto unbatched = [&] {
        unbatchedTo = keptFrom + (cut == Incomplete ? window : cut);
        return Step::More;
    };
    if (cut == Incomplete) return unbatched();
    if (!Parse(text.substr(at, cut - at), LineAt(text, at),
               options | pugi::parse_fragment | pugi::parse_doctype))
        return unbatched();
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_doctype) return Refuse();
        if (node.type() != pugi::node_element) continue;
        // An element to be entered is left to be found on its own.
        const std::size_t begins = static_cast<std::size_t>(node.offset_debug()) - 1;
        if (reader.Start(node.name(), depth) == XmlSplit::Enter) {
            at += begins;
            return Step::Done;
        }
        if (!reader.Element(node, depth, LineAt(text, at + begins))) {
            state = State::Stopped;
            return Step::Stop;
        }
    }
    at = cut;
    return Step::Done;
}

// A DOCTYPE before the root: its external identifier's quoted strings and its internal
// subset's declarations, comments and processing instructions passed over, the subset
// told to the reader.
XmlSplitter::Step XmlSplitter::Doctype(std::string_view text, std::size_t& at, bool last) {
    if (rootSeen) return Refuse();
    const auto more = [&] { return last ? Refuse() : Step::More; };
    std::size_t subsetAt = Incomplete, subsetEnd = Incomplete;
    std::size_t p = at + 9;
    for (;; ++p) {
        if (p >= text.size()) return more();
        const char c = text[p];
        if (c == '>') break;
        if (c == '<') return Refuse();
        if (c == '"' || c == '\'') {
            p = text.find(c, p + 1);
            if (p == std::string_view::npos) return more();
        } else if (c == '[') {
            if (subsetAt != Incomplete) return Refuse();
            subsetAt = p + 1;
            for (p = subsetAt;;) {
                if (p >= text.size()) return more();
                if (text[p] == ']') break;
                if (text[p] == '"' || text[p] == '\'') return Refuse();
                if (text[p] != '<') {
                    ++p;
                    continue;
                }
                if (p + 4 > text.size()) return more();
                std::size_t end = Incomplete;
                if (text.substr(p, 4) == "<!--") {
                    end = After(text, p + 4, "-->");
                } else if (text[p + 1] == '?') {
                    end = After(text, p + 2, "?>");
                } else if (text[p + 1] == '!') {
                    bool fault = false;
                    end = TagEnd(text, p + 2, fault);
                    if (fault) return Refuse();
                    if (end != Incomplete) ++end;
                } else {
                    return Refuse();
                }
                if (end == Incomplete) return more();
                p = end;
            }
            subsetEnd = p;
        }
    }
    if (subsetAt != Incomplete) {
        const std::string_view subset = text.substr(subsetAt, subsetEnd - subsetAt);
        if (!reader.Doctype(subset, LineAt(text, subsetAt))) {
            state = State::Stopped;
            return Step::Stop;
        }
    }
    at = p + 1;
    return Step::Done;
}

// Parses the text (of the document's text, beginning on the line) in place, in a copy.
bool XmlSplitter::Parse(std::string_view text, int line, unsigned how) {
    parsed = text;
    parsedLine = line;
    parsedLines = LineCounter(parsed);
    buffer.assign(text);
    return document.load_buffer_inplace(buffer.data(), buffer.size(), how, encoding);
}

bool XmlSplitter::TakeWhole(std::string_view element, int line) {
    // pugixml must see the one element the splitter saw, and nothing beside it.
    return Parse(element, line, options) && document.first_child() == document.last_child() &&
           document.first_child().type() == pugi::node_element;
}

int XmlSplitter::LineOf(const pugi::xml_node& node) const {
    const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0));
    if (encoding == pugi::encoding_utf8) return parsedLine - 1 + parsedLines.LineOf(offset);
    // pugixml's offsets are of the text made UTF-8, two bytes for each beyond ASCII.
    int line = parsedLine;
    for (std::size_t at = 0, made = 0; at < parsed.size() && made < offset; ++at) {
        made += static_cast<unsigned char>(parsed[at]) >= 0x80 ? 2 : 1;
        if (parsed[at] == '\n') ++line;
    }
    return line;
}

bool XmlSplitter::TakeEntered(std::string_view tag, int line) {
    if (!tag.ends_with("/>")) {
        std::string closed(tag.substr(0, tag.size() - 1));
        closed += "/>";
        const bool taken = TakeWhole(closed, line);
        parsed = tag;
        parsedLines = LineCounter(parsed);
        return taken;
    }
    return TakeWhole(tag, line);
}

XmlSplitter::Step XmlSplitter::Refuse() {
    state = State::Fault;
    return Step::Stop;
}

int XmlSplitter::LineAt(std::string_view text, std::size_t at) {
    const std::size_t from = countedTo > keptFrom ? countedTo - keptFrom : 0;
    if (at > from) line += static_cast<int>(CountLineFeeds(text.substr(from, at - from)));
    countedTo = std::max(countedTo, keptFrom + at);
    return line;
}
