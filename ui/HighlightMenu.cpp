/*
 * Runs a menu as a loop: paint the options, read a key through GetKey, turn its code into a step
 * with MoveOf, and repeat until Enter or Esc. The caller's choice and helpContext are updated in
 * place, so both are current during the wait, when an armed F1 may run its handler.
 */
#include "ui/HighlightMenu.h"

#include "ui/PcKey.h"
#include "ui/Toolkit.h"

#include <cstring>
#include <vector>

void DrawMenuItem(Pc& pc, const MenuItem& item, bool highlighted) {
    PrintAt(pc.screen, item.row, item.column, item.text,
            highlighted ? Role::HighlightedOption : Role::OtherOption);
}

namespace {

enum class Move { None, Forward, Back };

Move MoveOf(int code, MenuLayout layout) {
    if (code == PcKey::Down || code == PcKey::Space) return Move::Forward;
    if (code == PcKey::Up) return Move::Back;
    if (layout == MenuLayout::Row && code == PcKey::Right) return Move::Forward;
    if (layout == MenuLayout::Row && code == PcKey::Left) return Move::Back;
    return Move::None;
}

} // namespace

bool RunHighlightMenu(Pc& pc, std::span<const MenuItem> items, int& choice, int& helpContext,
                      MenuLayout layout) {
    const int count = static_cast<int>(items.size());
    if (choice < 1 || choice > count) choice = 1;
    const auto draw = [&] {
        for (int i = 1; i <= count; ++i) {
            const MenuItem& item = items[static_cast<std::size_t>(i - 1)];
            DrawMenuItem(pc, item, i == choice);
            if (i != choice) continue;
            if (item.helpTopic != 0) helpContext = item.helpTopic;
            pc.screen.Focus(item.row, item.column);
        }
    };
    // A click on an option is Enter with that option highlighted.
    std::vector<ClickTarget> options;
    for (const MenuItem& item : items)
        options.push_back({item.row, item.column,
                           item.column + static_cast<int>(std::strlen(item.text)) - 1,
                           KeyEvent::Char(PcKey::Enter)});
    // Declared after options, so the earlier targets are put back before the vector viewed here is
    // destroyed.
    const ClickTargetsInUse clicks(pc.keyboard, options);
    for (;;) {
        draw();
        GetKey(pc);
        // KeyRow is 0 for a typed Enter, which takes the current choice; so does a clicked Enter
        // that lies on no option, such as the legend's.
        if (pc.KeyCode == PcKey::Enter && pc.KeyRow != 0) {
            for (int i = 1; i <= count; ++i) {
                const ClickTarget& option = options[static_cast<std::size_t>(i - 1)];
                if (option.row == pc.KeyRow && pc.KeyColumn >= option.firstColumn &&
                    pc.KeyColumn <= option.lastColumn)
                    choice = i;
            }
            // Shows the clicked option highlighted and sets its help topic before returning; draw
            // also sets the focus again, hence the clearing after it.
            draw();
            pc.screen.ClearFocus();
        }
        switch (MoveOf(pc.KeyCode, layout)) {
        case Move::Forward:
            choice = choice % count + 1;
            break;
        case Move::Back:
            // Adding count keeps the remainder from going negative: with 4 options, 1 gives (1 + 4
            // - 2) % 4 + 1 = 4.
            choice = (choice + count - 2) % count + 1;
            break;
        case Move::None:
            if (pc.KeyCode == PcKey::Enter) return true;
            if (pc.KeyCode == PcKey::Esc) return false;
            break;
        }
    }
}
