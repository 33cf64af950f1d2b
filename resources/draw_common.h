// What the resource pictures are drawn with: an offscreen screen to draw on, rectangles, ordered
// dithering, ellipses, lettering in the 8 x 8 font at any position and colour, the large title
// lettering, and capturing a picture into the bytes of its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace qd::art {

// A blank graphics screen that draws nowhere.
class Easel {
public:
    Easel() { (void)screen_.setGraphicsMode(); }
    Easel(const Easel&) = delete;
    Easel& operator=(const Easel&) = delete;
    Screen& screen() { return screen_; }

private:
    OffscreenDisplay display_;
    Screen screen_{display_};
};

// How tall a pixel of the screen looks next to its width: shapes that must look round or keep
// their angles are measured in pixel widths, with heights multiplied by this.
constexpr double kPixelTallness = 2.4;

// Rectangles have inclusive corners.
void fillRect(Screen& screen, int x1, int y1, int x2, int y2, int colour);
void frameRect(Screen& screen, int x1, int y1, int x2, int y2, int colour);
// A raised (light top and left, dark bottom and right) or sunken edge one pixel wide.
void bevelRect(Screen& screen, int x1, int y1, int x2, int y2, int light, int dark);

// Ordered dithering: true where a pixel takes the second colour of a mix at the level, 0 (none)
// to 16 (all).
bool ditherPicks(int x, int y, int level);

// A filled ellipse around (cx, cy) with radii rx, ry in pixels (a round one has rx about
// kPixelTallness times ry).
void fillEllipse(Screen& screen, int cx, int cy, int rx, int ry, int colour);
bool insideEllipse(int x, int y, int cx, int cy, int rx, int ry);

// A small drawing given as rows of text: '#' is a pixel of the colour, anything else is left.
void drawRows(Screen& screen, int x, int y, std::span<const std::string_view> rows, int colour);

// Lettering in the screen font (UTF-8 text, shown in code page 437) with its top-left corner at
// (x, y). Only the letters' own pixels are set; each font pixel becomes scaleX x scaleY pixels.
// Returns the width drawn.
int drawText(Screen& screen, int x, int y, std::string_view text, int colour, int scaleX = 1,
             int scaleY = 1);
int textWidth(std::string_view text, int scaleX = 1);
// The text centred on column cx.
void drawTextCentred(Screen& screen, int cx, int y, std::string_view text, int colour,
                     int scaleX = 1, int scaleY = 1);
// The text with a one-pixel drop shadow below and to the right.
void drawShadowedText(Screen& screen, int x, int y, std::string_view text, int colour, int shadow,
                      int scaleX = 1, int scaleY = 1);

// The large title lettering: 14 rows of letters and a one-pixel shadow, 15 rows in all. Only the
// letters of the program's name are drawn; others are skipped as a space.
struct TitleColours {
    int top;     // the upper rows of every letter
    int middle;  // the rows between
    int bottom;  // the lower rows
    int shadow;
};
constexpr int kTitleHeight = 15;
int titleWidth(std::string_view text);
void drawTitle(Screen& screen, int x, int y, std::string_view text, const TitleColours& colours);

// The picture in the rectangle as the bytes of a buffer of the given capacity (the block, then
// zeros).
std::vector<std::uint8_t> captureBytes(Screen& screen, int x1, int y1, int x2, int y2,
                                       std::size_t capacity);

}  // namespace qd::art
