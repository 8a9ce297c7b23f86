#pragma once
// libuchardet, loaded when the encoding of a file that is not UTF-8 is first guessed rather
// than at start-up, so that neither the full-screen program nor any other command loads it.
// Only Encodings.cpp calls it.

#include <uchardet.h>

// The calls a guess is made with, each as the library has it.
struct UchardetLibrary {
    decltype(&::uchardet_new) New;
    decltype(&::uchardet_delete) Delete;
    decltype(&::uchardet_handle_data) HandleData;
    decltype(&::uchardet_data_end) DataEnd;
    decltype(&::uchardet_get_charset) GetCharset;
};

// The library with every call found, loaded on the first call; null when it cannot be
// (not installed, or without one of the calls).
const UchardetLibrary* LoadUchardetLibrary();
