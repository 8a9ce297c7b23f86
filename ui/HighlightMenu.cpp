#include "ui/HighlightMenu.h"

#include "ui/PcKey.h"
#include "ui/Toolkit.h"

void DrawMenuItem(Pc& pc, const MenuItem& item, bool highlighted) {
    PrintAt(pc.screen, item.row, item.column, item.text,
            highlighted ? Role::HighlightedOption : Role::OtherOption);
}

bool RunHighlightMenu(Pc& pc, std::span<const MenuItem> items, int& choice, int& helpContext) {
    const int count = static_cast<int>(items.size());
    if (choice < 1 || choice > count) choice = 1;
    for (;;) {
        for (int i = 1; i <= count; ++i) {
            const MenuItem& item = items[static_cast<std::size_t>(i - 1)];
            DrawMenuItem(pc, item, i == choice);
            if (i == choice && item.helpTopic != 0) helpContext = item.helpTopic;
        }
        GetKey(pc);
        switch (pc.KeyCode) {
        case PcKey::Down:
        case PcKey::Space:
            choice = choice % count + 1;
            break;
        case PcKey::Up:
            choice = (choice + count - 2) % count + 1;
            break;
        case PcKey::Enter:
            return true;
        case PcKey::Esc:
            return false;
        default:
            break;
        }
    }
}
