// The sample painting: a pair of eyes in a 64 x 40 box, repeated over the whole screen on a ten
// by five grid, with the colours changing from box to box.
#include <cmath>
#include <iterator>

#include "resources/draw_common.h"
#include "resources/draw_pictures.h"
#include "screen/image_block.h"

namespace qd::art {

namespace {

constexpr int kBoxW = 64, kBoxH = 40;

struct BoxColours {
    int background, brow;
};

// An almond-shaped eye, drawn column by column: black lids (the upper one heavier) around the
// white, and the iris and pupil on the white only.
void drawEye(Screen& s, int cx, int cy, int iris) {
    constexpr int kHalfWidth = 12;
    constexpr double kHalfHeight = 4.2;
    for (int x = cx - kHalfWidth; x <= cx + kHalfWidth; ++x) {
        const double u = static_cast<double>(x - cx) / kHalfWidth;
        const double h = kHalfHeight * std::pow(1.0 - u * u, 0.6);
        const int top = cy - static_cast<int>(std::lround(h));
        const int bottom = cy + static_cast<int>(std::lround(h * 0.8));
        fillRect(s, x, top - (h > 1.5 ? 2 : 1), x, bottom + 1, 0);
        if (h < 1.0) continue;
        for (int y = top; y <= bottom; ++y) {
            int colour = 15;
            if (insideEllipse(x, y, cx + 1, cy, 7, 3)) colour = iris;
            if (insideEllipse(x, y, cx + 1, cy, 3, 1)) colour = 0;
            s.setPixel(x, y, colour);
        }
    }
    fillRect(s, cx - 1, cy - 1, cx, cy - 1, 15);
}

void drawBrow(Screen& s, int cx, int cy, int colour) {
    for (int dx = -11; dx <= 11; ++dx) {
        const int y = cy + (dx * dx) / 40;
        fillRect(s, cx + dx, y, cx + dx, y + 1, colour);
    }
}

void drawMotif(Screen& s, int x0, int y0, const BoxColours& c, int iris) {
    fillRect(s, x0, y0, x0 + kBoxW - 1, y0 + kBoxH - 1, c.background);
    for (int side = 0; side < 2; ++side) {
        const int cx = x0 + (side == 0 ? 17 : 46);
        drawBrow(s, cx, y0 + 11, c.brow);
        drawEye(s, cx, y0 + 24, iris);
    }
}

}  // namespace

std::vector<std::uint8_t> drawEyesPainting() {
    static constexpr int kIris[] = {9, 10, 11, 12, 13, 14, 3, 6, 2, 5};
    static constexpr BoxColours kBoxes[] = {{1, 9}, {5, 13}, {3, 11}, {4, 12}, {2, 10}};
    Easel easel;
    Screen& s = easel.screen();
    for (int row = 0; row < Screen::kHeight / kBoxH; ++row) {
        for (int col = 0; col < Screen::kWidth / kBoxW; ++col) {
            drawMotif(s, col * kBoxW, row * kBoxH, kBoxes[(row + col) % std::size(kBoxes)],
                      kIris[(col + 3 * row) % std::size(kIris)]);
        }
    }
    return captureBytes(s, 0, 0, Screen::kWidth - 1, Screen::kHeight - 1,
                        blockSize(Screen::kWidth, Screen::kHeight));
}

}  // namespace qd::art
