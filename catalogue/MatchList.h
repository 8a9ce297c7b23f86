#pragma once
// The list of the items whose chosen field contains a pattern.

#include "catalogue/ByteFold.h"
#include "catalogue/SortedList.h"
#include "store/InventoryRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class InventoryFile;

// The fields a list can be searched on, in the order of the "Find by:" menu.
inline constexpr auto MatchListFields = MenuFields<&FieldRow::findOption>();

// The title of the list of the items found by the field: "Certain items, found by Comment".
std::string MatchListTitle(const ListField& field);

// The pattern occurs in the field when its bytes appear as one contiguous run anywhere
// in the field at its full width: case and blanks count; an empty pattern occurs everywhere.
bool PatternOccurs(std::string_view field, std::string_view pattern);

// One pattern looked for in one field of record after record, with a fold (none: the
// bytes as they are): the pattern is folded once, each field as it is looked at.
class FieldMatcher {
  public:
    FieldMatcher(Field field, std::string_view pattern, const ByteFold* fold);
    // The field of the record (RecordSize bytes) contains the pattern.
    bool Matches(const std::uint8_t* record);

  private:
    FieldLayout layout;
    const ByteFold* fold;
    std::string pattern;
    std::string folded; // the field being looked at, folded
};

// Reads every record of the open inventory once and gives the numbers of those whose
// field contains the pattern, in record order. stepPoint, when set, runs between blocks.
std::vector<std::int32_t> MatchingItemList(InventoryFile& inventory, Field field,
                                           std::string_view pattern, const ByteFold* fold = nullptr,
                                           const std::function<void()>& stepPoint = {});

// The same pass calling found(r) for each such record r in turn, in record order.
void ForEachMatch(InventoryFile& inventory, Field field, std::string_view pattern,
                  const ByteFold* fold, const std::function<void()>& stepPoint,
                  const std::function<void(int)>& found);
