#pragma once
// libzip, loaded when a Tellico archive is first written, or read where zlib's reading
// (ZipMember.h) leaves it, rather than at start-up: it and what it stands on (a
// cryptography library among them) would otherwise be most of what every start loads.

#include <zip.h>

// The calls the archive's reader and writer make, each as the library has it.
struct ZipLibrary {
    decltype(&::zip_error_init) ErrorInit;
    decltype(&::zip_error_fini) ErrorFini;
    decltype(&::zip_error_strerror) ErrorText;
    decltype(&::zip_source_buffer_create) SourceBufferCreate;
    decltype(&::zip_source_buffer) SourceBuffer;
    decltype(&::zip_source_keep) SourceKeep;
    decltype(&::zip_source_free) SourceFree;
    decltype(&::zip_source_stat) SourceStat;
    decltype(&::zip_source_open) SourceOpen;
    decltype(&::zip_source_read) SourceRead;
    decltype(&::zip_source_close) SourceClose;
    decltype(&::zip_open_from_source) OpenFromSource;
    decltype(&::zip_name_locate) NameLocate;
    decltype(&::zip_fopen_index) FopenIndex;
    decltype(&::zip_fread) Fread;
    decltype(&::zip_fclose) Fclose;
    decltype(&::zip_file_get_error) FileGetError;
    decltype(&::zip_file_add) FileAdd;
    decltype(&::zip_strerror) Strerror;
    decltype(&::zip_close) Close;
    decltype(&::zip_discard) Discard;
};

// The library with every call found, loaded on the first call; null when it cannot be
// (not installed, or without one of the calls).
const ZipLibrary* LoadZipLibrary();
