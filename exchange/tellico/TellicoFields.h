#pragma once
// What Tellico's reader and writer share: where each field of ours goes in a Tellico
// collection, and the names and marks of its files.

#include "exchange/tellico/ZipLibrary.h"
#include "store/InventoryRecord.h"

// Where each field of ours goes in a Tellico collection, and how Tellico declares it.
struct TellicoField {
    Field field;
    const char* name;   // the element of one value
    const char* plural; // the element around several values, or nullptr
    int type;           // 1 a line, 2 a paragraph, 8 a table
    int flags;          // 1 several values, 2 grouped, 4 completed, 8 never deleted
    const char* category;
};

inline constexpr TellicoField TellicoFieldTable[] = {
    {Field::ShowTitle, "title", nullptr, 1, 8, "General"},
    {Field::EpisodeTitle, "subtitle", nullptr, 1, 0, "General"},
    {Field::DateYear, "year", "years", 1, 2, "General"},
    {Field::Starring, "cast", "casts", 8, 3, "Cast"},
    {Field::TapeLabel, "label", "labels", 1, 6, "Tape"},
    {Field::TapeCounter, "number", nullptr, 1, 0, "Tape"},
    {Field::LengthMin, "running-time", nullptr, 1, 0, "Features"},
    {Field::KeyPhrases, "keyword", "keywords", 1, 7, "Personal"},
    {Field::Comments, "comments", nullptr, 2, 0, "Comments"},
};
static_assert(NamesEveryFieldInOrder(TellicoFieldTable),
              "TellicoFieldTable must name every Field, in order");

inline constexpr int VideoCollection = 3;
inline constexpr const char* Separator = "; ";
inline constexpr const char* Namespace = "http://periapsis.org/tellico/";
inline constexpr const char* NoZipLibrary =
    "a Tellico .tc file needs libzip (Debian package libzip4), which cannot be loaded";
// More than the XML of the largest inventory.
inline constexpr zip_uint64_t MaxXmlBytes = 64u << 20;
