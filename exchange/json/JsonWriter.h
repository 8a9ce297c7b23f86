#pragma once
// Items as JSON for other programs: an array of objects keyed by the field names.

#include "catalogue/RecordSource.h"
#include "platform/TextSink.h"
#include "store/InventoryRecord.h"

#include <span>
#include <string>

// The records in their order, every field as ExportedValue gives it, written to out as
// they are made.
void WriteItemsJson(const RecordSource& records, TextSink& out);
// The same whole.
std::string JsonItemsText(std::span<const InventoryRecord> records);

// The same of those columns only.
void WriteColumnsJson(const RecordSource& records, std::span<const Field> columns, TextSink& out);
