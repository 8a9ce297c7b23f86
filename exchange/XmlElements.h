#pragma once
// XML read one element at a time: a splitter over the text finds the elements the reader
// asks for and hands each one's bytes to pugixml, so that no tree of the whole document is
// ever built. The splitter alone sees the text between those elements, so it knows XML's
// lexical rules there (declaration, comments, processing instructions, CDATA, a DOCTYPE
// with its internal subset, quoted attribute values) and checks the document's skeleton:
// one root, end tags matching their start tags, nothing but blanks, comments and
// processing instructions around the root. pugixml checks each element's inside.
//
// Where the splitter meets anything it does not vouch for, it reports a fault and the
// reader falls back on the tree of the whole document, which then has the last word.

#include "exchange/TextLines.h"

#include <pugixml.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What becomes of an element the splitter meets.
enum class XmlSplit {
    Enter,        // its start tag is handed over (Entered), then its children, then End
    Whole,        // its bytes are handed over whole (Element)
    WholeOrEnter, // whole where it is at most XmlSplitter::WholeLimit bytes, else entered
};

// The reader the splitter hands the document to. A false return stops the reading.
class XmlElementReader {
  public:
    virtual ~XmlElementReader() = default;
    // The element of this name opening at this depth (the root's is 0). It may be asked
    // again of the same element, once more of the text has come.
    virtual XmlSplit Start(std::string_view name, int depth) = 0;
    // An element entered: its start tag as an element of no content, and its line.
    virtual bool Entered(const pugi::xml_node& element, int depth, int line) = 0;
    // An element taken whole, parsed (the document's element), and its line.
    virtual bool Element(const pugi::xml_node& element, int depth, int line) = 0;
    // The end of an element entered.
    virtual bool End(int depth) = 0;
    // The internal subset of the document's DOCTYPE, and the line it begins on.
    virtual bool Doctype(std::string_view /*subset*/, int /*line*/) { return true; }
};

// Splits a document fed in blocks of any size: the text of an element not yet complete is
// kept until it is, and looked at again only once as much more has come, so that an
// element of any length costs no more than twice its length to find.
class XmlSplitter {
  public:
    // The size above which an element taken WholeOrEnter is entered instead: its tree would
    // be several times its text.
    static constexpr std::size_t WholeLimit = 1 << 18;
    // The most text of siblings parsed at once.
    static constexpr std::size_t BatchBytes = 1 << 16;

    // The options elements taken whole are parsed with (pugi::parse_*).
    XmlSplitter(XmlElementReader& reader, unsigned options);

    // The next block of the text; false once the reading has stopped or found a fault.
    bool Feed(std::string_view block);
    // The end of the text: true where the document was whole and sound and read to its end.
    bool Finish();

    // The line a node of an element being handed over (Element) begins on.
    int LineOf(const pugi::xml_node& node) const;

    // Whether the reading found a fault (else it was stopped by the reader, or is sound).
    bool Fault() const { return state == State::Fault; }

  private:
    enum class State { Reading, Stopped, Fault, Done };
    // What a step over the text did.
    enum class Step { Done, More, Stop };

    bool Scan(std::string_view text, bool last);
    Step Next(std::string_view text, std::size_t& at, bool last);
    Step Prolog(std::string_view text, std::size_t& at, bool last);
    Step Markup(std::string_view text, std::size_t& at, bool last);
    Step StartTag(std::string_view text, std::size_t& at, bool last);
    Step EndTag(std::string_view text, std::size_t& at, bool last);
    Step Doctype(std::string_view text, std::size_t& at, bool last);
    Step Batch(std::string_view text, std::size_t& at, std::string_view name, int depth);
    bool Parse(std::string_view text, int line, unsigned how);
    bool TakeWhole(std::string_view element, int line);
    bool TakeEntered(std::string_view tag, int line);
    Step Refuse();
    int LineAt(std::string_view text, std::size_t at);

    XmlElementReader& reader;
    unsigned options;
    State state = State::Reading;
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    bool begun = false;            // the opening (byte-order mark, declaration) looked at
    bool rootSeen = false;         // the root has begun
    std::vector<std::string> open; // the names of the elements entered, the root first
    // The text kept from the blocks before, from the token not yet complete on.
    std::string kept;
    std::size_t lookAgainAt = 0; // the size kept must reach before it is looked at again
    std::size_t unbatchedTo = 0; // the offset before which runs of siblings are not tried again
    // Lines: counted up to an offset of the whole text.
    std::size_t keptFrom = 0; // the whole text's offset of the text being scanned
    std::size_t countedTo = 0;
    int line = 1;
    // Where parsed elements are made; the buffer is reused from element to element.
    pugi::xml_document document;
    std::string buffer;
    // The text the document was parsed from, as it stands in the document's text, and the
    // line it begins on.
    std::string_view parsed;
    int parsedLine = 1;
    // The lines of the parsed text, counted on from one node to the next in its order.
    mutable LineCounter parsedLines{{}};
};

// Whether the text is XML in ISO 8859-1 as pugixml tells it: a declaration at its very
// start naming ISO-8859-1 or latin1.
bool DeclaresLatin1(std::string_view text);

// The first entity declaration in a DOCTYPE's internal subset, as an offset into it.
std::optional<std::size_t> FirstEntityDeclaration(std::string_view subset);
