/*
 * Loads libexpat at run time and fills a table of its calls, which callers share through one
 * pointer. The table is handed out only when every call was found.
 */
#include "exchange/tellico/ExpatLibrary.h"

#include "platform/LoadedLibrary.h"

namespace {

// The soname of the libexpat the header is of.
constexpr const char* LibraryName = "libexpat.so.1";

// Stops at the first call not found, leaving the later members null, so a false result means the
// table must not be used.
bool FindAll(void* library, ExpatLibrary& xml) {
    return FindCall(library, "XML_ParserCreate", xml.ParserCreate) &&
           FindCall(library, "XML_ParserFree", xml.ParserFree) &&
           FindCall(library, "XML_SetUserData", xml.SetUserData) &&
           FindCall(library, "XML_SetElementHandler", xml.SetElementHandler) &&
           FindCall(library, "XML_SetCharacterDataHandler", xml.SetCharacterDataHandler) &&
           FindCall(library, "XML_SetEntityDeclHandler", xml.SetEntityDeclHandler) &&
           FindCall(library, "XML_Parse", xml.Parse) &&
           FindCall(library, "XML_StopParser", xml.StopParser) &&
           FindCall(library, "XML_GetErrorCode", xml.GetErrorCode) &&
           FindCall(library, "XML_ErrorString", xml.ErrorString) &&
           FindCall(library, "XML_GetCurrentLineNumber", xml.GetCurrentLineNumber);
}

} // namespace

const ExpatLibrary* LoadExpatLibrary() {
    static ExpatLibrary xml{};
    // Runs once, on the first call, and a failure is kept as well: later calls return null without
    // trying again.
    static const bool loaded =
        LoadLibrary(LibraryName, [](void* library) { return FindAll(library, xml); });
    return loaded ? &xml : nullptr;
}
