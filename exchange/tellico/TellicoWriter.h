#pragma once
// Items as a Tellico video collection: its XML, bare or as its .tc file (a zip archive
// holding tellico.xml). Each field has its Tellico field: title, subtitle (the episode),
// year, cast, label, number (the counter), running-time, keyword and comments.

#include "catalogue/RecordSource.h"
#include "platform/TextSink.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>
#include <string_view>

// The items as one Tellico video collection in XML: a field other than the title that
// holds what the add form stores for an empty value ("n/a") is left out, the cast and the
// keywords are split at "; " into a value each.
void WriteTellicoXml(const RecordSource& records, TextSink& out);
std::string TellicoXml(std::span<const InventoryRecord> records);

// The XML as the .tc file Tellico saves: a zip archive with tellico.xml in it.
std::string TellicoArchive(std::string_view xml);
