// The General Menus (one for each mode) and the Files Menu that drops out of either of them. A
// menu never acts itself: it hands the chosen item's code back in key, and the mode loop then
// dispatches it as if that key had been pressed. The screen is put back as it was on every close.
// A General Menu's items come from its mode's command table; the Files Menu is the same in both.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace qd {

struct Program;

// Every item's text is the 20 characters between the bars of the frame.
inline constexpr std::size_t kMenuTextWidth = 20;

// Where a command stands on a menu: the text row its item is written on and its text, which is
// also written again two columns right of the menu's column to take the highlight bar off.
struct MenuLine {
    int row;
    std::string_view text;
};

// An item as a menu runs it: its line and the code it hands back in key.
struct MenuItem {
    MenuLine line;
    int code;
};

// What both General Menus have: HELP at the top, then FILES, which opens the Files Menu instead
// of handing back a code, then EXHIBIT, and QUIT TO DOS at the foot.
inline constexpr MenuLine kHelpLine{3, " HELP               "};
inline constexpr MenuItem kFilesItem{{4, " FILES              "}, -1};
inline constexpr MenuLine kExhibitLine{5, " EXHIBIT        ^E  "};
inline constexpr std::string_view kQuitText{" QUIT TO DOS    ^Q  "};

// Items written one on each text row from firstRow down, every text as wide as the frame.
constexpr bool fillRowsFrom(int firstRow, std::span<const MenuItem> items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuLine& line = items[i].line;
        if (line.row != firstRow + static_cast<int>(i) || line.text.size() != kMenuTextWidth)
            return false;
    }
    return true;
}

// Items that make a General Menu: from row 3 (HELP) down, FILES on its own row and only there.
constexpr bool fitsGeneralMenu(std::span<const MenuItem> items) {
    if (!fillRowsFrom(3, items)) return false;
    for (const MenuItem& item : items)
        if ((item.line.row == kFilesItem.line.row) != (item.code == kFilesItem.code)) return false;
    return items.size() >= 2;  // HELP and FILES at the least
}

// Opened by the mode loops when key holds the menu key (F1), with the mode's items. On return key
// holds the chosen item's code, or still the menu key when the menu was left without a choice.
void runSelectAreaMenu(Program& p, std::span<const MenuItem> items);
void runPaintMenu(Program& p, std::span<const MenuItem> items);

}  // namespace qd
