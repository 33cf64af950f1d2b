/*
 * Draws shapes and lettering pixel by pixel on the screen the caller passes in, keeping no state
 * between calls. Font text becomes code page 437 bytes, whose glyph bits are painted as small
 * filled rectangles; the title uses its own letter table and also ends in fillRect. Later drawing
 * covers earlier drawing, so pictures are built from back to front and captureBytes comes last.
 */
#include "resources/draw_common.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "platform/cp437.h"
#include "screen/font.h"
#include "screen/image_block.h"

namespace qd::art {

void fillRect(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) screen.setPixel(x, y, colour);
    }
}

void frameRect(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
    fillRect(screen, x1, y1, x2, y1, colour);
    fillRect(screen, x1, y2, x2, y2, colour);
    fillRect(screen, x1, y1, x1, y2, colour);
    fillRect(screen, x2, y1, x2, y2, colour);
}

// The light edges stop one pixel short, which leaves the top-right and bottom-left corners dark.
// Swapping the two colours gives the sunken look.
void bevelRect(Screen& screen, int x1, int y1, int x2, int y2, int light, int dark) {
    fillRect(screen, x1, y2, x2, y2, dark);
    fillRect(screen, x2, y1, x2, y2, dark);
    fillRect(screen, x1, y1, x2 - 1, y1, light);
    fillRect(screen, x1, y1, x1, y2 - 1, light);
}

bool ditherPicks(int x, int y, int level) {
    // The 4 x 4 ordered-dither thresholds.
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The thresholds run from 0 to 15, so level 0 picks nothing and 16 everything; level 4 picks
    // the four cells holding 0 to 3 in every 4 x 4 tile.
    return kBayer[y & 3][x & 3] < level;
}

// The added half also keeps a zero radius from dividing by zero. With rx 3 and ry 1 the rows are
// 5, 7 and 5 pixels wide.
bool insideEllipse(int x, int y, int cx, int cy, int rx, int ry) {
    // Measured from pixel centres against radii half a pixel larger, so small ellipses stay full.
    const double dx = (x - cx) / (rx + 0.5);
    const double dy = (y - cy) / (ry + 0.5);
    return dx * dx + dy * dy <= 1.0;
}

void fillEllipse(Screen& screen, int cx, int cy, int rx, int ry, int colour) {
    for (int y = cy - ry; y <= cy + ry; ++y) {
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (insideEllipse(x, y, cx, cy, rx, ry)) screen.setPixel(x, y, colour);
        }
    }
}

void drawRows(Screen& screen, int x, int y, std::span<const std::string_view> rows, int colour) {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            if (rows[r][c] == '#') screen.setPixel(x + c, y + r, colour);
        }
    }
}

int drawText(Screen& screen, int x, int y, std::string_view text, int colour, int scaleX,
             int scaleY) {
    // Converted first, so a character of several UTF-8 bytes takes one cell.
    const std::string codes = cp437(text);
    int left = x;
    for (char c : codes) {
        // char may be signed, and codes from 128 up would then become negative glyph numbers.
        const Glyph& g = glyph(static_cast<std::uint8_t>(c));
        for (int r = 0; r < 8; ++r) {
            for (int b = 0; b < 8; ++b) {
                if (!(g[r] & (0x80 >> b))) continue;
                fillRect(screen, left + b * scaleX, y + r * scaleY, left + (b + 1) * scaleX - 1,
                         y + (r + 1) * scaleY - 1, colour);
            }
        }
        left += 8 * scaleX;
    }
    return left - x;
}

int textWidth(std::string_view text, int scaleX) {
    return static_cast<int>(cp437(text).size()) * 8 * scaleX;
}

void drawTextCentred(Screen& screen, int cx, int y, std::string_view text, int colour, int scaleX,
                     int scaleY) {
    // A text 24 pixels wide at cx 100 covers columns 88 to 111.
    drawText(screen, cx - textWidth(text, scaleX) / 2, y, text, colour, scaleX, scaleY);
}

