#pragma once
// The help topics: the line of the help file at which each screen opens the help window.
// The help file is laid out around these lines; its test checks each one starts a topic.

#include <array>

namespace HelpTopic {
inline constexpr int TitlePage = 1;
inline constexpr int SeeInventory = 31; // the main menu's first item and the browsing menus
inline constexpr int ListView = 46;
inline constexpr int AddItem = 61;
// The nine fields of the item form, in record order.
inline constexpr int ShowTitle = 76, EpisodeTitle = 84, DateYear = 94, Starring = 101,
                     TapeLabel = 117, TapeCounter = 123, LengthMin = 129, KeyPhrases = 134,
                     Comments = 159;
inline constexpr int Quit = 173;
} // namespace HelpTopic

// Every topic, in the order of the help file.
inline constexpr std::array<int, 14> HelpTopics{
    HelpTopic::TitlePage, HelpTopic::SeeInventory, HelpTopic::ListView,  HelpTopic::AddItem,
    HelpTopic::ShowTitle, HelpTopic::EpisodeTitle, HelpTopic::DateYear,  HelpTopic::Starring,
    HelpTopic::TapeLabel, HelpTopic::TapeCounter,  HelpTopic::LengthMin, HelpTopic::KeyPhrases,
    HelpTopic::Comments,  HelpTopic::Quit};
