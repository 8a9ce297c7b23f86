#pragma once
// GCstar's collections of films (.gcs) read into items.

#include "exchange/ReadItems.h"
#include "exchange/TextItems.h"

#include <string_view>

// The items of a GCstar collection of films (GCfilms), one an <item>, its values as
// attributes (GCstar 1.2 and later) or as elements (earlier): the series as the show and
// the title as the episode where a series is named, else the title as the show; the year
// of the date; the time as written (import takes it as minutes); the actors without their
// roles; genre and tags as key phrases; the comment. The format, place and borrower are
// kept as the tape's facts; what else holds a value is noted once by its name. With store,
// each item is stored as soon as it is read (StoreAsRead). The document is read one <item>
// at a time (XmlSplitter), so that no tree of the whole of it is held.
TextItems ReadGcstar(std::string_view bytes, const ImportOptions* store = nullptr);

// The same, read through a tree of the whole document: the reference the reading one item
// at a time is tested against, and what tells the problem of a document it finds unsound.
TextItems ReadGcstarThroughTree(std::string_view bytes, const ImportOptions* store = nullptr);

// Whether XML text opens a GCstar collection (<collection type="GC...">).
bool LooksLikeGcstar(std::string_view opening);
