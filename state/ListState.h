#pragma once
// The current item list: the record numbers of the items the user is looking at, shared
// by the list view, modifying, printing and deleting.

#include "catalogue/ListOrder.h"
#include "catalogue/SortKeyTable.h"

#include <cstdint>
#include <string>
#include <vector>

struct ListState {
    std::vector<std::int32_t>
        ItemList;          // record numbers, positions 1..ListCount at [0..ListCount-1]
    SortKeyTable SortKeys; // same positions as ItemList; used only while sorting
    int ListCount = 0;
    int ListPosition = 1;
    bool ListModified = false;
    std::string ListTitle;
    ListOrder Order = ListOrder::Original; // how lists are sorted and searched, for the run

    // Remembered highlights of the browsing menus (0: not shown yet).
    int ScopeChoice = 0;
    int SortFieldChoice = 0;
    int FindFieldChoice = 0;
    int ModifyFieldChoice = 0;

    // A new, empty list with room for count items (and their sort keys); the old one is gone.
    void CreateList(int count) {
        ItemList.assign(static_cast<std::size_t>(count), 0);
        SortKeys.Create(count);
    }

    // The record number at a 1-based list position.
    std::int32_t RecordAt(int position) const {
        return ItemList[static_cast<std::size_t>(position - 1)];
    }
};
