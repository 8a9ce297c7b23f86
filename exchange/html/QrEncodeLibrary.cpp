/*
 * Looks up two libqrencode calls at run time and keeps them in one static table, handed out only
 * once both are found.
 */
#include "exchange/html/QrEncodeLibrary.h"

#include "platform/LoadedLibrary.h"

namespace {

// The soname of the libqrencode the header is of.
constexpr const char* LibraryName = "libqrencode.so.4";

} // namespace

const QrEncodeLibrary* LoadQrEncodeLibrary() {
    static QrEncodeLibrary qrencode{};
    static bool loaded = false;
    // Only success is remembered: after a failed load the next call tries again.
    if (loaded) return &qrencode;
    loaded = LoadLibrary(LibraryName, [](void* library) {
        return FindCall(library, "QRcode_encodeString8bit", qrencode.EncodeString8bit) &&
               FindCall(library, "QRcode_free", qrencode.Free);
    });
    return loaded ? &qrencode : nullptr;
}
