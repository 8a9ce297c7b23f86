#pragma once
// What a writer gives for the records, alike for every format.

#include <string>
#include <vector>

// What writing the records gave: the text, or each field the encoding cannot hold
// ("item N: field "NAME" holds ..."), at most MaxReportedProblems of them (problemCount
// counts all); replaced counts the characters written as their stand-ins.
struct WrittenItems {
    std::string text;
    std::vector<std::string> problems;
    int problemCount = 0;
    int replaced = 0;
};
