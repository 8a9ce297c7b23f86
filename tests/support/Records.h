#pragma once
// Records and data files for tests, built field by field from the record layout. Needs
// only store/InventoryRecord, so every test binary may use it.

#include "store/InventoryRecord.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A record with the given fields set (the rest blank).
InventoryRecord MakeRecord(std::initializer_list<std::pair<Field, std::string>> fields);
// A record as the add form stores typed values: the fields given, every other one "n/a".
InventoryRecord TypedRecord(std::initializer_list<std::pair<Field, std::string>> fields);
// A record whose show title is the text (the rest blank).
InventoryRecord TitledRecord(const std::string& title);

// The records one after another, as the data file holds them.
std::string RecordBytes(const std::vector<InventoryRecord>& records);
// The records of the bytes (a short record at the end is left out).
std::vector<InventoryRecord> RecordsOf(const std::string& bytes);
