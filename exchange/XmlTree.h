#pragma once
// XML read whole into pugixml's tree, for the readers of other collection managers' files.

#include "exchange/TextItems.h"
#include "exchange/TextLines.h"
#include "exchange/XmlElements.h"

#include <pugixml.hpp>
#include <string>
#include <string_view>

// Parses the bytes into the document; false, with the problem told at its line, where they
// are not valid XML. Text in ISO 8859-1 is made UTF-8 first, into made, and bytes is then
// that text: the tree's offsets are of it, so that the lines counted in it are the file's.
inline bool LoadXmlTree(std::string_view& bytes, std::string& made, pugi::xml_document& document,
                        TextItems& result, unsigned options = pugi::parse_default) {
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (DeclaresLatin1(bytes)) {
        made.reserve(bytes.size() + bytes.size() / 8);
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                made += c;
            } else {
                made += static_cast<char>(0xC0 | (byte >> 6));
                made += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
        bytes = made;
        encoding = pugi::encoding_utf8;
    }
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), options, encoding);
    if (parsed) return true;
    LineCounter lines(bytes);
    result.problems.push_back(
        {lines.LineOf(parsed.offset), std::string("not valid XML: ") + parsed.description()});
    return false;
}
