#pragma once
// The order people put labels in: runs of digits compared as numbers, so T-2 comes before
// T-10 and TAPE 9 before TAPE 10.

#include <string_view>

// Below zero when a comes first, zero when the texts are the same, above zero otherwise.
// Letters are compared without regard to case, a number by its value; texts that differ
// only there (t-1 and T-1, T-01 and T-1) are then put in the order of their bytes.
int CompareNaturally(std::string_view a, std::string_view b);
