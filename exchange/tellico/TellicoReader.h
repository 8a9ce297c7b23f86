#pragma once
// Tellico collections read back: the entries of a Tellico file (a .tc archive or its bare
// XML), each Tellico field into the field of ours it is written from.

#include "exchange/ReadItems.h"
#include "exchange/TextItems.h"

#include <string_view>

// The entries of the video collections in a Tellico file, each field's values joined with
// "; ". A field Tapolog has no place for is noted once by its title; a collection of
// another kind is a problem. With store, each entry is stored as soon as it is read
// (StoreAsRead), and the reading stops once they are full.
// The XML is read one element at a time (XmlSplitter), a .tc inflated block by block into
// it, so that neither the whole XML nor a tree of it is held. A file that declares entities
// of its own is refused.
TextItems ReadTellico(std::string_view bytes, const ImportOptions* store = nullptr);

// The same, read through a tree of the whole document: the reference the reading one
// element at a time is tested against, and what tells the problem of a document ReadTellico finds
// unsound.
TextItems ReadTellicoThroughTree(std::string_view bytes, const ImportOptions* store = nullptr);
