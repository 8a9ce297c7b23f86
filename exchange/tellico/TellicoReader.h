#pragma once
// Tellico collections: a video collection of the items written as Tellico's XML (bare, or
// as its .tc file: a zip archive holding tellico.xml), and the items of such a file read
// back. Each field has its Tellico field: title, subtitle (the episode), year, cast,
// label, number (the counter), running-time, keyword and comments.

#include "exchange/TextItems.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>
#include <string_view>

// The items as one Tellico video collection in XML: a field other than the title that
// holds what the add form stores for an empty value ("n/a") is left out, the cast and the keywords
// are split at
// "; " into a value each.
std::string TellicoXml(std::span<const InventoryRecord> records);

// The XML as the .tc file Tellico saves: a zip archive with tellico.xml in it.
std::string TellicoArchive(std::string_view xml);

// The entries of the video collections in a Tellico file (a .tc archive or its bare XML),
// each field's values joined with "; ". A field Tapolog has no place for is noted once by
// its title; a collection of another kind is a problem.
TextItems ReadTellico(std::string_view bytes);
