#pragma once
// CLZ Movies' XML export read into items.

#include "exchange/ReadItems.h"
#include "exchange/TextItems.h"

#include <string_view>

// The items of CLZ Movies' XML (<movieinfo><movielist><movie>...): a movie one item, its
// title as the show; a series (a movie whose discs hold episodes) one item an episode, the
// series' title as the show and the episode's as the episode, each with the series' other
// values where the episode gives none. The year, the running time in minutes, the cast
// without their characters, genres and tags as key phrases, the notes as comments; the
// format and the location are kept as the tape's facts, and what else holds a value is
// noted once by its name. With store, each item is stored as soon as it is read. The
// document is read one <movie> at a time (XmlSplitter), no tree of the whole of it held.
TextItems ReadClz(std::string_view bytes, const ImportOptions* store = nullptr);

// The same, read through a tree of the whole document: the reference the reading one movie
// at a time is tested against, and what tells the problem of a document it finds unsound.
TextItems ReadClzThroughTree(std::string_view bytes, const ImportOptions* store = nullptr);

// Whether XML text opens CLZ Movies' export (<movieinfo>).
bool LooksLikeClz(std::string_view opening);
