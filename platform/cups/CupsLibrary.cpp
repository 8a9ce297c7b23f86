#include "platform/cups/CupsLibrary.h"

#include <dlfcn.h>

namespace {

// The soname of the CUPS 2 client library.
constexpr const char* LibraryName = "libcups.so.2";

template <class Function> bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool FindAll(void* library, CupsLibrary& cups) {
    return Find(library, "cupsSetPasswordCB2", cups.SetPasswordCB2) &&
           Find(library, "cupsServer", cups.Server) && Find(library, "ippPort", cups.IppPort) &&
           Find(library, "cupsEncryption", cups.Encryption) &&
           Find(library, "httpConnect2", cups.HttpConnect2) &&
           Find(library, "httpSetTimeout", cups.HttpSetTimeout) &&
           Find(library, "httpFlushWrite", cups.HttpFlushWrite) &&
           Find(library, "httpClose", cups.HttpClose) &&
           Find(library, "cupsGetNamedDest", cups.GetNamedDest) &&
           Find(library, "cupsCopyDestInfo", cups.CopyDestInfo) &&
           Find(library, "cupsFreeDestInfo", cups.FreeDestInfo) &&
           Find(library, "cupsFreeDests", cups.FreeDests) &&
           Find(library, "cupsCreateDestJob", cups.CreateDestJob) &&
           Find(library, "cupsStartDestDocument", cups.StartDestDocument) &&
           Find(library, "cupsWriteRequestData", cups.WriteRequestData) &&
           Find(library, "cupsFinishDestDocument", cups.FinishDestDocument) &&
           Find(library, "cupsCancelDestJob", cups.CancelDestJob);
}

} // namespace

const CupsLibrary* LoadCupsLibrary() {
    static CupsLibrary cups{};
    static bool loaded = false;
    if (loaded) return &cups;
    // Kept loaded for the rest of the run once found: its state (the server, the
    // password callback) lives in it.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    if (!FindAll(library, cups)) {
        dlclose(library);
        return nullptr;
    }
    loaded = true;
    return &cups;
}
