// The texts of the help system: its four menus and its sixteen pages, as tables. Texts are
// written in UTF-8 here and turned into code page 437 when they are printed.
#pragma once

#include <array>
#include <string_view>
#include <variant>
#include <vector>

namespace qd {

// The help frame: its top line at row 1, its bottom line at row 24, the inside columns 6 to 74.
constexpr int kHelpFrameColumn = 5;
constexpr int kHelpFrameTop = 1;
constexpr int kHelpFrameBottom = 24;
constexpr int kHelpFrameWidth = 71;
// Titles and page lines start at column 8 and end by column 73, one blank before the frame.
constexpr int kHelpTextColumn = 8;
constexpr int kHelpTextWidth = 66;
constexpr int kHelpTitleRow = 3;
constexpr int kHelpFirstLineRow = 5;

enum class HelpPageId {
    GeneralMenus,
    FilesMenu,
    MagicBoxMovement,
    ExhibitPainting,
    SelectArea,
    CutAndPaste,
    Tinting,
    ReversingColors,
    QuitingToDos,
    PaintCursorMovement,
    PaintPixel,
    Undo,
    DragMode,
    LineFill,
    SelectAColor,
    NewArea,
};
constexpr int kHelpPageCount = 16;

struct HelpPage {
    std::string_view title;
    int blanksBeforeTitle;
    // One line per row from row 5 on, at column 8; an empty line leaves its row blank.
    std::vector<std::string_view> lines;
    // A last line further down, after a blank row (0: none).
    int footnoteRow = 0;
    std::string_view footnote = {};
};

const HelpPage& helpPage(HelpPageId id);

enum class HelpMenuId { Main, Menus, SelectArea, PaintMode };

// One text written at (row, column): blanks, the text, then blanks up to width characters in all
// (a width of 0 writes the text as it is).
struct HelpText {
    int row;
    int column;
    int blanksBefore;
    std::string_view text;
    int width;
};

// A selectable row: Enter opens the sub-menu or shows the page it leads to.
struct HelpMenuItem {
    int row;
    std::string_view name;
    std::variant<HelpMenuId, HelpPageId> leadsTo;
};

struct HelpMenu {
    // Drawn in this order; the bar then goes on the first item.
    std::vector<HelpText> drawing;
    std::vector<HelpMenuItem> items;
    // An item shown unselected: a blank and its name, padded to the field width, at this column.
    int itemColumn;
    int fieldWidth;
    // The highlight bar's x position.
    int barX;
    // Esc leaves a sub-menu for the main menu: the whole inside of the frame is cleared first, or
    // only these texts are written.
    bool escClearsInside;
    std::vector<HelpText> escWrites;
};

const HelpMenu& helpMenu(HelpMenuId id);

}  // namespace qd
