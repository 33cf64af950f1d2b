#include "modes/palette.h"

#include <optional>

#include "modes/mode_helpers.h"
#include "platform/key_codes.h"
#include "program/bare_painting.h"
#include "program/key_wait.h"
#include "program/program.h"
#include "resources/palette_geometry.h"
#include "screen/image_block.h"
#include "screen/turtle.h"

namespace qd {

namespace {

// The pointer's top-left pixel on the sixteen swatches, on the screen.
constexpr int kFirstX = kPaletteScreenX + kSwatchFirstTipX;
constexpr int kStepX = kSwatchTipStepX;
constexpr int kLastX = kFirstX + 7 * kStepX;
constexpr int kTopY = kPaletteScreenY + kSwatchTopTipY;
constexpr int kBottomY = kPaletteScreenY + kSwatchBottomTipY;
constexpr int kStepY = kBottomY - kTopY;
static_assert(kFirstX == 154 && kLastX == 483 && kTopY == 79 && kBottomY == 102);

// The cursorImages slot of the swatch under the pointer; slot k is the picture of colour
// (k + 1) mod 16, which is the order of the swatches.
int slotAt(int x, int y) {
    return (y == kTopY ? 0 : 8) + (x - kFirstX) / kStepX;
}

// The panel with its shadow, as paletteUnder holds the screen under it.
constexpr Box kPanel{107, 65, 521, 129};

// The slot of the swatch whose frame holds (x, y), if any.
std::optional<int> swatchAt(int x, int y) {
    for (int slot = 0; slot < 16; ++slot) {
        const int tipX = kFirstX + kStepX * (slot % 8);
        const int tipY = slot < 8 ? kTopY : kBottomY;
        const Box swatch{tipX - kSwatchFrameBeforeTip, tipY - kSwatchFrameBeforeTip,
                         tipX + kSwatchFrameRightOfTip, tipY + kSwatchFrameBelowTip};
        if (swatch.holds(x, y)) return slot;
    }
    return std::nullopt;
}

void drawShadow(Program& p) {
    struct Run {
        int x;
        const char* commands;
    };
    const Run runs[] = {
        {118, "D52R391"}, {117, "D53R392"}, {116, "D54R393"}, {115, "D55R394"},
        {114, "D56R395"}, {113, "D57R396"}, {112, "D58R397"}, {111, "D58"},
        {110, "D58"},     {109, "D58"},     {108, "D58"},     {107, "D58"},
    };
    for (const Run& run : runs) {
        p.screen.plot(run.x, 71, 0);
        drawTurtleString(p.screen, run.commands);
    }
}

}  // namespace

void selectColor(Program& p) {
    ModeState& s = p.state;
    ImageBuffers& b = p.buffers;

    capture(p.screen, 107, 65, 521, 129, b.paletteUnder);
    const CoverNote cover(p, b.paletteUnder, 107, 65);
    put(p.screen, kPaletteScreenX, kPaletteScreenY, b.paletteImage, RasterOp::Copy);
    drawShadow(p);

    // The pointer starts on the swatch of the current colour.
    const int startSlot = (s.paintColor + 15) % 16;
    int x = kFirstX + kStepX * (startSlot % 8);
    int y = startSlot < 8 ? kTopY : kBottomY;
    capture(p.screen, x, y, x + 16, y + 11, b.paletteCursorUnder);
    put(p.screen, x, y, b.cursorImage, RasterOp::Copy);

    for (;;) {
        const Input input = pollUntilKeyOrClick(p);
        KeyString key = input.key;
        std::optional<int> clicked;
        if (input.pointer) {
            // A click on a swatch moves the pointer there and takes it, as Esc then would; a
            // click outside the panel is Esc.
            clicked = swatchAt(input.pointer->x, input.pointer->y);
            if (!clicked && kPanel.holds(input.pointer->x, input.pointer->y)) continue;
            key = keyChar(kEsc);
        }
        put(p.screen, x, y, b.paletteCursorUnder, RasterOp::Copy);
        if (clicked) {
            x = kFirstX + kStepX * (*clicked % 8);
            y = *clicked < 8 ? kTopY : kBottomY;
            capture(p.screen, x, y, x + 16, y + 11, b.paletteCursorUnder);
            put(p.screen, x, y, b.cursorImages[static_cast<std::size_t>(*clicked)], RasterOp::Copy);
            put(p.screen, x, y, b.paletteCursorUnder, RasterOp::Copy);
        }
        if (key == keyChar(kEsc)) break;
        if (key == keyExtended(kUp)) y -= kStepY;
        if (key == keyExtended(kDown)) y += kStepY;
        if (key == keyExtended(kLeft)) x -= kStepX;
        if (key == keyExtended(kRight)) x += kStepX;
        // Past either end of a row goes round to its other end; up or down from a row goes to
        // the other row.
        if (x < kFirstX) x = kLastX;
        if (x > kLastX) x = kFirstX;
        if (y < kTopY) y = kBottomY;
        if (y > kBottomY) y = kTopY;
        capture(p.screen, x, y, x + 16, y + 11, b.paletteCursorUnder);
        put(p.screen, x, y, b.cursorImages[static_cast<std::size_t>(slotAt(x, y))], RasterOp::Copy);
    }

    // Esc takes the colour under the pointer; the palette stays up for the caller to remove.
    takePaintColour(p, (slotAt(x, y) + 1) % 16);
}

void takePaintColour(Program& p, int colour) {
    const int slot = (colour + 15) % 16;
    copyCursorPicture(p.buffers.cursorImages[static_cast<std::size_t>(slot)],
                      p.buffers.cursorImage);
    p.state.paintColor = colour;
}

}  // namespace qd
