/*
 * Checks the 8 by 8 pixel glyphs of the font and the conversion between UTF-8 and code page 437.
 * The box-drawing tests turn UTF-8 text into codes, draw the glyphs side by side as one picture,
 * and then flood-fill that picture or walk along it to see which strokes and dark areas connect.
 * Other tests look at single glyphs: their edges, blanks, baseline, blocks and shades. The last
 * group converts text in both directions, including characters that have no code and malformed
 * input. Since the pictures are built through the conversion, a wrong code there also shows up as
 * a failure in the drawing tests.
 */
#include "screen/font.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace qd {
namespace {

// The highest bit of a row byte is the leftmost pixel: column 0 shifts by 7 and column 7 by 0, so
// 0x80 lights only column 0. Row and column must both lie in 0 to 7.
bool lit(const Glyph& glyph, int row, int column) {
    return (glyph[row] >> (7 - column)) & 1;
}

bool blank(const Glyph& glyph) {
    for (std::uint8_t row : glyph) {
        if (row != 0) return false;
    }
    return true;
}

// Lines of text drawn from the font, cell beside cell, as one picture.
class CellPicture {
public:
    // Takes UTF-8 and delegates to the constructor below once every line is converted. The
    // conversion has to come first because a box-drawing character is three bytes in UTF-8 but one
    // cell in the picture.
    explicit CellPicture(const std::vector<std::string_view>& utf8Lines)
        : CellPicture(codesOf(utf8Lines)) {}

