// The small pictures the program puts up as notices: the mark of a cut area, the menus'
// highlight bar, the picture shown while the enlarged canvas fills, and the sign asking for F1.
#include <algorithm>
#include <array>
#include <numbers>
#include <string_view>

#include "resources/draw_common.h"
#include "resources/draw_pictures.h"
#include "screen/image_block.h"

namespace qd::art {

namespace {

// A pair of open scissors pointing right, '#' for their colour.
constexpr std::array<std::string_view, 7> kScissors = {
    ".####...........",  //
    "#....#.......###",  //
    ".####.#....##...",  //
    ".......####.....",  //
    ".####.#....##...",  //
    "#....#.......###",  //
    ".####...........",  //
};

// A rectangle outlined with dashes of `on` pixels and gaps of `off`.
void dashedFrame(Screen& screen, int x1, int y1, int x2, int y2, int colour, int on, int off) {
    auto dashed = [&](int i) { return i % (on + off) < on; };
    for (int x = x1; x <= x2; ++x) {
        if (!dashed(x - x1)) continue;
        screen.setPixel(x, y1, colour);
        screen.setPixel(x, y2, colour);
    }
    for (int y = y1; y <= y2; ++y) {
        if (!dashed(y - y1)) continue;
        screen.setPixel(x1, y, colour);
        screen.setPixel(x2, y, colour);
    }
}

// A key of the keyboard seen from above, with its label in the middle.
void drawKeyCap(Screen& screen, int x1, int y1, int x2, int y2, std::string_view label) {
    fillRect(screen, x1, y1, x2, y2, 8);
    fillRect(screen, x1 + 3, y1 + 1, x2 - 3, y2 - 4, 7);
    bevelRect(screen, x1 + 3, y1 + 1, x2 - 3, y2 - 4, 15, 8);
    frameRect(screen, x1, y1, x2, y2, 0);
    const int cx = (x1 + x2 + 1) / 2;
    const int cy = (y1 + y2 - 3) / 2;
    drawTextCentred(screen, cx + 1, cy - 7, label, 8, 2, 2);
    drawTextCentred(screen, cx, cy - 8, label, 0, 2, 2);
}

}  // namespace

std::vector<std::uint8_t> drawCutMark() {
    constexpr int kW = 64, kH = 40;
    Easel easel;
    Screen& s = easel.screen();
    // Hatching that rises at about 45 degrees on the tall pixels of the screen.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) s.setPixel(x, y, (x + 5 * y / 2) % 10 < 2 ? 8 : 0);
    }
    dashedFrame(s, 0, 0, kW - 1, kH - 1, 15, 4, 3);
    // The scissors cut along the top edge.
    fillRect(s, 3, 0, 21, 6, 0);
    drawRows(s, 4, 0, kScissors, 14);
    fillRect(s, 17, 14, 46, 27, 0);
    frameRect(s, 17, 14, 46, 27, 7);
    drawShadowedText(s, 20, 17, "CUT", 12, 4);
    return captureBytes(s, 0, 0, kW - 1, kH - 1, blockSize(kW, kH));
}

std::vector<std::uint8_t> drawMenuBar() {
    constexpr int kW = 157, kH = 8;
    Easel easel;
    Screen& s = easel.screen();
    // Put with Or over white letters on black: the black turns blue, the letters stay white.
    fillRect(s, 0, 0, kW - 1, kH - 1, 1);
    return captureBytes(s, 0, 0, kW - 1, kH - 1, blockSize(kW, kH));
}