void drawShadowedText(Screen& screen, int x, int y, std::string_view text, int colour, int shadow,
                      int scaleX, int scaleY) {
    // The shadow goes first so the letters lie on top; its offset stays one pixel at any scale.
    drawText(screen, x + 1, y + 1, text, shadow, scaleX, scaleY);
    drawText(screen, x, y, text, colour, scaleX, scaleY);
}

namespace {

// The title letters on a grid of 7 rows; each cell is 3 pixels wide and 2 rows tall.
struct TitleLetter {
    char letter;
    std::array<std::string_view, 7> rows;
};

constexpr int kCellWidth = 3;
constexpr int kCellHeight = 2;

// The seven rows of a letter need the same length, because rows[0] alone sets its width. The space
// must stay last: titleLetter falls back to the last entry for an unknown character.
constexpr TitleLetter kTitleLetters[] = {
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'i', {"#", ".", "#", "#", "#", "#", "#"}},
    {'l', {"#", "#", "#", "#", "#", "#", "#"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'t', {".#..", ".#..", "####", ".#..", ".#..", ".#..", "..##"}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'r', {"....", "....", "#.##", "##..", "#...", "#...", "#..."}},
    {'k', {"#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"}},
    {'-', {"...", "...", "...", "###", "...", "...", "..."}},
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
};

const TitleLetter& titleLetter(char c) {
    for (const TitleLetter& l : kTitleLetters) {
        if (l.letter == c) return l;
    }
    return kTitleLetters[std::size(kTitleLetters) - 1];
}

int letterWidth(const TitleLetter& l) {
    return static_cast<int>(l.rows[0].size()) * kCellWidth;
}

}  // namespace

int titleWidth(std::string_view text) {
    int width = 0;
    // Each letter adds its own width and a gap: "il" adds 6 and 6, and the return turns 12 into
    // 10.
    for (char c : text) width += letterWidth(titleLetter(c)) + kCellWidth;
    // No gap after the last letter, but room for the shadow.
    return text.empty() ? 0 : width - kCellWidth + 1;
}

void drawTitle(Screen& screen, int x, int y, std::string_view text, const TitleColours& colours) {
    // Shadows first, so that no letter's shadow covers its neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        int left = x;
        for (char c : text) {
            const TitleLetter& l = titleLetter(c);
            for (int r = 0; r < 7; ++r) {
                for (int col = 0; col < static_cast<int>(l.rows[r].size()); ++col) {
                    if (l.rows[r][col] != '#') continue;
                    const int px = left + col * kCellWidth;
                    const int py = y + r * kCellHeight;
                    if (pass == 0) {
                        // The whole cell moved one pixel right and down, so the lowest shadow row
                        // is y + 14, the last within kTitleHeight.
                        fillRect(screen, px + 1, py + 1, px + kCellWidth, py + kCellHeight,
                                 colours.shadow);
                        continue;
                    }
                    for (int dy = 0; dy < kCellHeight; ++dy) {
                        // Counted in screen rows from the letter's top: 0 to 5 take the top
                        // colour, 6 to 9 the middle one and 10 to 13 the bottom one.
                        const int row = r * kCellHeight + dy;
                        const int colour = row < 6    ? colours.top
                                           : row < 10 ? colours.middle
                                                      : colours.bottom;
                        fillRect(screen, px, py + dy, px + kCellWidth - 1, py + dy, colour);
                    }
                }
            }
            // The same step as in titleWidth; the two must change together.
            left += letterWidth(l) + kCellWidth;
        }
    }
}

std::vector<std::uint8_t> captureBytes(Screen& screen, int x1, int y1, int x2, int y2,
                                       std::size_t capacity) {
    ImageBuffer buffer("picture", capacity);
    buffer.allocate();
    capture(screen, x1, y1, x2, y2, buffer);
    // Returns the full capacity, not just the block, so pictures joined end to end keep a fixed
    // spacing: drawIcon finds cursor slot 14 at byte 14 * 292 = 4088.
    return {buffer.data(), buffer.data() + capacity};
}

}  // namespace qd::art
