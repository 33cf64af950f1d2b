#include "menus/pull_down_menus.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "program/bare_painting.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/program.h"
#include "screen/image_block.h"

namespace qd {

namespace {

// Every menu line is a double-line frame around the item texts.
constexpr int kTextWidth = static_cast<int>(kMenuTextWidth);
constexpr int kMenuWidth = kTextWidth + 2;

// A menu drawn in text cells: the top frame line at topRow (one column further right than the
// others), the title below it, one row per item, the bottom frame line, and for the Files Menu a
// row of blanks below that.
struct MenuLayout {
    int topRow;
    int column;
    std::string_view title;
    std::span<const MenuItem> items;
    int barX;  // where the highlight bar goes on an item's row
    int blanksBelow;

    constexpr int firstItemRow() const { return topRow + 2; }
    constexpr int lastItemRow() const {
        return firstItemRow() + static_cast<int>(items.size()) - 1;
    }
    constexpr int bottomRow() const { return lastItemRow() + 1; }
    constexpr const MenuItem& itemAt(int row) const {
        return items[static_cast<std::size_t>(row - firstItemRow())];
    }
    // The double-line frame, from the top line down to the bottom one.
    constexpr Box frame() const { return textCells(topRow, column + 1, bottomRow(), column + 22); }
    // The row of the item whose text is under (x, y), if any.
    constexpr std::optional<int> itemRowAt(int x, int y) const {
        for (int row = firstItemRow(); row <= lastItemRow(); ++row)
            if (textCells(row, column + 2, row, column + 21).holds(x, y)) return row;
        return std::nullopt;
    }
};

constexpr std::array kFilesItems{
    MenuItem{{5, " NEW                "}, kNewCode},
    MenuItem{{6, " LOAD FILE          "}, kLoadFileCode},
    MenuItem{{7, " SAVE FILE          "}, kSaveFileCode},
    MenuItem{{8, " SAVE FILE AS. . .  "}, kSaveFileAsCode},
};

constexpr MenuLayout kFilesMenu{3, 24, "     FILES MENU     ", kFilesItems, 202, kTextWidth};
static_assert(fillRowsFrom(kFilesMenu.firstItemRow(), kFilesMenu.items));

// A General Menu with the items its mode gives it, which start on row 3 as fitsGeneralMenu checks.
constexpr MenuLayout generalMenu(std::string_view title, std::span<const MenuItem> items) {
    return MenuLayout{1, 1, title, items, 19, 0};
}

// The screen under a General Menu and its band, and under the Files Menu.
constexpr int kPopupRight = 184;
constexpr int kPopupBottom = 108;
constexpr int kSubmenuLeft = 184;
constexpr int kSubmenuTop = 16;
constexpr int kSubmenuRight = 367;
constexpr int kSubmenuBottom = 79;

void writeMenu(Program& p, const MenuLayout& menu) {
    writeBoxLine(p, menu.topRow, menu.column + 1, BoxLine::Top, kMenuWidth);
    writeAt(p, menu.topRow + 1, menu.column, " " + messageLine(menu.title, kMenuWidth));
    for (int row = menu.firstItemRow(); row <= menu.lastItemRow(); ++row)
        writeAt(p, row, menu.column, " " + messageLine(menu.itemAt(row).line.text, kMenuWidth));
    writeAt(p, menu.bottomRow(), menu.column, " " + boxLine(BoxLine::Bottom, kMenuWidth));
    if (menu.blanksBelow > 0)
        writeAt(p, menu.bottomRow() + 1, menu.column,
                std::string(static_cast<std::size_t>(menu.blanksBelow), ' '));
}

// The bar is put with Or: the black of the item's cells takes its colours, the letters stay white.
void showBar(Program& p, const MenuLayout& menu, int row) {
    put(p.screen, menu.barX, 8 * row - 8, p.buffers.menuBar, RasterOp::Or);
}

void takeBarOff(Program& p, const MenuLayout& menu, int row) {
    writeAt(p, row, menu.column + 2, menu.itemAt(row).line.text);
}

// What a click in a menu stands for: Enter on the item under it (the highlight moved there
// first, as the arrow keys move it), Esc outside the frame, nothing inside it off the items.
std::optional<KeyString> keyOfClick(Program& p, const MenuLayout& menu, const PointerEvent& click,
                                    int& row) {
    if (const std::optional<int> clicked = menu.itemRowAt(click.x, click.y)) {
        takeBarOff(p, menu, row);
        row = *clicked;
        showBar(p, menu, row);
        return keyChar(kEnter);
    }
    if (!menu.frame().holds(click.x, click.y)) return keyChar(kEsc);
    return std::nullopt;
}

// The next item row up or down, from the last item round to the first and back.
int movedRow(const MenuLayout& menu, int row, int step) {
    row += step;
    if (row > menu.lastItemRow()) return menu.firstItemRow();
    if (row < menu.firstItemRow()) return menu.lastItemRow();
    return row;
}

// The Files Menu, opened from the FILES row of a General Menu: the code of the chosen item, or
// nothing when it was left with Esc or Left (FILES is highlighted again).
std::optional<int> runFilesMenu(Program& p, const MenuLayout& general, int filesRow) {
    const std::array<KeyString, 5> accepted{keyChar(kEsc), keyExtended(kUp), keyExtended(kDown),
                                            keyExtended(kLeft), keyChar(kEnter)};
    ImageBuffers& b = p.buffers;
    takeBarOff(p, general, filesRow);
    capture(p.screen, kSubmenuLeft, kSubmenuTop, kSubmenuRight, kSubmenuBottom, b.submenuUnder);
    const CoverNote cover(p, b.submenuUnder, kSubmenuLeft, kSubmenuTop);
    writeMenu(p, kFilesMenu);
    int row = kFilesMenu.firstItemRow();
    showBar(p, kFilesMenu, row);
    for (;;) {
        const Input input = pollUntilOneOfOrClick(p, accepted);
        std::optional<KeyString> key = input.key;
        if (input.pointer) key = keyOfClick(p, kFilesMenu, *input.pointer, row);
        if (!key) continue;
        if (key == keyChar(kEnter)) {
            put(p.screen, kSubmenuLeft, kSubmenuTop, b.submenuUnder, RasterOp::Copy);
            return kFilesMenu.itemAt(row).code;
        }
        if (key == keyChar(kEsc) || key == keyExtended(kLeft)) {
            put(p.screen, kSubmenuLeft, kSubmenuTop, b.submenuUnder, RasterOp::Copy);
            showBar(p, general, filesRow);
            return std::nullopt;
        }
        // Up or Down; the Files Menu does not wait for the key to be let go.
        takeBarOff(p, kFilesMenu, row);
        row = movedRow(kFilesMenu, row, key == keyExtended(kUp) ? -1 : 1);
        showBar(p, kFilesMenu, row);
    }
}

void runGeneralMenu(Program& p, const MenuLayout& menu) {
    const std::array<KeyString, 6> accepted{keyChar(kEsc),       keyExtended(kUp),
                                            keyExtended(kDown),  keyExtended(kLeft),
                                            keyExtended(kRight), keyChar(kEnter)};
    ImageBuffers& b = p.buffers;
    capture(p.screen, 0, 0, kPopupRight, kPopupBottom, b.popupUnder);
    const CoverNote cover(p, b.popupUnder, 0, 0);
    writeMenu(p, menu);
    // A black band directly below the bottom frame line.
    put(p.screen, 0, 8 * menu.bottomRow(), b.blankStrip, RasterOp::Copy);
    int row = menu.firstItemRow();
    showBar(p, menu, row);
    for (;;) {
        const Input input = pollUntilOneOfOrClick(p, accepted);
        std::optional<KeyString> key = input.key;
        if (input.pointer) key = keyOfClick(p, menu, *input.pointer, row);
        if (!key) continue;
        if (key == keyChar(kEsc) || key == keyExtended(kLeft) || key == keyExtended(kRight)) break;
        if (key == keyChar(kEnter)) {
            const int code = menu.itemAt(row).code;
            if (code != kFilesItem.code) {
                p.state.key = keyChar(code);
                break;
            }
            if (const std::optional<int> chosen = runFilesMenu(p, menu, row)) {
                p.state.key = keyChar(*chosen);
                break;
            }
            continue;
        }
        // Up or Down.
        takeBarOff(p, menu, row);
        row = movedRow(menu, row, key == keyExtended(kUp) ? -1 : 1);
        showBar(p, menu, row);
        p.keyboard.waitKeyPress();
    }
    put(p.screen, 0, 0, b.popupUnder, RasterOp::Copy);
}

}  // namespace

void runSelectAreaMenu(Program& p, std::span<const MenuItem> items) {
    runGeneralMenu(p, generalMenu("  SELECT AREA MODE  ", items));
}

void runPaintMenu(Program& p, std::span<const MenuItem> items) {
    runGeneralMenu(p, generalMenu("     PAINT MODE     ", items));
}

}  // namespace qd
