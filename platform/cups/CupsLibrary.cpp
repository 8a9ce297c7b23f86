/*
 * Fills one static table of function pointers from the CUPS client library when it is first asked
 * for. LoadLibrary opens the library and calls FindAll back with its handle; the caller gets the
 * table's address only once every call is found.
 */
#include "platform/cups/CupsLibrary.h"

#include "platform/LoadedLibrary.h"

namespace {

// The soname of the CUPS 2 client library.
constexpr const char* LibraryName = "libcups.so.2";

// The chain stops at the first call not found, and its false makes LoadLibrary close the library.
bool FindAll(void* library, CupsLibrary& cups) {
    return FindCall(library, "cupsSetPasswordCB2", cups.SetPasswordCB2) &&
           FindCall(library, "cupsServer", cups.Server) &&
           FindCall(library, "ippPort", cups.IppPort) &&
           FindCall(library, "cupsEncryption", cups.Encryption) &&
           FindCall(library, "httpConnect2", cups.HttpConnect2) &&
           FindCall(library, "httpSetTimeout", cups.HttpSetTimeout) &&
           FindCall(library, "httpFlushWrite", cups.HttpFlushWrite) &&
           FindCall(library, "httpClose", cups.HttpClose) &&
           FindCall(library, "cupsGetNamedDest", cups.GetNamedDest) &&
           FindCall(library, "cupsCopyDestInfo", cups.CopyDestInfo) &&
           FindCall(library, "cupsFreeDestInfo", cups.FreeDestInfo) &&
           FindCall(library, "cupsFreeDests", cups.FreeDests) &&
           FindCall(library, "cupsCreateDestJob", cups.CreateDestJob) &&
           FindCall(library, "cupsStartDestDocument", cups.StartDestDocument) &&
           FindCall(library, "cupsWriteRequestData", cups.WriteRequestData) &&
           FindCall(library, "cupsFinishDestDocument", cups.FinishDestDocument) &&
           FindCall(library, "cupsCancelDestJob", cups.CancelDestJob) &&
           FindCall(library, "cupsLastErrorString", cups.LastErrorString);
}

} // namespace

const CupsLibrary* LoadCupsLibrary() {
    // Static storage keeps the returned pointer valid for later callers and lets the lambda use
    // the table without a capture.
    static CupsLibrary cups{};
    static bool loaded = false;
    if (loaded) return &cups;
    // Kept loaded for the rest of the run once found: its state (the server, the
    // password callback) lives in it.
    loaded = LoadLibrary(LibraryName, [](void* library) { return FindAll(library, cups); });
    // After a failed attempt the table may hold pointers into a closed library, so null is
    // returned instead.
    return loaded ? &cups : nullptr;
}
