/*
 * Loads libzip at run time and hands out a table of its functions. The table is one static object,
 * given to callers only after the library has loaded and each lookup has succeeded, so a caller
 * with a non-null result need not check single pointers.
 */
#include "exchange/tellico/ZipLibrary.h"

#include "platform/LoadedLibrary.h"

namespace {

// The soname of the libzip the headers are of.
constexpr const char* LibraryName = "libzip.so.4";

// The lookups stop at the first that fails, leaving the table partly filled, so it may be used
// only when this returns true.
bool FindAll(void* library, ZipLibrary& zip) {
    return FindCall(library, "zip_error_init", zip.ErrorInit) &&
           FindCall(library, "zip_error_fini", zip.ErrorFini) &&
           FindCall(library, "zip_error_strerror", zip.ErrorText) &&
           FindCall(library, "zip_source_buffer_create", zip.SourceBufferCreate) &&
           FindCall(library, "zip_source_buffer", zip.SourceBuffer) &&
           FindCall(library, "zip_source_keep", zip.SourceKeep) &&
           FindCall(library, "zip_source_free", zip.SourceFree) &&
           FindCall(library, "zip_source_stat", zip.SourceStat) &&
           FindCall(library, "zip_source_open", zip.SourceOpen) &&
           FindCall(library, "zip_source_read", zip.SourceRead) &&
           FindCall(library, "zip_source_close", zip.SourceClose) &&
           FindCall(library, "zip_open_from_source", zip.OpenFromSource) &&
           FindCall(library, "zip_name_locate", zip.NameLocate) &&
           FindCall(library, "zip_fopen_index", zip.FopenIndex) &&
           FindCall(library, "zip_fread", zip.Fread) &&
           FindCall(library, "zip_fclose", zip.Fclose) &&
           FindCall(library, "zip_file_get_error", zip.FileGetError) &&
           FindCall(library, "zip_file_add", zip.FileAdd) &&
           FindCall(library, "zip_strerror", zip.Strerror) &&
           FindCall(library, "zip_close", zip.Close) &&
           FindCall(library, "zip_discard", zip.Discard);
}

} // namespace

const ZipLibrary* LoadZipLibrary() {
    static ZipLibrary zip{};
    static bool loaded = false;
    // Only success is remembered: after a failure the flag is still false, and the next call tries
    // the loading again.
    if (loaded) return &zip;
    loaded = LoadLibrary(LibraryName, [](void* library) { return FindAll(library, zip); });
    return loaded ? &zip : nullptr;
}