std::vector<std::uint8_t> drawEnlargingNotice() {
    constexpr int kW = 256, kH = 160;
    Easel easel;
    Screen& s = easel.screen();
    // A faint grid of enlarged pixels behind everything, framed in grey.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) s.setPixel(x, y, (x % 8 == 0 || y % 4 == 0) ? 1 : 0);
    }
    frameRect(s, 0, 0, kW - 1, kH - 1, 8);
    frameRect(s, 1, 1, kW - 2, kH - 2, 8);
    // A magnifying glass over a few big pixels.
    const int cx = 118, cy = 52, rx = 44, ry = 19;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The handle: a thick stroke from the lens down and to the right at 45 degrees as the
            // eye sees it.
            const double dx = x - cx, dy = (y - cy) * kPixelTallness;
            const double along = (dx + dy) / std::numbers::sqrt2;
            const double across = (dx - dy) / std::numbers::sqrt2;
            if (along > 40 && along < 104 && across > -10 && across < 10) {
                s.setPixel(x, y, across < -5 ? 14 : across < 5 ? 6 : 4);
            }
        }
    }
    fillEllipse(s, cx, cy, rx + 5, ry + 3, 0);
    fillEllipse(s, cx, cy, rx + 4, ry + 2, 7);
    fillEllipse(s, cx - 1, cy - 1, rx + 2, ry + 1, 15);
    fillEllipse(s, cx, cy, rx, ry, 8);
    // The enlarged pixels under the glass, about square on the screen.
    constexpr int kBig[5][5] = {{11, 3, 3, 1, 1},
                                {11, 11, 3, 1, 9},
                                {14, 10, 3, 9, 9},
                                {14, 10, 2, 2, 9},
                                {6, 14, 10, 2, 2}};
    constexpr int kCellW = 18, kCellH = 8;
    for (int y = cy - ry; y <= cy + ry; ++y) {
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (!insideEllipse(x, y, cx, cy, rx - 1, ry - 1)) continue;
            const int col = (x - (cx - rx) + 1) / kCellW, row = (y - (cy - ry) + 1) / kCellH;
            const bool seam =
                (x - (cx - rx) + 1) % kCellW == 0 || (y - (cy - ry) + 1) % kCellH == 0;
            s.setPixel(x, y, seam ? 0 : kBig[std::min(row, 4)][std::min(col, 4)]);
        }
    }
    // A glint on the glass.
    fillEllipse(s, cx - 26, cy - 10, 5, 2, 15);
    drawShadowedText(s, kW / 2 - textWidth("ENLARGING", 2) / 2, 100, "ENLARGING", 14, 6, 2, 2);
    drawTextCentred(s, kW / 2, 124, "please wait ...", 7);
    // A bar, part filled.
    constexpr int kSteps = 10, kStepW = 12;
    const int left = kW / 2 - kSteps * kStepW / 2;
    for (int i = 0; i < kSteps; ++i) {
        const int x = left + i * kStepW;
        fillRect(s, x, 140, x + kStepW - 3, 145, i < 4 ? 11 : 0);
        frameRect(s, x, 140, x + kStepW - 3, 145, i < 4 ? 3 : 8);
    }
    return captureBytes(s, 0, 0, kW - 1, kH - 1, blockSize(kW, kH));
}

std::vector<std::uint8_t> drawStartNotice() {
    constexpr int kW = 80, kH = 79;
    Easel easel;
    Screen& s = easel.screen();
    fillRect(s, 0, 0, kW - 1, kH - 1, 1);
    frameRect(s, 0, 0, kW - 1, kH - 1, 0);
    frameRect(s, 1, 1, kW - 2, kH - 2, 14);
    frameRect(s, 3, 2, kW - 4, kH - 3, 6);
    drawShadowedText(s, kW / 2 - textWidth("PRESS") / 2, 7, "PRESS", 15, 0);
    drawKeyCap(s, 18, 19, 61, 47, "F1");
    drawShadowedText(s, kW / 2 - textWidth("TO BEGIN") / 2, 53, "TO BEGIN", 15, 0);
    // The colours to paint with, but for the sign's own blue.
    for (int i = 0; i < 14; ++i) fillRect(s, 12 + 4 * i, 66, 13 + 4 * i, 69, i + 2);
    return captureBytes(s, 0, 0, kW - 1, kH - 1, blockSize(kW, kH));
}

}  // namespace qd::art