    // Expects one byte per cell and at least one line, as at(0) throws on an empty vector. The
    // first line sets the width for all: a shorter line leaves dark cells at its end, while a
    // longer one would write past its row, so lines should be equally long. Three lines of three
    // codes give 24 by 24 pixels.
    explicit CellPicture(const std::vector<std::string>& lines)
        : width_(static_cast<int>(lines.at(0).size()) * 8),
          height_(static_cast<int>(lines.size()) * 8),
          pixels_(static_cast<std::size_t>(width_ * height_), false) {
        for (std::size_t cellRow = 0; cellRow < lines.size(); ++cellRow) {
            for (std::size_t cellColumn = 0; cellColumn < lines[cellRow].size(); ++cellColumn) {
                // The cast to an unsigned byte matters where char is signed, because codes from
                // 128 up, such as 201 for ╔, would otherwise be negative.
                const Glyph& drawn = glyph(static_cast<std::uint8_t>(lines[cellRow][cellColumn]));
                for (int row = 0; row < 8; ++row) {
                    for (int column = 0; column < 8; ++column) {
                        const int x = static_cast<int>(cellColumn) * 8 + column;
                        const int y = static_cast<int>(cellRow) * 8 + row;
                        // The qualified name is needed because the member lit(x, y) hides the free
                        // function that reads a glyph. Note the swap as well: the glyph is asked
                        // by row and column, the picture by x and y.
                        pixels_[index(x, y)] = qd::lit(drawn, row, column);
                    }
                }
            }
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Does no bounds check of its own, so callers ask inside() first wherever a coordinate may
    // leave the picture.
    bool lit(int x, int y) const { return pixels_[index(x, y)]; }
    // Pixels are stored row after row: in a picture 24 wide, x 3 and y 2 is index 51. The results
    // of reach() use the same numbering, so this function also serves to look things up in them.
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

private:
    // Static because it runs as an argument to the delegated constructor, before any member
    // exists.
    static std::vector<std::string> codesOf(const std::vector<std::string_view>& utf8Lines) {
        std::vector<std::string> lines;
        for (std::string_view line : utf8Lines) lines.push_back(cp437(line));
        return lines;
    }

    // Width and height must stay declared before the pixels, since members are initialised in
    // declaration order and the size of pixels_ is computed from these two.
    int width_;
    int height_;
    std::vector<bool> pixels_;
};

// The pixels of one colour (lit or dark) that a fill from a seed reaches, stepping to the four
// side neighbours or to all eight neighbours.
std::vector<bool> reach(const CellPicture& picture, int seedX, int seedY, int neighbours) {
    // Works through a stack of pixels still to be expanded and returns one flag per pixel,
    // numbered as in the picture. The seed must lie inside the picture, and its own colour decides
    // which colour is followed.
    std::vector<bool> reached(static_cast<std::size_t>(picture.width() * picture.height()), false);
    const bool colour = picture.lit(seedX, seedY);
    std::vector<std::pair<int, int>> pending{{seedX, seedY}};
    reached[picture.index(seedX, seedY)] = true;
    while (!pending.empty()) {
        // Copies the pair rather than binding a reference, because the entry is popped next and
        // later additions may move the stack's storage.
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                // With four neighbours the diagonal steps are dropped. Any other value behaves
                // like eight.
                if (neighbours == 4 && dx != 0 && dy != 0) continue;
                const int nx = x + dx;
                const int ny = y + dy;
                if (!picture.inside(nx, ny) || picture.lit(nx, ny) != colour) continue;
                if (reached[picture.index(nx, ny)]) continue;
                // Marked when pushed, not when popped, so that a pixel reachable from several
                // sides enters the stack only once and the loop ends.
                reached[picture.index(nx, ny)] = true;
                pending.emplace_back(nx, ny);
            }
        }
    }
    return reached;
}

using Pixels = std::vector<std::pair<int, int>>;

// One box drawing together with what the fills should find in it. Coordinates are x, y in pixels,
// so cell column c and row r start at 8c, 8r.
struct FrameCase {
    std::vector<std::string_view> lines;
    // Dark areas: the pixels of one are joined, those of different ones kept apart. They are
    // the outside, each box's inside and the gaps between the two strokes of double lines.
    std::vector<Pixels> regions;
    // How many drawings the lit pixels make, each joined by side steps: a double line is two.
    int separateLines;
};

// Double lines run at pixels 2 and 4 of a cell with a gap at 3, and single lines run at 3. In the
// first frame 0,0 is outside, 3,3 lies in the gap, and 12,12 is in the middle cell; its outer and
// inner rings make two drawings. In the frame with a single cross inside a double border, the
// cross joins the inner ring, so there are again two. Where double strokes end on a single line,
// as in the last two frames, everything is one drawing and each gap is an area of its own.
std::vector<FrameCase> frameCases() {
    return {
        {{"╔═╗", "║ ║", "╚═╝"},
         {{{0, 0}, {23, 23}}, {{3, 3}, {11, 3}, {19, 19}, {3, 19}}, {{12, 12}}},
         2},
        {{"╔═╦═╗", "║ ║ ║", "╠═╬═╣", "║ ║ ║", "╚═╩═╝"},
         {{{0, 0}, {39, 39}},
          {{11, 3}, {19, 3}, {19, 12}, {19, 19}, {3, 19}, {35, 35}, {19, 35}},
          {{12, 12}},
          {{28, 12}},
          {{12, 28}},
          {{28, 28}}},
         5},
        {{"╔═╤═╗", "║ │ ║", "╟─┼─╢", "║ │ ║", "╚═╧═╝"},
         {{{0, 0}, {39, 39}},
          {{3, 3}, {19, 3}, {3, 19}, {35, 19}, {35, 35}},
          {{12, 12}},
          {{28, 12}},
          {{12, 28}},
          {{28, 28}}},
         2},
        {{"┌─┬─┐", "│ │ │", "├─┼─┤", "│ │ │", "└─┴─┘"},
         {{{0, 0}, {39, 39}}, {{12, 12}}, {{28, 12}}, {{12, 28}}, {{28, 28}}},
         1},
        {{"╓─╥─╖", "║ ║ ║", "╙─╨─╜"},
         {{{0, 0}, {39, 23}},
          {{12, 12}},
          {{28, 12}},
          {{3, 5}, {3, 12}, {3, 17}},
          {{19, 5}, {19, 12}, {19, 17}},
          {{35, 5}, {35, 12}, {35, 17}}},
         1},
        {{"╒═╕", "│ │", "╞═╡", "│ │", "╘═╛"},
         {{{0, 0}, {23, 39}},
          {{12, 12}},
          {{12, 28}},
          {{5, 3}, {11, 3}, {18, 3}},
          {{5, 19}, {11, 19}, {18, 19}},
          {{5, 35}, {11, 35}, {18, 35}}},
         1},
    };
}

std::string describe(const FrameCase& frame) {
    std::string text;
    for (std::string_view line : frame.lines) text += std::string(line) + " / ";
    return text;
}

TEST(BoxDrawing, FramesKeepInsidesOutsideAndGapsBetweenDoubleLinesApart) {
    for (const FrameCase& frame : frameCases()) {
        const CellPicture picture(frame.lines);
        // Both fills are needed. Stepping to four neighbours is the harder test that an area is
        // joined, and stepping to eight is the harder test that areas are separate, since it would
        // leak through a stroke whose pixels touch only at corners.
        for (int neighbours : {4, 8}) {
            SCOPED_TRACE(describe(frame) + "fill to " + std::to_string(neighbours) + " neighbours");
            for (std::size_t region = 0; region < frame.regions.size(); ++region) {
                // The first pixel of each region is the seed, so no region may be empty. All
                // pixels of all regions are then checked against that one fill.
                const auto [seedX, seedY] = frame.regions[region].front();
                const std::vector<bool> reached = reach(picture, seedX, seedY, neighbours);
                for (std::size_t other = 0; other < frame.regions.size(); ++other) {
                    for (const auto& [x, y] : frame.regions[other]) {
                        // A listed pixel that is lit would make the comparison of dark areas
                        // meaningless, so this ends the test instead of merely recording a
                        // failure.
                        ASSERT_FALSE(picture.lit(x, y)) << x << "," << y;
                        EXPECT_EQ(reached[picture.index(x, y)], other == region)
                            << "from " << seedX << "," << seedY << " to " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(BoxDrawing, FrameLinesAreClosedWithoutDiagonalJoins) {
    for (const FrameCase& frame : frameCases()) {
        SCOPED_TRACE(describe(frame));
        const CellPicture picture(frame.lines);
        std::vector<bool> counted(static_cast<std::size_t>(picture.width() * picture.height()));
        int drawings = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (!picture.lit(x, y)) continue;
                // A line that goes on has a lit pixel on at least two of its four sides.
                int sides = 0;
                // Neighbours outside the picture count as missing. That suits these frames, which
                // are closed and never run off the edge. A stroke continued only by a diagonal
                // step falls short of two sides here.
                for (const auto& [dx, dy] : Pixels{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    sides += picture.inside(x + dx, y + dy) && picture.lit(x + dx, y + dy);
                }
                EXPECT_GE(sides, 2) << "line ends at " << x << "," << y;
                // Pixels of a drawing found earlier are skipped, but only after the check of their
                // sides, so that check covers every lit pixel. For the first frame the outer ring
                // is counted at its first pixel in reading order and the inner ring later, giving
                // 2.
                if (counted[picture.index(x, y)]) continue;
                ++drawings;
                // Only side steps are used, so strokes that touch at a corner alone count as
                // separate drawings and push the total above the expected number.
                const std::vector<bool> reached = reach(picture, x, y, 4);
                for (std::size_t i = 0; i < reached.size(); ++i)
                    counted[i] = counted[i] || reached[i];
            }
        }
        EXPECT_EQ(drawings, frame.separateLines);
    }
}

// Which lines a box-drawing character sends out of each side of its cell.
enum Line { kNone, kSingle, kDouble };

// Each field names the line that leaves through that side; the aggregate lists below depend on the
// order up, down, left, right.
struct Arms {
    const char* utf8;
    Line up, down, left, right;
};

// The pixels a line lights where it crosses the edge of a cell.
std::vector<int> crossing(Line line) {
    // Positions are in ascending order because the test gathers lit pixels from 0 to 7 and
    // compares whole vectors. A side without a line gives an empty vector, meaning that its edge
    // must be entirely dark.
    switch (line) {
        case kSingle:
            return {3};
        case kDouble:
            return {2, 4};
        case kNone:
            break;
    }
    return {};
}

TEST(BoxDrawing, EdgesShowExactlyTheLinesThatLeaveTheCell) {
    const Arms arms[] = {
        {"│", kSingle, kSingle, kNone, kNone},     {"┤", kSingle, kSingle, kSingle, kNone},
        {"╡", kSingle, kSingle, kDouble, kNone},   {"╢", kDouble, kDouble, kSingle, kNone},
        {"╖", kNone, kDouble, kSingle, kNone},     {"╕", kNone, kSingle, kDouble, kNone},
        {"╣", kDouble, kDouble, kDouble, kNone},   {"║", kDouble, kDouble, kNone, kNone},
        {"╗", kNone, kDouble, kDouble, kNone},     {"╝", kDouble, kNone, kDouble, kNone},
        {"╜", kDouble, kNone, kSingle, kNone},     {"╛", kSingle, kNone, kDouble, kNone},
        {"┐", kNone, kSingle, kSingle, kNone},     {"└", kSingle, kNone, kNone, kSingle},
        {"┴", kSingle, kNone, kSingle, kSingle},   {"┬", kNone, kSingle, kSingle, kSingle},
        {"├", kSingle, kSingle, kNone, kSingle},   {"─", kNone, kNone, kSingle, kSingle},
        {"┼", kSingle, kSingle, kSingle, kSingle}, {"╞", kSingle, kSingle, kNone, kDouble},
        {"╟", kDouble, kDouble, kNone, kSingle},   {"╚", kDouble, kNone, kNone, kDouble},
        {"╔", kNone, kDouble, kNone, kDouble},     {"╩", kDouble, kNone, kDouble, kDouble},
        {"╦", kNone, kDouble, kDouble, kDouble},   {"╠", kDouble, kDouble, kNone, kDouble},
        {"═", kNone, kNone, kDouble, kDouble},     {"╬", kDouble, kDouble, kDouble, kDouble},
        {"╧", kSingle, kNone, kDouble, kDouble},   {"╨", kDouble, kNone, kSingle, kSingle},
        {"╤", kNone, kSingle, kDouble, kDouble},   {"╥", kNone, kDouble, kSingle, kSingle},
        {"╙", kDouble, kNone, kNone, kSingle},     {"╘", kSingle, kNone, kNone, kDouble},
        {"╒", kNone, kSingle, kNone, kDouble},     {"╓", kNone, kDouble, kNone, kSingle},
        {"╫", kDouble, kDouble, kSingle, kSingle}, {"╪", kSingle, kSingle, kDouble, kDouble},
        {"┘", kSingle, kNone, kSingle, kNone},     {"┌", kNone, kSingle, kNone, kSingle},
    };
    // For ╕ the table says single down and double left, so the bottom row must be lit at column 3
    // only, the left column at rows 2 and 4 only, and the top row and right column not at all.
    // Comparing complete edges catches stray pixels as well as missing ones.
    for (const Arms& arm : arms) {
        SCOPED_TRACE(arm.utf8);
        const Glyph& drawn = glyph(static_cast<std::uint8_t>(cp437(arm.utf8).at(0)));
        std::vector<int> top, bottom, left, right;
        for (int i = 0; i < 8; ++i) {
            if (lit(drawn, 0, i)) top.push_back(i);
            if (lit(drawn, 7, i)) bottom.push_back(i);
            if (lit(drawn, i, 0)) left.push_back(i);
            if (lit(drawn, i, 7)) right.push_back(i);
        }
        EXPECT_EQ(top, crossing(arm.up));
        EXPECT_EQ(bottom, crossing(arm.down));
        EXPECT_EQ(left, crossing(arm.left));
        EXPECT_EQ(right, crossing(arm.right));
    }
}

struct Strip {
    const char* utf8;
    bool horizontal;
    std::vector<int> lines;  // rows (or columns) lit all along the strip
};

// Three cells in a row give 24 pixels to follow. In ═╦═ only row 2 is listed, because the lower
// stroke at row 4 opens where the stem leaves downwards; ═╩═ is the mirror case with row 4.
TEST(BoxDrawing, LinesRunUnbrokenThroughRowsAndColumnsOfCells) {
    // A double line opens only where another double line branches off through it.
    const Strip strips[] = {
        {"─┬┼┴─", true, {3}}, {"╥╨╫─", true, {3}},      {"═╤╧╪═", true, {2, 4}},
        {"═╦═", true, {2}},   {"═╩═", true, {4}},       {"│┤├┼│", false, {3}},
        {"╡╞╪│", false, {3}}, {"║╟╢╫║", false, {2, 4}}, {"║╠║", false, {2}},
        {"║╣║", false, {4}},
    };
    for (const Strip& strip : strips) {
        SCOPED_TRACE(strip.utf8);
        std::vector<std::string> cells;
        for (char code : cp437(strip.utf8)) {
            // A horizontal strip collects all its codes in one line, while a vertical strip gets a
            // new line for each code. The first code starts a line in both cases, since there is
            // nothing to append to yet.
            if (strip.horizontal && !cells.empty()) {
                cells[0] += code;
            } else {
                cells.emplace_back(1, code);
            }
        }
        const CellPicture picture(cells);
        const int length = strip.horizontal ? picture.width() : picture.height();
        for (int line : strip.lines) {
            for (int along = 0; along < length; ++along) {
                const bool on =
                    strip.horizontal ? picture.lit(along, line) : picture.lit(line, along);
                EXPECT_TRUE(on) << "line " << line << " breaks at " << along;
            }
        }
    }
}

TEST(Font, BlankCodesDrawNothing) {
    for (int code : {0, 32, 255}) {
        EXPECT_TRUE(blank(glyph(static_cast<std::uint8_t>(code)))) << code;
    }
}

TEST(Font, PrintableAsciiGlyphsAreDrawnAndAllDifferent) {
    for (int code = 33; code <= 126; ++code) {
        EXPECT_FALSE(blank(glyph(static_cast<std::uint8_t>(code)))) << static_cast<char>(code);
        // Comparing only with lower codes covers each pair once and never compares a glyph with
        // itself.
        for (int other = 33; other < code; ++other) {
            EXPECT_NE(glyph(static_cast<std::uint8_t>(code)),
                      glyph(static_cast<std::uint8_t>(other)))
                << static_cast<char>(code) << " looks like " << static_cast<char>(other);
        }
    }
}

TEST(Font, LettersAndDigitsSitOnOneBaselineWithSpaceToTheRight) {
    const std::string_view descending = "gjpqy";
    const std::string_view characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (char character : characters) {
        SCOPED_TRACE(std::string(1, character));
        const Glyph& drawn = glyph(static_cast<std::uint8_t>(character));
        bool lastColumn = false;
        // Column 7 must stay dark in all rows, which keeps neighbouring letters apart when cells
        // are drawn without any spacing between them.
        for (int row = 0; row < 8; ++row) lastColumn = lastColumn || lit(drawn, row, 7);
        EXPECT_FALSE(lastColumn);
        const bool descends = descending.find(character) != std::string_view::npos;
        // Checked in both directions: the five descending letters must reach row 7, and every
        // other letter or digit must leave it empty.
        EXPECT_EQ(drawn[7] != 0, descends);
        if (!descends) {
            EXPECT_NE(drawn[6], 0) << "stands on row 6";
        }
    }
}

// Pairs a block character with a rule for which pixels it lights. The lambdas in the table capture
// nothing, so they convert to plain function pointers.
struct Block {
    const char* utf8;
    bool (*lights)(int row, int column);
};

TEST(Font, BlocksFillTheirPartOfTheCell) {
    const Block blocks[] = {
        {"█", [](int, int) { return true; }},
        {"▀", [](int row, int) { return row < 4; }},
        {"▄", [](int row, int) { return row >= 4; }},
        {"▌", [](int, int column) { return column < 4; }},
        {"▐", [](int, int column) { return column >= 4; }},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.utf8);
        const Glyph& drawn = glyph(static_cast<std::uint8_t>(cp437(block.utf8).at(0)));
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                EXPECT_EQ(lit(drawn, row, column), block.lights(row, column))
                    << row << "," << column;
            }
        }
    }
}

TEST(Font, ShadesDarkenInEvenQuarters) {
    // Lit pixels in every row of a shade, so that it looks the same all over.
    const std::pair<const char*, int> shades[] = {{"░", 2}, {"▒", 4}, {"▓", 6}};
    // Of the 8 pixels in a row, 2, 4 and 6 are a quarter, a half and three quarters. Only the
    // number per row is fixed; where the pixels sit within the row is left open.
    for (const auto& [utf8, perRow] : shades) {
        const Glyph& drawn = glyph(static_cast<std::uint8_t>(cp437(utf8).at(0)));
        for (int row = 0; row < 8; ++row) {
            int inRow = 0;
            for (int column = 0; column < 8; ++column) inRow += lit(drawn, row, column);
            EXPECT_EQ(inRow, perRow) << utf8 << " row " << row;
        }
    }
}

// UTF-8 of one code point, to compare with the program's texts.
std::string utf8Of(char32_t codePoint) {
    // Each branch puts the top bits in the lead byte and six bits in every following byte. For é,
    // 0xE9, the lead is 0xC0 | 3 = 0xC3 and the next byte is 0x80 | 0x29 = 0xA9. Surrogates and
    // values above 0x10FFFF are not rejected, so callers must pass valid code points.
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

TEST(Cp437, TextConvertsToItsCodesAndBack) {
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"╔═╗║╚╝", {201, 205, 187, 186, 200, 188}},
        {"é", {130}},
        {"↑↓→←", {24, 25, 26, 27}},
        {"ü", {129}},
        {"░▒▓█", {176, 177, 178, 219}},
        {"Grüße, 1½ °C ☺", {'G', 'r', 129, 225, 'e', ',', ' ', '1', 171, ' ', 248, 'C', ' ', 1}},
    };
    for (const auto& [utf8, codes] : cases) {
        SCOPED_TRACE(utf8);
        const std::string converted = cp437(utf8);
        std::vector<int> got;
        std::string back;
        for (char code : converted) {
            // Going through unsigned char keeps codes from 128 up positive, both for the
            // comparison with the expected numbers and for the lookup of the code point.
            got.push_back(static_cast<unsigned char>(code));
            back += utf8Of(unicodeFromCp437(static_cast<unsigned char>(code)));
        }
        EXPECT_EQ(got, codes);
        EXPECT_EQ(back, utf8);
    }
}

TEST(Cp437, EveryCodeIsFoundAgainFromItsCodePoint) {
    // Holding for all 256 codes, this also shows that no two codes share a code point, as the
    // reverse lookup could then return only one of them.
    for (int code = 0; code < 256; ++code) {
        const char32_t codePoint = unicodeFromCp437(static_cast<unsigned char>(code));
        EXPECT_EQ(cp437FromUnicode(codePoint), code) << code;
    }
}

TEST(Cp437, AsciiKeepsItsCodesAndSharesThemWithTheSymbolsShown) {
    // Several code points may lead to one code: both U+0001 and ☺ give 1. The way back yields the
    // symbol, as the text case with ☺ above shows.
    for (char32_t codePoint = 0; codePoint < 0x80; ++codePoint) {
        EXPECT_EQ(cp437FromUnicode(codePoint), static_cast<int>(codePoint));
    }
    EXPECT_EQ(cp437FromUnicode(U'☺'), 1);
    EXPECT_EQ(cp437FromUnicode(U'▼'), 31);
    EXPECT_EQ(cp437FromUnicode(U'⌂'), 127);
    // The explicit length of 3 is needed because the text starts with a zero byte, which would end
    // an ordinary C string at once.
    EXPECT_EQ(cp437(std::string_view("\0\x1b~", 3)), std::string("\0\x1b~", 3));
}

TEST(Cp437, CharactersWithoutACodeBecomeQuestionMarks) {
    // β is expected to fail although ß has code 225, so similar-looking characters are not
    // substituted for each other.
    for (char32_t codePoint : {U'€', U'你', U'β', U'\U0001F600'}) {
        EXPECT_EQ(cp437FromUnicode(codePoint), -1) << static_cast<unsigned>(codePoint);
        EXPECT_EQ(cp437(utf8Of(codePoint)), "?") << static_cast<unsigned>(codePoint);
    }
    // One question mark stands for one character, not one byte: € takes three bytes in UTF-8 but
    // leaves a single mark.
    EXPECT_EQ(cp437("a€b你c"), "a?b?c");
}

TEST(Cp437, BrokenUtf8BecomesQuestionMarksAndReadingGoesOn) {
    // A malformed sequence gives one mark for all the bytes it covers, as with the four bytes of
    // the case beyond the last code point. The byte that interrupts a sequence is still read, so z
    // survives. In the last case é on both sides becomes 0x82, which is code 130, showing that
    // reading recovers after the bad byte.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\xff", "?"},              // never part of UTF-8
        {"\x80z", "?z"},            // continuation without a lead
        {"a\xc3", "a?"},            // cut off at the end
        {"\xe2\x95z", "?z"},        // cut off by another character
        {"\xc0\xaf", "?"},          // overlong '/'
        {"\xed\xa0\x80", "?"},      // surrogate
        {"\xf4\x90\x80\x80", "?"},  // beyond the last code point
        {"\xc3\xa9\xff\xc3\xa9", "\x82?\x82"},
    };
    for (const auto& [utf8, expected] : cases) {
        // The input is printed through PrintToString because these bytes are not valid text and
        // would be unreadable in a failure message.
        EXPECT_EQ(cp437(utf8), expected) << testing::PrintToString(std::string(utf8));
    }
}

}  // namespace
}  // namespace qd
