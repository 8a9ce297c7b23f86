#pragma once
// Listings as the printer receives them (page header, one block per item, rules, CR LF line
// ends, a form feed at the end), built by hand for the printing tests, and the items they
// print. Used by the unit tests and the end-to-end tests alike.

#include "platform/Machine.h"
#include "store/InventoryRecord.h"
#include "tests/support/Text.h"

#include <string>
#include <vector>

namespace expected {

// One line of the listing, and a rule of one character across the width.
inline std::string Line(const std::string& text) {
    return text + "\r\n";
}
inline std::string Rule(unsigned char c, std::size_t width) {
    return Line(std::string(width, static_cast<char>(c)));
}

struct Item {
    std::string show, episode, date, starring, label, counter, length, phrases, comments;

    InventoryRecord Record() const {
        InventoryRecord record;
        record.fill(' ');
        StoreField(record, Field::ShowTitle, show);
        StoreField(record, Field::EpisodeTitle, episode);
        StoreField(record, Field::DateYear, date);
        StoreField(record, Field::Starring, starring);
        StoreField(record, Field::TapeLabel, label);
        StoreField(record, Field::TapeCounter, counter);
        StoreField(record, Field::LengthMin, length);
        StoreField(record, Field::KeyPhrases, phrases);
        StoreField(record, Field::Comments, comments);
        return record;
    }
};

// The clock of these tests: 7 March 2024, 9:05.
inline const DateTime Clock{2024, 3, 7, 9, 5};

inline std::string PageTop(int page, const std::string& summary) {
    return Line("") + Rule(196, 79) +
           Line("Tapolog, v2.3b                     VCR Listing                       Page " +
                std::to_string(page) + " ") +
           Rule(196, 79) + Line("Date: 03-07-2024") + Line("Time: 09:05 hrs.") + Rule(196, 16) +
           Rule(176, 79) + Line(summary) + Rule(176, 79) + Line("");
}

inline std::string Block(const Item& i) {
    return Line("   Show Title: " + Padded(i.show, 50)) +
           Line("Episode Title: " + Padded(i.episode, 50)) +
           Line("(c) Date/Year: " + Padded(i.date, 14)) + Line("") +
           Line("     Starring: " + Padded(i.starring, 60)) + Line("") +
           Line(" Tape Label/#: " + Padded(i.label, 10)) +
           Line(" Tape Counter: " + Padded(i.counter, 5)) +
           Line(" Length (min): " + Padded(i.length, 3)) + Line("") + Line("Key Phrases-") +
           Line("** " + Padded(i.phrases, 74) + "**") + Line("") + Line("Comments-  ") +
           Line("** " + Padded(i.comments, 74) + "**") + Rule('*', 79) + Line("");
}

inline const std::string EndOfListing = "End of Listing--  \f";

inline const std::vector<Item> Items{
    {"Mars", "The Red Planet", "1989", "Ann Ames, Bo Bell", "T-01", "0120", "55",
     "planets dust rovers", "taped from channel 4"},
    {"Z\202bra Crossing", "Pilot", "(c) 1987", std::string(60, 'S'), "T-02", "00000", "120",
     std::string(74, 'k'), ""},
    {"Apple Orchards", "", "1990", "", "B", "7", "5", "fruit", "a long comment that goes on"},
    {"Lighthouses", "Keepers", "1985", "Cy Cole", "T-0003", "03400", "30", "sea coast", "fog"},
    {"Rivers", "Deltas", "1991", "Di Dee", "T-04", "100", "45", "water", "wet"},
    {"Deserts", "Dunes", "1992", "Ed Eck", "T-05", "200", "50", "sand", "dry"},
    {"Forests", "Canopy", "1993", "Fay Fox", "T-06", "300", "60", "trees", "green"},
};

inline std::string AllSummary(int count) {
    return "All items, sorted by Show Title:  --      " + std::to_string(count) + " items listed";
}

// The golden listing of "All" over records 1 to n in that order.
inline std::string ExpectedAll(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i % 3 == 0) {
            if (i > 0) text += '\f';
            text += PageTop(i / 3 + 1, AllSummary(n));
        }
        text += Block(Items[static_cast<std::size_t>(i)]);
    }
    return text + EndOfListing;
}

} // namespace expected
