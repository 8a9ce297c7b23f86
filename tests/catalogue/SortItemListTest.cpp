#include "catalogue/SortItemList.h"
#include "store/InventoryRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A table of keys, each padded with blanks to width, with the items 1..n.
struct SortCase {
    SortKeyTable keys;
    std::vector<std::int32_t> items;

    SortCase(const std::vector<std::string>& texts, int width) {
        keys.Create(static_cast<int>(texts.size()));
        keys.SetWidth(width);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string key = texts[i];
            key.resize(static_cast<std::size_t>(width), ' ');
            std::memcpy(keys.Key(static_cast<int>(i) + 1), key.data(), key.size());
            items.push_back(static_cast<std::int32_t>(i) + 1);
        }
    }
    void Sort() { SortItemList(keys, items, keys.count); }
};

// Whether a sorts after b: bytes compared as unsigned, a longer string after its prefix.
bool UnsignedGreater(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x > y;
    }
    return a.size() > b.size();
}

// The plain Shell sort with halving gaps (n/2, n/4, ... 1), on whole strings, exchanging
// the strings themselves: the reference the table sort must match item for item. It is not
// stable, so the order it gives equal keys is part of what the list shows.
void ReferenceShellSort(std::vector<std::string>& keys, std::vector<std::int32_t>& items, int n) {
    // Positions 1 to n, as the table numbers them: position p is index p - 1.
    int gap = n;
    for (;;) {
        gap = gap / 2;
        if (gap == 0) return;
        for (int j = 1; j <= n - gap; ++j) {
            int p = j;
            for (;;) {
                if (!UnsignedGreater(keys[p - 1], keys[p + gap - 1])) break;
                std::swap(keys[p - 1], keys[p + gap - 1]);
                std::swap(items[p - 1], items[p + gap - 1]);
                if (p - gap >= 1)
                    p -= gap;
                else
                    break;
            }
        }
    }
}

// The plain Shell sort with halving gaps moves the last "Mars" over the middle one.
TEST(SortItemList, EqualKeysComeOutInShellSortOrderNotRecordOrder) {
    SortCase c({"Mars", "Zebra", "Mars", "Mars"}, 50);
    c.Sort();
    EXPECT_EQ(c.items, (std::vector<std::int32_t>{1, 4, 3, 2}));
}

TEST(SortItemList, BytesCompareUnsignedAtFullWidthWithoutFolding) {
    // Record order on the left, the expected order of the same records on the right.
    SortCase c({"apple", "Mars II", "Zebra", "", "\x80ngel", "Mars", "~tilde", "\xFF", "0 zero"},
               50);
    c.Sort();
    EXPECT_EQ(c.items, (std::vector<std::int32_t>{4, 9, 6, 2, 3, 1, 7, 5, 8}))
        << "blank first, digits before capitals, 'Zebra' before 'apple', 'Mars' before 'Mars II', "
           "codes 128-255 last";
    EXPECT_EQ(c.keys.KeyText(1), std::string(50, ' '));
    EXPECT_EQ(c.keys.KeyText(9), PadToWidth("\xFF", 50)) << "the keys move with their items";
}

TEST(SortItemList, OneOrNoItemIsLeftAlone) {
    SortCase one({"only"}, 10);
    one.Sort();
    EXPECT_EQ(one.items, (std::vector<std::int32_t>{1}));
    SortCase none({}, 10);
    none.Sort();
    EXPECT_TRUE(none.items.empty());
}

TEST(SortItemList, OnlyTheFirstNPositionsAreSorted) {
    SortCase c({"d", "c", "b", "a"}, 10);
    SortItemList(c.keys, c.items, 3);
    EXPECT_EQ(c.items, (std::vector<std::int32_t>{3, 2, 1, 4}));
    EXPECT_EQ(c.keys.KeyText(4), PadToWidth("a", 10));
}

// Many duplicates, long common prefixes (so the comparison goes past the first bytes),
// blanks, capitals, small letters and codes above 127, at several widths and counts.
TEST(SortItemList, MatchesThePlainShellSortOnRandomTablesWithManyDuplicates) {
    std::mt19937 random(20240611);
    const std::string alphabet = std::string(" Aa0~") + "\x80\xC4\xFF";
    const int widths[] = {3, 8, 9, 10, 50, 60};
    const int counts[] = {2, 3, 7, 64, 100, 1001, 2500};
    for (int width : widths) {
        for (int n : counts) {
            // A small pool of keys so that most keys occur many times.
            std::vector<std::string> pool;
            for (int k = 0; k < 12; ++k) {
                std::string key(static_cast<std::size_t>(width), 'M');
                const int changes = 1 + static_cast<int>(random() % 3);
                for (int c = 0; c < changes; ++c)
                    key[random() % key.size()] = alphabet[random() % alphabet.size()];
                pool.push_back(key);
            }
            std::vector<std::string> texts;
            for (int i = 0; i < n; ++i) texts.push_back(pool[random() % pool.size()]);

            SortCase c(texts, width);
            c.Sort();
            std::vector<std::string> expectedKeys = texts;
            std::vector<std::int32_t> expectedItems;
            for (int i = 1; i <= n; ++i) expectedItems.push_back(i);
            ReferenceShellSort(expectedKeys, expectedItems, n);

            ASSERT_EQ(c.items, expectedItems) << "width " << width << ", " << n << " keys";
            for (int p = 1; p <= n; ++p)
                ASSERT_EQ(c.keys.KeyText(p), expectedKeys[static_cast<std::size_t>(p - 1)]) << p;
        }
    }
}

TEST(SortItemList, ItemsOtherThanOneToNAreCarriedAlong) {
    SortCase c({"b", "a", "b", "a"}, 10);
    c.items = {40, 30, 20, 10};
    std::vector<std::string> keys{"b", "a", "b", "a"};
    for (auto& k : keys) k.resize(10, ' ');
    std::vector<std::int32_t> expected{40, 30, 20, 10};
    ReferenceShellSort(keys, expected, 4);
    c.Sort();
    EXPECT_EQ(c.items, expected);
}

} // namespace
