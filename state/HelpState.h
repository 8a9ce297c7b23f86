#pragma once
// The help's state for the whole run.

#include "ui/HelpTopics.h"

#include <string>
#include <vector>

inline constexpr int HelpLineCount = 177; // lines of the help file that are the help text

struct HelpState {
    std::string HelpFileName;
    std::vector<std::string> HelpLines = std::vector<std::string>(HelpLineCount + 1); // [1..177]
    bool HelpAvailable = false;
    // The first line the window shows: a topic, or where it was scrolled to.
    int HelpContext = HelpTopic::TitlePage;
};
