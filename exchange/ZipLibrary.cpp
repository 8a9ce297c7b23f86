/*
 * Opens libzip at run time and fills one table of function pointers from it, so that callers reach
 * the library through the table or get null. The table is handed out only once every name looked
 * up has been found.
 */
#include "exchange/ZipLibrary.h"

#include <dlfcn.h>

namespace {

// The soname of the libzip the headers are of.
constexpr const char* LibraryName = "libzip.so.4";

// Function is deduced from the table's field, so dlsym's untyped address takes that field's type;
// nothing checks it against the library's real signature.
template <class Function> bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool FindAll(void* library, ZipLibrary& zip) {
    // The chain stops at the first name missing, leaving the later fields unset.
    return Find(library, "zip_error_init", zip.ErrorInit) &&
           Find(library, "zip_error_fini", zip.ErrorFini) &&
           Find(library, "zip_error_strerror", zip.ErrorText) &&
           Find(library, "zip_source_buffer_create", zip.SourceBufferCreate) &&
           Find(library, "zip_source_buffer", zip.SourceBuffer) &&
           Find(library, "zip_source_keep", zip.SourceKeep) &&
           Find(library, "zip_source_free", zip.SourceFree) &&
           Find(library, "zip_source_stat", zip.SourceStat) &&
           Find(library, "zip_source_open", zip.SourceOpen) &&
           Find(library, "zip_source_read", zip.SourceRead) &&
           Find(library, "zip_source_close", zip.SourceClose) &&
           Find(library, "zip_open_from_source", zip.OpenFromSource) &&
           Find(library, "zip_name_locate", zip.NameLocate) &&
           Find(library, "zip_fopen_index", zip.FopenIndex) &&
           Find(library, "zip_fread", zip.Fread) && Find(library, "zip_fclose", zip.Fclose) &&
           Find(library, "zip_file_get_error", zip.FileGetError) &&
           Find(library, "zip_file_add", zip.FileAdd) &&
           Find(library, "zip_strerror", zip.Strerror) && Find(library, "zip_close", zip.Close) &&
           Find(library, "zip_discard", zip.Discard);
}

} // namespace

const ZipLibrary* LoadZipLibrary() {
    static ZipLibrary zip{};
    static bool loaded = false;
    if (loaded) return &zip;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    if (!FindAll(library, zip)) {
        dlclose(library);
        return nullptr;
    }
    // Set only on success, so a failed load is tried again at the next call; the library stays
    // open, since the pointers lead into it.
    loaded = true;
    return &zip;
}
