#include "ui/MouseKeys.h"

#include "platform/Glyph.h"
#include "ui/Colour.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace {

constexpr std::uint8_t CapAttribute =
                           MakeAttribute(Role::KeyCap.foreground, Role::KeyCap.background),
                       MeaningAttribute =
                           MakeAttribute(Role::KeyMeaning.foreground, Role::KeyMeaning.background);

// The keys a cap can name, by the text on it.
struct CapKey {
    std::string_view name;
    KeyEvent key;
};
const std::array<CapKey, 12> CapKeys{{
    {"F1", KeyEvent::Ext(Scan::F1)},
    {"F2", KeyEvent::Ext(Scan::F2)},
    {"F3", KeyEvent::Ext(Scan::F3)},
    {"F4", KeyEvent::Ext(Scan::F4)},
    {"F5", KeyEvent::Ext(Scan::F5)},
    {"F6", KeyEvent::Ext(Scan::F6)},
    {"F7", KeyEvent::Ext(Scan::F7)},
    {"F8", KeyEvent::Ext(Scan::F8)},
    {"F9", KeyEvent::Ext(Scan::F9)},
    {"F10", KeyEvent::Ext(Scan::F10)},
    {"Esc", KeyEvent::Char(27)},
    {"Enter", KeyEvent::Char(13)},
}};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The scroll keys' cap: an up and a down arrow side by side.
constexpr std::string_view ScrollCap{"\x18\x19"};
static_assert(ScrollCap[0] == Glyph::ArrowUp && ScrollCap[1] == Glyph::ArrowDown);

// The key a cap's text names, clicked at the offset from its first cell: the scroll cap's
// arrow there (its meaning names none), or a key by its name.
std::optional<KeyEvent> CapKeyAt(std::string_view cap, std::size_t offset) {
    const std::size_t first = cap.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view name = cap.substr(first, cap.find_last_not_of(' ') - first + 1);
    if (name == ScrollCap) {
        if (offset == first) return KeyEvent::Ext(Scan::Up);
        if (offset == first + 1) return KeyEvent::Ext(Scan::Down);
        return std::nullopt;
    }
    for (const CapKey& capKey : CapKeys)
        if (SameLetters(name, capKey.name)) return capKey.key;
    return std::nullopt;
}

// The legend key whose cap or meaning holds the cell: every cap of the row with the
// meaning after it up to its last letter.
std::optional<KeyEvent> LegendKeyAt(const TextScreen& screen, int row, int column) {
    int at = 1;
    while (at <= ScreenColumns) {
        if (screen.AttributeAt(row, at) != CapAttribute) {
            ++at;
            continue;
        }
        const int capStart = at;
        std::string cap;
        for (; at <= ScreenColumns && screen.AttributeAt(row, at) == CapAttribute; ++at)
            cap.push_back(static_cast<char>(screen.CharAt(row, at)));
        int end = at - 1;
        for (; at <= ScreenColumns && screen.AttributeAt(row, at) == MeaningAttribute; ++at)
            if (screen.CharAt(row, at) != ' ') end = at;
        if (column < capStart || column > end) continue;
        // On the meaning, past the cap's last cell.
        return CapKeyAt(cap, static_cast<std::size_t>(column - capStart));
    }
    return std::nullopt;
}

// True when the scroll keys' cap stands anywhere on the screen.
bool ShowsScrollCap(const TextScreen& screen) {
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column < ScreenColumns; ++column)
            if (screen.CharAt(row, column) == ScrollCap[0] &&
                screen.CharAt(row, column + 1) == ScrollCap[1] &&
                screen.AttributeAt(row, column) == CapAttribute &&
                screen.AttributeAt(row, column + 1) == CapAttribute)
                return true;
    return false;
}

} // namespace

std::optional<KeyEvent> MouseKey(const KeyEvent& report, const TextScreen& screen,
                                 std::span<const ClickTarget> targets) {
    const int row = report.row, column = report.column;
    if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns) return std::nullopt;
    if (report.mouse == MouseAction::WheelUp || report.mouse == MouseAction::WheelDown) {
        if (!ShowsScrollCap(screen)) return std::nullopt;
        return KeyEvent::Ext(report.mouse == MouseAction::WheelUp ? Scan::Up : Scan::Down);
    }
    if (report.mouse != MouseAction::Click) return std::nullopt;
    std::optional<KeyEvent> key;
    for (const ClickTarget& target : targets)
        if (target.row == row && column >= target.firstColumn && column <= target.lastColumn) {
            key = target.key;
            break;
        }
    if (!key) key = LegendKeyAt(screen, row, column);
    if (key) {
        key->row = report.row;
        key->column = report.column;
    }
    return key;
}
