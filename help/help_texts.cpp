/*
 * Holds the words and the layout of the help as two constant tables, one of pages and one of
 * menus, which help_pages.cpp puts on the screen. helpPage and helpMenu use an id as the index
 * into its table, so each table has to stand in the order of its enumeration. Items in the menu
 * table lead on to another menu or to a page. A menu can be drawn straight over another one, so
 * its drawing list also carries the blanks that wipe out what the earlier menu left, and the small
 * builders pad their lines for the same reason.
 */
#include "help/help_texts.h"

#include <cstddef>

namespace qd {

namespace {

using Page = HelpPageId;
using Menu = HelpMenuId;

// Entries stand in the order of HelpPageId: a page put in the wrong place shows up under another
// topic, and nothing reports it. A new page needs its enumerator, its entry at the same position
// and a kHelpPageCount to match. Too many entries do not compile, but with too few the array is
// silently filled up with default entries.
const std::array<HelpPage, kHelpPageCount>& pages() {
    // An entry is the title, the blanks before it, the lines and, where wanted, a footnote's row
    // and text. showHelpPage prints one line per row from kHelpFirstLineRow down and neither wraps
    // nor cuts, so an empty string keeps a row blank and each line must fit the frame as it
    // stands. The longest page, on tinting, has 18 lines and ends on kHelpFirstLineRow + 17. A
    // line below row 23 would run into the frame's bottom edge, which clearHelpFrame does not
    // restore. The footnote's row is a screen row, not counted from the last line, so it must be
    // moved when lines are added above it.
    static const std::array<HelpPage, kHelpPageCount> table{{
        {"....GENERAL MENUS HELP....",
         20,
         {
             "Press <F1> to open the menu of the mode you are in: the Select",
             "Area Menu in Select Area mode, the Paint Menu in Paint mode. The",
             "menu opens over the top left corner of the painting and puts it",
             "back as it was when it closes.",
             "",
             "Move the highlight bar with the up and down arrow keys and press",
             "<ENTER> to choose the function under it. <ESC>, or the left or",
             "right arrow key, closes the menu without choosing anything.",
             "",
             "Most functions have a Hot Key, shown right of the item: ^E means",
             "hold <CTRL> and press E. A Hot Key does what its item does,",
             "without opening the menu. <ENTER> (SELECT AREA), <SPACE> (PAINT",
             "PIXEL) and <BKSPC> (UNDO) work as they are, without <CTRL>.",
             "The FILES item opens the Files Menu beside the General Menu;",
             "its functions have no Hot Keys.",
         },
         21,
         "See FILES MENU help for the functions of the Files Menu."},
        {"....FILES MENU HELP....",
         22,
         {
             "The Files Menu opens from the FILES item of either General Menu.",
             "NEW         starts a new painting on a canvas color you choose.",
             "LOAD FILE   lists the paintings saved in the program's folder",
             "            and loads the one you pick.",
             "SAVE FILE   saves the painting under its name; a painting that",
             "            has no name yet is given one first (1 to 8 letters).",
             "SAVE FILE AS. . .  gives the painting a new name and saves it,",
             "            so that both the old and the new version are kept.",
             "Paintings are saved as NAME.QD1. Before NEW or LOAD FILE replace",
             "work that is not saved, you are asked whether to save it.",
         },
         16,
         "These options have no Hot Keys. See GENERAL MENUS help."},
        {"....MAGIC BOX MOVEMENT HELP....",
         16,
         {
             "The Magic Box is the many-colored frame that marks the area of",
             "the painting you paint next.",
             "",
             "NORMAL MOVEMENT: ↑ and ↓ move the box one pixel up and down,",
             " → and ← one pixel right and left. The diagonal keys do nothing.",
             "",
             "FAST MOVEMENT: <CTRL> + → moves the box 32 pixels to the right",
             "and <CTRL> + ← 32 pixels to the left; + moves it 10 pixels down",
             "and - 10 pixels up. The + and - keys of the numeric keypad are",
             "the handiest. The box always stays on the screen.",
             "Keep <NUMLOCK> off: with it on, the keypad's arrows are digits.",
             "",
             "When the box is where you want it, press <ENTER> (SELECT AREA)",
             "to paint the area inside it. Ten boxes side by side and five",
             "one above the other cover the whole painting.",
         }},
        {"....EXHIBIT PAINTING HELP....",
         18,
         {
             "Press <CTRL> + E, or choose EXHIBIT from the menu, to see the",
             "whole painting as it is, with the Magic Box and the Exploded",
             "Canvas taken away. Exhibit works in both modes.",
             "",
             "Press any key to go back to where you were.",
         }},
        {"....SELECT AREA HELP....",
         20,
         {
             "Press <ENTER>, or choose SELECT AREA from the menu, to paint the",
             "area inside the Magic Box. The area, 64 by 40 pixels, is shown",
             "four times enlarged on the Exploded Canvas, on the half of the",
             "screen away from it, and Paint mode begins.",
             "",
             "The Exploded Canvas is the heart of Quilla-Dotwork: each pixel",
             "painted on it changes the real painting at the same moment, and",
             "you see both side by side. <ESC> while it fills goes back.",
         }},
        {"....CUT AND PASTE HELP....",
         19,
         {
             "Press <CTRL> + C, or choose CUT, to store the area inside the",
             "Magic Box; the area is then marked with the CUT picture. Move",
             "the box and press <CTRL> + P, or choose PASTE, to put the stored",
             "area down inside the box. Paste as often as you like: the area",
             "stays stored until the next cut. Pasting at the place of the",
             "cut puts the area back as it was.",
             "",
             "The Magic Box divides the screen into 10 by 5 sections. Fast",
             "movement (<CTRL> + ← or →, + and -) moves it by half a section",
             "across and a quarter section down or up, so cutting and pasting",
             "with it makes regular patterns.",
             "",
             "Load the sample painting EYES with LOAD FILE from the Files Menu",
             "to see what cutting and pasting can do.",
         }},
        {"....TINTING HELP....",
         21,
         {
             "Tint changes every color of the painting at once by combining",
             "it with a tint color. There are 15 tint colors and 3 tint",
             "options, 45 tints in all: option 1 mixes the tint color in (OR),",
             "option 2 turns the colors about (XOR), option 3 keeps only what",
             "the color and the tint have in common (AND).",
             "",
             "Press <CTRL> + T, or choose TINT. Press ↑ or ↓ to step through",
             "the tint colors and + or - to step through the tint options;",
             "the whole screen shows the result at once, and the arrow at the",
             "bottom left points at the value you changed last. Some",
             "combinations give a screen of one solid color.",
             "",
             "Press <ESC> when done and answer Keep tint Y/N?: Y keeps the",
             "tinted painting, N brings back the painting as it was. Either",
             "way you return to Select Area mode.",
             "",
             "A kept tint cannot be reliably undone, and keeping it does not",
             "save it to disk: use SAVE FILE for that.",
         }},
        {"....REVERSING COLORS HELP....",
         17,
         {
             "Press <CTRL> + R, or choose REVERSE, to replace every color of",
             "the painting by its opposite, as in a photographic negative:",
             "black becomes white, blue becomes yellow, and so on.",
             "",
             "Reversing again brings back the painting as it was: press",
             "<CTRL> + R twice and nothing has changed.",
         }},
        {"....QUITING TO DOS HELP....",
         18,
         {
             "Press <CTRL> + Q, or choose QUIT TO DOS, to leave the program at",
             "any time. You are asked first, and can save unsaved work.",
         }},
        {"....PAINT CURSOR MOVEMENT HELP....",
         16,
         {
             "The arrow-shaped Paint Cursor appears once the Exploded Canvas",
             "is filled. Its tip points at the pixel that paint goes to.",
             "",
             "The arrow keys move it one pixel up, down, left or right, and",
             "<HOME>, <PGUP>, <END> and <PGDN> one pixel diagonally.",
             "",
             "Fast movement: <CTRL> + ← or → moves it four pixels sideways,",
             "and <CTRL> with <HOME>, <PGUP>, <END> or <PGDN> two pixels",
             "diagonally. <CTRL> does not speed up the up and down keys:",
             "- moves it two pixels up and + two pixels down.",
             "",
             "Keep <NUMLOCK> off: with it on, the keypad's arrows are digits.",
         }},
        {"....PAINT PIXEL HELP....",
         20,
         {
             "Press <SPACE>, or choose PAINT PIXEL, to paint the pixel under",
             "the tip of the Paint Cursor in the Paint Cursor's color.",
         }},
        {"....UNDO HELP....",
         23,
         {
             "Press <BKSPC> (backspace), or choose UNDO, to undo the last",
             "paint: the last pixel painted with <SPACE> gets its old color",
             "back, and the Paint Cursor moves back to it.",
             "",
             "Only that one pixel can be undone, and only until you leave",
             "Paint mode. Drag Mode and Line Fill cannot be undone.",
         }},
        {"....DRAG MODE HELP....",
         20,
         {
             "Press <CTRL> + D, or choose DRAG, to paint while you move: the",
             "pixel under the Paint Cursor is painted at once, and so is each",
             "pixel the cursor stops at, without pressing <SPACE>. A fast",
             "move paints only the pixel where it ends.",
             "",
             "Press <ESC> to end Drag Mode.",
         }},
        {"....LINE FILL HELP....",
         20,
         {
             "Press <CTRL> + F, or choose LINE FILL, to paint a straight line",
             "from the pixel under the Paint Cursor. The banner then shows",
             "the four arrows: press ↑, ↓, ← or → for the direction (the",
             "diagonal keys do not work).",
             "",
             "The line starts at the cursor and runs on over every pixel of",
             "the color of the first one; it stops at the first pixel of",
             "another color or at the edge of the Exploded Canvas.",
             "",
             "Any other key, <ESC> too, cancels Line Fill without painting.",
             "",
             "Line Fill cannot be undone.",
         }},
        {"....SELECT A COLOR HELP....",
         18,
         {
             "Press <CTRL> + S, or choose SELECT COLOR, to choose the color",
             "you paint with. The palette of 16 colors opens over the",
             "painting, with a pointer on the color now in use.",
             "",
             "Move the pointer with the arrow keys; it goes round at the ends",
             "of a row, and up or down to the other row.",
             "",
             "Press <ESC> to take the color under the pointer and go back to",
             "painting. The Paint Cursor then shows the new color.",
         }},
        {"....NEW AREA HELP....",
         22,
         {
             "Press <CTRL> + A, or choose NEW AREA, to close the Exploded",
             "Canvas and go back to Select Area mode, where the Magic Box is",
             "where you left it. Move it and press <ENTER> for another area.",
         }},
    }};
    // The table is built on the first call and lives until the program ends, so references into it
    // stay valid between calls.
    return table;
}

// Introduction lines: a blank, the text, blanks to the width of the title lines.
constexpr HelpText intro(int row, std::string_view text) {
    // The padding matters because all four menus write rows 5 to 7: a short line has to cover the
    // end of a longer one already standing there.
    return {row, kHelpTextColumn, 1, text, kHelpTextWidth};
}

// The blanks are counted by hand to put the middle of the title near cell 32, so a reworded title
// needs a new count. For the main menu, 26 blanks and half of the 12 characters of "....HELP...."
// make 32; for the menus help, 23 and half of 18 make 32 as well.
constexpr HelpText title(int blanks, std::string_view text, int width = kHelpTextWidth) {
    // Padding to the full width lets one title replace another without clearing the row. When the
    // main menu follows the menus help, its title ends at cell 38 while the old one reached cell
    // 41, and the trailing blanks take away the difference.
    return {kHelpTitleRow, kHelpTextColumn, blanks, text, width};
}

// Puts text at any cell without adding a blank in front; texts that need one carry it themselves.
// Width 0 prints just the text, since padding lengthens a text but never cuts it. An empty text
// with a width works as an eraser: at(10, 7, "", 22) blanks columns 7 to 28 of row 10.
constexpr HelpText at(int row, int column, std::string_view text, int width = 0) {
    return {row, column, 0, text, width};
}

// These 24 characters are printed from column 8, so they end in column 31. The menus help removes
// them with 25 blanks from column 7, which also end in column 31; a longer text here needs a wider
// eraser there.
constexpr std::string_view kBeginners = " * Beginners read first.";

// Entries stand in the order of HelpMenuId. A drawing is written from first to last, so an eraser
// must come before the text that goes on its row. Each item stands both in the drawing and in the
// item list, and the two must agree in row and column, because moving the bar away reprints the
// item from the list. For USING THE MENUS that means column 8, one blank, then the U in column 9,
// just where the drawing has it; the asterisk in column 7 is not touched. The item list must not
// be empty, as the bar starts on its first entry.
const std::array<HelpMenu, 4>& menus() {
    // After the items come the item column, the field width, the bar's x, whether Esc blanks the
    // frame, and what Esc writes. The bar starts 2 pixels left of the name: with cells 8 pixels
    // wide, item column 8 puts the name in column 9 at x 64 and the bar at 62, and item column 13
    // gives 104 and 102. The field must hold a blank and the longest name, such as 20 of 21 cells
    // for CUTTING AND PASTING. It is also the area that answers a click.
    static const std::array<HelpMenu, 4> table{{
        {{
             title(26, "....HELP...."),
             intro(5, "There are two basic modes of operation in Quilla-Dotwork; Select"),
             intro(6, "Area mode and Paint mode. Help is available separately for both"),
             intro(7, "modes. Please select a mode for help (press <ESC> to exit help)."),
             at(9, 7, "* USING THE MENUS"),
             at(11, 7, "* SELECT AREA MODE"),
             at(12, 9, "PAINT MODE"),
             at(21, 8, kBeginners),
         },
         {
             {9, "USING THE MENUS", Menu::Menus},
             {11, "SELECT AREA MODE", Menu::SelectArea},
             {12, "PAINT MODE", Menu::PaintMode},
         },
         8,
         21,
         62,
         false,
         {}},
        // Drawn over the main menu: its blanks take the main menu's items and footnote away.
        {{
             title(23, "....MENUS HELP...."),
             intro(5, "Three separate menus are available; two General Menus (Select"),
             intro(6, "Area Menu, and Paint Menu) and a Files Menu. Please select a"),
             intro(7, "menu type below (press <ESC> for main help menu)."),
             at(9, 7, "* USING THE MENUS", 22),
             at(10, 7, "", 22),
             at(11, 7, "", 22),
             at(12, 7, "", 22),
             at(21, 7, "", 25),
             at(10, 13, " GENERAL MENUS", 22),
             at(11, 13, " FILES MENU", 22),
         },
         {
             {10, "GENERAL MENUS", Page::GeneralMenus},
             {11, "FILES MENU", Page::FilesMenu},
         },
         13,
         22,
         102,
         false,
         {at(10, 13, "", 22), at(11, 13, "", 22)}},
        {{
             title(18, "....SELECT AREA MODE HELP...."),
             intro(5, "Select mode is used to select an area of the canvas (screen) to"),
             intro(6, "be painted. The following options are available from the select"),
             intro(7, "mode. Please choose a topic (press <ESC> for main help menu)."),
             at(9, 7, "* MAGIC BOX MOVEMENT"),
             at(10, 8, " EXHIBITING PAINTING"),
             at(11, 7, "* SELECTING AREA", 22),
             at(12, 8, " CUTTING AND PASTING"),
             at(13, 8, " TINTING"),
             at(14, 8, " REVERSING COLORS"),
             at(15, 8, " QUITING TO DOS"),
             at(21, 8, kBeginners),
         },
         {
             {9, "MAGIC BOX MOVEMENT", Page::MagicBoxMovement},
             {10, "EXHIBITING PAINTING", Page::ExhibitPainting},
             {11, "SELECTING AREA", Page::SelectArea},
             {12, "CUTTING AND PASTING", Page::CutAndPaste},
             {13, "TINTING", Page::Tinting},
             {14, "REVERSING COLORS", Page::ReversingColors},
             {15, "QUITING TO DOS", Page::QuitingToDos},
         },
         8,
         21,
         62,
         true,
         {}},
        {{
             title(20, "....PAINT MODE HELP....", 65),
             intro(5, "Paint mode is where the actual painting of the screen is done."),
             intro(6, "After selecting an area of the screen to paint, that area is en-"),
             intro(7, "larged and painting may begin. Please choose a topic below (press"),
             at(8, 8, " <ESC> for main help menu).", 31),
             at(9, 7, "", 26),
             at(10, 7, "", 26),
             at(11, 7, "", 26),
             at(10, 8, " EXHIBITING PAINTING", 25),
             at(11, 7, "* CURSOR MOVEMENT"),
             at(12, 7, "* PAINTING A PIXEL", 25),
             at(13, 8, " UNDO"),
             at(14, 8, " DRAG MODE"),
             at(15, 8, " LINE FILL"),
             at(16, 8, " SELECTING A COLOR"),
             at(17, 8, " SELECTING NEW AREA"),
             at(18, 8, " QUITING TO DOS"),
             at(21, 8, kBeginners),
         },
         {
             {10, "EXHIBITING PAINTING", Page::ExhibitPainting},
             {11, "CURSOR MOVEMENT", Page::PaintCursorMovement},
             {12, "PAINTING A PIXEL", Page::PaintPixel},
             {13, "UNDO", Page::Undo},
             {14, "DRAG MODE", Page::DragMode},
             {15, "LINE FILL", Page::LineFill},
             {16, "SELECTING A COLOR", Page::SelectAColor},
             {17, "SELECTING NEW AREA", Page::NewArea},
             {18, "QUITING TO DOS", Page::QuitingToDos},
         },
         8,
         25,
         62,
         true,
         {}},
    }};
    // The Esc values depend on what the main menu draws over. The select area and paint mode menus
    // use rows from 13 down that it never writes, so they have the whole frame blanked. The menus
    // help adds only rows 10 and 11, so it wipes columns 13 to 34 there and leaves the rest to be
    // overwritten. The main menu's own Esc values are not read, because Esc there ends the help.
    return table;
}

}  // namespace

// The index is not checked, so the id must be one of the enumerators that has an entry. A page
// does not know which menu opened it: the exhibit and quit pages are each reached from two menus,
// and runMenu goes back to the right one by returning its own id.
const HelpPage& helpPage(HelpPageId id) {
    return pages()[static_cast<std::size_t>(id)];
}

// As with pages, the id must have an entry, since the index is not checked. runMenu holds the
// reference for as long as the menu is up and reads the items through it at each key or click,
// which works because the table never changes or moves.
const HelpMenu& helpMenu(HelpMenuId id) {
    return menus()[static_cast<std::size_t>(id)];
}

}  // namespace qd
