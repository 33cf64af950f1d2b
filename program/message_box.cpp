/*
 * Composes each row of a double-line box as a string of code page 437 bytes, one byte to a text
 * cell, and prints it at a given row and column. The drawing functions all end in writeAt, with
 * boxLine and messageLine supplying the text. Only showNoticeUntilKey wraps its text and waits for
 * a key.
 */
#include "program/message_box.h"

#include "platform/cp437.h"
#include "program/program.h"

namespace qd {

namespace {

// Converts the character once and appends it count times; a count of zero or less gives an empty
// string.
std::string repeated(std::string_view utf8, int count) {
    const std::string one = cp437(utf8);
    std::string out;
    for (int i = 0; i < count; ++i) out += one;
    return out;
}

// The text of a message line starts two blanks in and keeps one blank before the closing bar.
constexpr std::size_t kNoticeIndent = 2;
// 71 less 2 bars, 2 blanks of indent and 1 closing blank leaves 66 characters.
constexpr std::size_t kNoticeText = kMessageBoxWidth - 2 - kNoticeIndent - 1;

// The text in pieces that fit a message line, broken after a blank where there is one.
std::vector<std::string> wrapped(std::string_view text) {
    std::vector<std::string> pieces;
    while (text.size() > kNoticeText) {
        // Searching back from index 66 lets a blank just past a full piece count, so 66 letters
        // followed by a blank stay whole. With no blank, or only one at index 0, the text is split
        // at 66, so that each pass takes something off.
        std::size_t cut = text.rfind(' ', kNoticeText);
        if (cut == std::string_view::npos || cut == 0) cut = kNoticeText;
        pieces.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    // An empty text still yields one empty piece, so an empty notice line takes up a row.
    pieces.emplace_back(text);
    return pieces;
}

}  // namespace

std::string boxLine(BoxLine line, int width) {
    // width counts both bars and must be at least 2; 71 leaves 69 cells inside.
    const int inside = width - 2;
    switch (line) {
        case BoxLine::Top:
            return cp437("╔") + repeated("═", inside) + cp437("╗");
        case BoxLine::Blank:
            return cp437("║") + std::string(static_cast<std::size_t>(inside), ' ') + cp437("║");
        case BoxLine::Bottom:
            return cp437("╚") + repeated("═", inside) + cp437("╝");
    }
    return {};
}

std::string messageLine(std::string_view text, int width) {
    const auto inside = static_cast<std::size_t>(width - 2);
    std::string middle(text.substr(0, inside));
    middle.resize(inside, ' ');
    return cp437("║") + middle + cp437("║");
}

void writeAt(Program& p, int row, int column, std::string_view text, bool lineEnd) {
    p.screen.locate(row, column);
    p.screen.print(text, lineEnd);
}

void writeBoxLine(Program& p, int row, int column, BoxLine line, int width, bool lineEnd) {
    writeAt(p, row, column, boxLine(line, width), lineEnd);
}

void writeMessageLine(Program& p, int row, int column, std::string_view text, int width) {
    writeAt(p, row, column, messageLine(text, width));
}

void writeMessageBox(Program& p, int column, int firstRow, std::string_view message) {
    writeBoxLine(p, firstRow, column, BoxLine::Top);
    writeBoxLine(p, firstRow + 1, column, BoxLine::Blank);
    writeMessageLine(p, firstRow + 2, column, message);
    writeBoxLine(p, firstRow + 3, column, BoxLine::Blank);
    writeBoxLine(p, firstRow + 4, column, BoxLine::Bottom);
}

void showNoticeUntilKey(Program& p, int column, int firstRow,
                        const std::vector<std::string>& lines) {
    int row = firstRow;
    writeBoxLine(p, row++, column, BoxLine::Top);
    writeBoxLine(p, row++, column, BoxLine::Blank);
    for (const std::string& line : lines) {
        // The box grows with the pieces: three of them make it seven rows high.
        for (const std::string& piece : wrapped(line))
            writeMessageLine(p, row++, column, std::string(kNoticeIndent, ' ') + piece);
    }
    writeBoxLine(p, row++, column, BoxLine::Blank);
    writeBoxLine(p, row, column, BoxLine::Bottom);
    // Only a key pressed after the notice appeared takes it away.
    p.keyboard.flushKeyboard();
    p.keyboard.waitKey();
}

void writeListingBox(Program& p) {
    // These rows and this column must agree with kListingBox, which spans pixels 32 to 599 across
    // and 16 to 143 down.
    writeBoxLine(p, 3, 5, BoxLine::Top);
    for (int row = 4; row <= 17; ++row) writeBoxLine(p, row, 5, BoxLine::Blank);
    writeBoxLine(p, 18, 5, BoxLine::Bottom);
}

}  // namespace qd
