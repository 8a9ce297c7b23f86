/*
 * Fills one static table of function pointers from the library at run time, for callers to share.
 */
#include "exchange/UchardetLibrary.h"

#include "platform/LoadedLibrary.h"

namespace {

// The soname of the libuchardet the header is of.
constexpr const char* LibraryName = "libuchardet.so.0";

} // namespace

const UchardetLibrary* LoadUchardetLibrary() {
    static UchardetLibrary uchardet{};
    // Initialised once, even with concurrent callers, so a failure is remembered too and later
    // calls return null without another try.
    static const bool loaded = LoadLibrary(LibraryName, [](void* library) {
        return FindCall(library, "uchardet_new", uchardet.New) &&
               FindCall(library, "uchardet_delete", uchardet.Delete) &&
               FindCall(library, "uchardet_handle_data", uchardet.HandleData) &&
               FindCall(library, "uchardet_data_end", uchardet.DataEnd) &&
               FindCall(library, "uchardet_get_charset", uchardet.GetCharset);
    });
    return loaded ? &uchardet : nullptr;
}
