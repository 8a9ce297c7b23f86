#pragma once
// The help topics: the line of the help file at which each screen opens the help window.
// The help file is laid out around these lines; its test checks each one starts a topic.
// Each field's own topic, where the item form opens the help for it, is its row's helpLine
// in the screens' field table (entry/FormFields.h); help/HelpText.h lists every topic.

namespace HelpTopic {
inline constexpr int TitlePage = 1;
inline constexpr int SeeInventory = 31; // the main menu's first item and the browsing menus
inline constexpr int ListView = 46;
inline constexpr int AddItem = 61;
inline constexpr int Quit = 173;
} // namespace HelpTopic
