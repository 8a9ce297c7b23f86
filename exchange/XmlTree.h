#pragma once
// XML read whole into pugixml's tree, for the readers of other collection managers' files.

#include "exchange/TextItems.h"
#include "exchange/TextLines.h"

#include <pugixml.hpp>
#include <string>
#include <string_view>

// Parses the bytes into the document; false, with the problem told at its line, where they
// are not valid XML.
inline bool LoadXmlTree(std::string_view bytes, pugi::xml_document& document, TextItems& result,
                        unsigned options = pugi::parse_default) {
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), options);
    if (parsed) return true;
    LineCounter lines(bytes);
    result.problems.push_back(
        {lines.LineOf(parsed.offset), std::string("not valid XML: ") + parsed.description()});
    return false;
}
