#include "help/help_pages.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "program/bare_painting.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/mode_overlay.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "screen/image_block.h"

namespace qd {

namespace {

std::string padded(int blanksBefore, std::string_view utf8, int width) {
    std::string text = std::string(static_cast<std::size_t>(blanksBefore), ' ') + cp437(utf8);
    if (static_cast<int>(text.size()) < width) text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

void write(Program& p, const HelpText& text) {
    writeAt(p, text.row, text.column, padded(text.blanksBefore, text.text, text.width));
}

// The bar lies inside the cells of the item's row; the item's glyphs stay white on it.
void putBar(Program& p, const HelpMenu& menu, int row) {
    put(p.screen, menu.barX, 8 * row - 8, p.buffers.menuBar, RasterOp::Or);
}

// Reprinting the item in opaque cells takes the bar off it.
void unselect(Program& p, const HelpMenu& menu, const HelpMenuItem& item) {
    writeAt(p, item.row, menu.itemColumn, padded(1, item.name, menu.fieldWidth));
}

void drawMenu(Program& p, const HelpMenu& menu) {
    for (const HelpText& text : menu.drawing) write(p, text);
    putBar(p, menu, menu.items.front().row);
}

void leaveSubMenu(Program& p, const HelpMenu& menu) {
    if (menu.escClearsInside) clearHelpFrame(p);
    for (const HelpText& text : menu.escWrites) write(p, text);
}

void showPageFromMenu(Program& p, HelpPageId page) {
    clearHelpFrame(p);
    showHelpPage(p, page);
    clearHelpFrame(p);
}

// What a click stands for in a help menu: Enter on the item under it (the bar moved there first),
// Esc outside the frame, nothing elsewhere inside it.
std::optional<KeyString> keyOfClick(Program& p, const HelpMenu& menu, const PointerEvent& click,
                                    std::size_t& selected) {
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const int row = menu.items[i].row;
        if (!textCells(row, menu.itemColumn, row, menu.itemColumn + menu.fieldWidth - 1)
                 .holds(click.x, click.y))
            continue;
        unselect(p, menu, menu.items[selected]);
        selected = i;
        putBar(p, menu, row);
        return keyChar(kEnter);
    }
    const Box frame = textCells(kHelpFrameTop, kHelpFrameColumn, kHelpFrameBottom,
                                kHelpFrameColumn + kHelpFrameWidth - 1);
    if (!frame.holds(click.x, click.y)) return keyChar(kEsc);
    return std::nullopt;
}

// Runs one menu until it is left: returns the menu that follows, or nothing after Esc in the
// main menu. Every menu starts on its first item, also when it is drawn again after a page.
std::optional<HelpMenuId> runMenu(Program& p, HelpMenuId id) {
    const std::array<KeyString, 4> accepted{keyChar(kEsc), keyExtended(kUp), keyExtended(kDown),
                                            keyChar(kEnter)};
    const HelpMenu& menu = helpMenu(id);
    drawMenu(p, menu);
    std::size_t selected = 0;
    for (;;) {
        const Input input = pollUntilOneOfOrClick(p, accepted);
        std::optional<KeyString> key = input.key;
        if (input.pointer) key = keyOfClick(p, menu, *input.pointer, selected);
        if (!key) continue;
        if (key == keyChar(kEsc)) {
            if (id == HelpMenuId::Main) return std::nullopt;
            leaveSubMenu(p, menu);
            return HelpMenuId::Main;
        }
        const HelpMenuItem& item = menu.items[selected];
        if (key == keyChar(kEnter)) {
            if (const auto* subMenu = std::get_if<HelpMenuId>(&item.leadsTo)) return *subMenu;
            showPageFromMenu(p, std::get<HelpPageId>(item.leadsTo));
            return id;
        }
        // Up and down go round the items; rows without an item are never selected.
        unselect(p, menu, item);
        const std::size_t count = menu.items.size();
        selected =
            key == keyExtended(kUp) ? (selected + count - 1) % count : (selected + 1) % count;
        putBar(p, menu, menu.items[selected].row);
    }
}

}  // namespace

void drawHelpFrame(Program& p) {
    writeBoxLine(p, kHelpFrameTop, kHelpFrameColumn, BoxLine::Top, kHelpFrameWidth);
    for (int row = kHelpFrameTop + 1; row < kHelpFrameBottom; ++row)
        writeBoxLine(p, row, kHelpFrameColumn, BoxLine::Blank, kHelpFrameWidth);
    // No line end on the last line.
    writeBoxLine(p, kHelpFrameBottom, kHelpFrameColumn, BoxLine::Bottom, kHelpFrameWidth, false);
}

void clearHelpFrame(Program& p) {
    const std::string blanks(kHelpFrameWidth - 2, ' ');
    for (int row = kHelpFrameTop + 1; row < kHelpFrameBottom; ++row)
        writeAt(p, row, kHelpFrameColumn + 1, blanks);
}

void showHelpPage(Program& p, HelpPageId id) {
    const HelpPage& page = helpPage(id);
    write(p, {kHelpTitleRow, kHelpTextColumn, page.blanksBeforeTitle, page.title, kHelpTextWidth});
    int row = kHelpFirstLineRow;
    for (std::string_view line : page.lines) writeAt(p, row++, kHelpTextColumn, cp437(line));
    if (page.footnoteRow != 0) writeAt(p, page.footnoteRow, kHelpTextColumn, cp437(page.footnote));
    p.keyboard.waitKey();  // any key, extended keys too, ends the page
}

void showHelp(Program& p) {
    takeOverlayOff(p);
    captureScreenSave(p);
    const CoverNote cover(p, p.buffers.screenSave, 0, 0);
    drawHelpFrame(p);
    std::optional<HelpMenuId> menu = HelpMenuId::Main;
    while (menu) menu = runMenu(p, *menu);
}

}  // namespace qd
