// The double-line boxes of the prompts and notices, written in text cells over the painting:
// text cells are opaque, so the blanks inside a box erase what lies under it. All texts are code
// page 437 bytes (plain ASCII is the same).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/key_wait.h"

namespace qd {

struct Program;

// The prompts' and notices' boxes are 71 characters wide; other boxes pass their own width.
constexpr int kMessageBoxWidth = 71;

enum class BoxLine {
    Top,     // ╔═══...═╗
    Blank,   // ║   ...  ║
    Bottom,  // ╚═══...═╝
};

std::string boxLine(BoxLine line, int width = kMessageBoxWidth);
// "║", the text, blanks up to the closing "║"; a text longer than the inside is cut there.
std::string messageLine(std::string_view text, int width = kMessageBoxWidth);

// locate (row, column) and print; with a line end unless lineEnd is false.
void writeAt(Program& p, int row, int column, std::string_view text, bool lineEnd = true);
void writeBoxLine(Program& p, int row, int column, BoxLine line, int width = kMessageBoxWidth,
                  bool lineEnd = true);
void writeMessageLine(Program& p, int row, int column, std::string_view text,
                      int width = kMessageBoxWidth);

// The five-row message box at column, rows firstRow to firstRow + 4: top border, blank line,
// message line (the text between the bars, as messageLine), blank line, bottom border. Each line
// is printed with a line end.
void writeMessageBox(Program& p, int column, int firstRow, std::string_view message);

// A notice in a message box at column, from firstRow: top border, blank line, the lines (each
// broken between words to fit the box), blank line, bottom border. It stays on the screen until
// a key is pressed after it appeared; the caller takes it off.
void showNoticeUntilKey(Program& p, int column, int firstRow,
                        const std::vector<std::string>& lines);

// The box of the lists of paintings and canvas colours: the message-box lines at column 5, top
// border at row 3, blank lines at rows 4 to 17, bottom border at row 18.
void writeListingBox(Program& p);
// Where it lies: a click outside it does what Esc does in its list.
constexpr Box kListingBox = textCells(3, 5, 18, 5 + kMessageBoxWidth - 1);

}  // namespace qd
