// The Select Color panel: sixteen swatches in two rows of eight, colours 1..8 above and 9..15 and
// 0 below. The program places the cursor's tip a few pixels inside each swatch's top-left corner.
#include <algorithm>

#include "resources/draw_common.h"
#include "resources/draw_pictures.h"
#include "resources/palette_geometry.h"
#include "screen/image_block.h"

namespace qd::art {

namespace {

constexpr int kWidth = kPaletteWidth;
constexpr int kHeight = kPaletteHeight;
constexpr int kTipY[2] = {kSwatchTopTipY, kSwatchBottomTipY};

// A paintbrush standing on its tip, a drop of red paint on the bristles.
void drawBrush(Screen& screen, int cx, int top, int bottom) {
    const int ferrule = bottom - 16;
    fillEllipse(screen, cx, top + 2, 2, 2, 6);
    fillRect(screen, cx - 2, top + 2, cx + 2, ferrule - 1, 6);
    fillRect(screen, cx - 1, top + 1, cx - 1, ferrule - 1, 14);
    fillRect(screen, cx - 3, ferrule, cx + 3, ferrule + 4, 7);
    fillRect(screen, cx - 2, ferrule, cx - 2, ferrule + 4, 15);
    fillRect(screen, cx - 3, ferrule + 2, cx + 3, ferrule + 2, 8);
    for (int y = ferrule + 5; y <= bottom; ++y) {
        const int half = std::max(0, 3 - (y - ferrule - 5) * 3 / (bottom - ferrule - 5));
        fillRect(screen, cx - half, y, cx + half, y, y > bottom - 5 ? 12 : 6);
    }
    fillRect(screen, cx - 1, ferrule + 5, cx - 1, bottom - 6, 14);
}

}  // namespace

std::vector<std::uint8_t> drawPalettePanel() {
    Easel easel;
    Screen& s = easel.screen();
    fillRect(s, 0, 0, kWidth - 1, kHeight - 1, 8);
    bevelRect(s, 0, 0, kWidth - 1, kHeight - 1, 15, 0);
    bevelRect(s, 1, 1, kWidth - 2, kHeight - 2, 7, 0);
    fillRect(s, 2, 2, kWidth - 3, 9, 1);
    drawShadowedText(s, kWidth / 2 - textWidth("SELECT COLOR") / 2, 2, "SELECT COLOR", 15, 0);
    drawBrush(s, 16, 14, 52);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 8; ++i) {
            const int colour = (row * 8 + i + 1) % 16;
            const int tx = kSwatchFirstTipX + i * kSwatchTipStepX;
            const int ty = kTipY[row];
            fillRect(s, tx - 2, ty - 2, tx + 32, ty + 15, colour);
            frameRect(s, tx - kSwatchFrameBeforeTip, ty - kSwatchFrameBeforeTip,
                      tx + kSwatchFrameRightOfTip, ty + kSwatchFrameBelowTip, 15);
            // A shadow under the swatch, as if it stood off the panel.
            fillRect(s, tx - 2, ty + 17, tx + 34, ty + 17, 0);
            fillRect(s, tx + 34, ty - 2, tx + 34, ty + 17, 0);
        }
    }
    return captureBytes(s, 0, 0, kWidth - 1, kHeight - 1, blockSize(kWidth, kHeight));
}

}  // namespace qd::art
