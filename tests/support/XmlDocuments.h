#pragma once
// Random XML documents for the tests that hold a reader of another program's files against
// its reading through the whole tree, and that comparison itself.

#include "exchange/ReadItems.h"
#include "tests/support/RandomChoices.h"
#include "tests/support/TextItemsDescribed.h"

#include <gtest/gtest.h>

#include <string>

// The document, now and then cut short, or spoilt by a '<' put in or a character left out.
inline std::string Spoilt(RandomChoices& pick, std::string xml) {
    if (pick.Chance(5)) xml.resize(pick.Place(xml.size() + 1));
    if (pick.Chance(5)) xml.insert(pick.Place(xml.size() + 1), "<");
    if (pick.Chance(5) && !xml.empty()) xml.erase(pick.Place(xml.size()), 1);
    return xml;
}

// The reading one element at a time gives what the tree gives of the file; so it does with
// room for two items, but where the tree finds the file malformed: once the room is full the
// reading stops, and meets no fault further on.
template <class Elements, class Tree>
void ExpectTheTreesReading(const std::string& file, Elements elements, Tree tree) {
    ASSERT_EQ(DescribedReading(elements(file, nullptr)), DescribedReading(tree(file, nullptr)))
        << file;
    ImportOptions roomForTwo;
    roomForTwo.room = 2;
    const TextItems full = tree(file, &roomForTwo);
    if (full.problems.empty() || !full.problems[0].message.starts_with("not valid XML")) {
        ASSERT_EQ(DescribedReading(elements(file, &roomForTwo)), DescribedReading(full)) << file;
    }
}
