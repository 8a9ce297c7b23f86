#pragma once
// Random XML documents for the tests that hold a reader of another program's files against
// its reading through the whole tree, and that comparison itself.

#include "exchange/ReadItems.h"
#include "tests/support/ReadItemsText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// Random choices, from a seeded generator.
class RandomChoices {
  public:
    explicit RandomChoices(std::mt19937& random) : random(random) {}

    // One of the pieces.
    template <class... Pieces> std::string operator()(const Pieces&... pieces) {
        const std::string choices[] = {pieces...};
        return choices[std::uniform_int_distribution<std::size_t>(0,
                                                                  sizeof...(pieces) - 1)(random)];
    }
    bool Chance(int percent) { return std::uniform_int_distribution(0, 99)(random) < percent; }
    int Count(int most) { return std::uniform_int_distribution(0, most)(random); }

    // The document, now and then cut short, or spoilt by a '<' put in or a character left out.
    std::string Spoilt(std::string xml) {
        const auto at = [&] {
            return std::uniform_int_distribution<std::size_t>(0, xml.size())(random);
        };
        if (Chance(5)) xml.resize(at());
        if (Chance(5)) xml.insert(at(), "<");
        if (Chance(5)) xml.erase(at(), 1);
        return xml;
    }

  private:
    std::mt19937& random;
};

// The reading one element at a time gives what the tree gives of the file; so it does with
// room for two items, but where the tree finds the file malformed: once the room is full the
// reading stops, and meets no fault further on.
template <class Elements, class Tree>
void ExpectTheTreesReading(const std::string& file, Elements elements, Tree tree) {
    ASSERT_EQ(Described(elements(file, nullptr)), Described(tree(file, nullptr))) << file;
    ImportOptions roomForTwo;
    roomForTwo.room = 2;
    const TextItems full = tree(file, &roomForTwo);
    if (full.problems.empty() || !full.problems[0].message.starts_with("not valid XML")) {
        ASSERT_EQ(Described(elements(file, &roomForTwo)), Described(full)) << file;
    }
}
