#include "resources/draw_icon.h"

#include <algorithm>
#include <array>

#include "platform/ega_palette.h"
#include "resources/draw_common.h"
#include "resources/draw_pictures.h"
#include "screen/image_block.h"

namespace qd::art {

namespace {

// The eyes of the sample painting's box in row 3, column 2 (blue, with green irises): 64 pixels
// across and 27 rows, which the screen's tall pixels make about square.
constexpr int kAreaX = 128, kAreaY = 127, kAreaW = 64, kAreaH = 27;
// Where the cursor's tip points: the pupil of the right eye.
constexpr int kCursorX = kAreaX + 47, kCursorY = kAreaY + 17;
// The cursor in colour 15 is slot 14.
constexpr std::size_t kWhiteCursorSlot = 14;
constexpr std::size_t kCursorSlotBytes = 292;
// Each icon pixel is the mean of this many samples across and down.
constexpr int kSamples = 4;

// The Magic Box's outline colours, side by side as the box has them: the top row's two halves,
// the bottom row's, and the four quarters of the left and right columns from the top.
constexpr std::array<int, 2> kTop{13, 12};
constexpr std::array<int, 2> kBottom{5, 6};
constexpr std::array<int, 4> kLeft{1, 2, 3, 4};
constexpr std::array<int, 4> kRight{11, 10, 9, 7};

void setRgba(std::vector<std::uint8_t>& icon, int size, int x, int y, const Rgb& c) {
    const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
    icon[at] = c.r;
    icon[at + 1] = c.g;
    icon[at + 2] = c.b;
    icon[at + 3] = 255;
}

const Rgb& ega(int colour) {
    return kEgaPalette[static_cast<std::size_t>(colour)];
}

// The frame colour at a place on the border, which is `border` pixels wide.
int frameColour(int x, int y, int size, int border) {
    if (y < border) return kTop[static_cast<std::size_t>(x * 2 / size)];
    if (y >= size - border) return kBottom[static_cast<std::size_t>(x * 2 / size)];
    const auto quarter = static_cast<std::size_t>(y * 4 / size);
    return x < border ? kLeft[quarter] : kRight[quarter];
}

}  // namespace

std::vector<std::uint8_t> drawIcon(int size) {
    Easel easel;
    Screen& screen = easel.screen();
    const std::vector<std::uint8_t> eyes = drawEyesPainting();
    ImageBuffer painting("painting", eyes.size());
    painting.allocate();
    std::copy(eyes.begin(), eyes.end(), painting.data());
    put(screen, 0, 0, painting, RasterOp::Copy);

    // The cursor's own pixels only: its black surround would hide the eye.
    const std::vector<std::uint8_t> cursors = drawCursors();
    ImageBuffer cursor("cursor", kCursorSlotBytes);
    cursor.allocate();
    std::copy_n(cursors.begin() + static_cast<std::ptrdiff_t>(kWhiteCursorSlot * kCursorSlotBytes),
                kCursorSlotBytes, cursor.data());
    Easel cursorEasel;
    put(cursorEasel.screen(), 0, 0, cursor, RasterOp::Copy);
    for (int y = 0; y < cursor.height(); ++y) {
        for (int x = 0; x < cursor.width(); ++x) {
            const int colour = cursorEasel.screen().readPixel(x, y);
            if (colour != 0) screen.setPixel(kCursorX + x, kCursorY + y, colour);
        }
    }

    std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * size * 4);
    const int border = std::max(1, size / 16);
    const int inner = size - 2 * border;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (x < border || y < border || x >= size - border || y >= size - border) {
                setRgba(icon, size, x, y, ega(frameColour(x, y, size, border)));
                continue;
            }
            // The mean colour of the area under this icon pixel.
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int px =
                        kAreaX + ((x - border) * kSamples + sx) * kAreaW / (inner * kSamples);
                    const int py =
                        kAreaY + ((y - border) * kSamples + sy) * kAreaH / (inner * kSamples);
                    const Rgb& c = ega(screen.readPixel(px, py));
                    r += c.r, g += c.g, b += c.b;
                }
            }
            constexpr int n = kSamples * kSamples;
            setRgba(icon, size, x, y,
                    Rgb{static_cast<std::uint8_t>((r + n / 2) / n),
                        static_cast<std::uint8_t>((g + n / 2) / n),
                        static_cast<std::uint8_t>((b + n / 2) / n)});
        }
    }
    return icon;
}

}  // namespace qd::art
