// The painting as a save would write it now, taken without changing what the screen shows.
#include "program/bare_painting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/program/program_test_support.h"

namespace qd::test {
namespace {

// The modes' overlays as the real ones work: each puts back the capture of what it covers.
class CaptureModes : public ModeOverlay {
public:
    void hideMagicBox(Program& p) override {
        put(p.screen, p.state.boxX, p.state.boxY, p.buffers.boxUnder, RasterOp::Copy);
    }
    // Draws nothing, so a barePainting() that hid the box on the real screen and relied on this
    // call to bring it back would fail the comparison of the planes.
    void drawMagicBox(Program&) override {}
    void hideExplodedCanvas(Program& p) override {
        put(p.screen, 0, 0, p.buffers.panelUnder, RasterOp::Copy);
    }
    void reshowExplodedCanvas(Program&) override {}
    void exhibit(Program&) override {}
    // Writes to the copy alone; the program's screen and captures are only read. The box goes back
    // at its own position, the panels at the top left corner.
    void takeOverlayOffCopy(Program& p, Screen& copy) override {
        if (p.state.topMode == TopMode::SelectArea)
            put(copy, p.state.boxX, p.state.boxY, p.buffers.boxUnder, RasterOp::Copy);
        else
            put(copy, 0, 0, p.buffers.panelUnder, RasterOp::Copy);
    }
};

// Both corners are included, as in capture(), so the two can share their numbers: 128 to 191 is 64
// pixels and 40 to 79 is 40 rows.
void fill(Program& p, int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) p.screen.plot(x, y, colour);
}

std::vector<std::uint8_t> plane(Program& p) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < Screen::kHeight; ++y)
        pixels.insert(pixels.end(), p.screen.planeRow(y), p.screen.planeRow(y) + Screen::kWidth);
    return pixels;
}

// Takes only the bytes of the block now held, not the buffer's whole capacity, so leftovers behind
// a smaller block cannot upset a comparison.
std::vector<std::uint8_t> block(const ImageBuffer& buffer) {
    return {buffer.data(), buffer.data() + buffer.blockBytes()};
}

// The reference capture is taken in the constructor, before a test can draw a box, menu or panel
// over the pattern.
struct Painted {
    ToolkitProgram h;
    ImageBuffer painting{"painting", blockSize(Screen::kWidth, Screen::kHeight)};
    Painted() {
        Program& p = h.program;
        painting.allocate();
        p.attachModeOverlay(std::make_unique<CaptureModes>());
        EXPECT_TRUE(p.screen.setGraphicsMode());
        // The colour changes every 7 columns and every 3 rows, so a capture put back at the wrong
        // place shows up in the comparison.
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x) p.screen.plot(x, y, (x / 7 + y / 3) % 16);
        capture(p.screen, 0, 0, Screen::kWidth - 1, Screen::kHeight - 1, painting);
    }
};

TEST(BarePainting, TakesOffTheBoxAndEveryCoverAndLeavesTheScreenAsItWas) {
    Painted t;
    Program& p = t.h.program;
    p.state.topMode = TopMode::SelectArea;
    p.state.boxX = 128;
    p.state.boxY = 40;
    // Each capture must come before the fill that covers its area. The captures nest: boxUnder
    // holds painting, popupUnder holds part of the box, and submenuUnder holds part of the menu.
    // Only taking them off newest first gives the painting; submenuUnder put back last would bring
    // colour 9 in again.
    capture(p.screen, 128, 40, 191, 79, p.buffers.boxUnder);
    fill(p, 128, 40, 191, 79, 5);
    // A menu over part of the box, and a box inside the menu.
    capture(p.screen, 0, 0, 184, 108, p.buffers.popupUnder);
    const CoverNote menu(p, p.buffers.popupUnder, 0, 0);
    fill(p, 0, 0, 184, 108, 9);
    capture(p.screen, 100, 50, 200, 90, p.buffers.submenuUnder);
    const CoverNote submenu(p, p.buffers.submenuUnder, 100, 50);
    fill(p, 100, 50, 200, 90, 12);
    const std::vector<std::uint8_t> shown = plane(p);
    const std::vector<std::uint8_t> boxUnder = block(p.buffers.boxUnder);
    const ModeState state = p.state;

    ImageBuffer bare("bare", blockSize(Screen::kWidth, Screen::kHeight));
    barePainting(p, bare);
    EXPECT_EQ(block(bare), block(t.painting));
    EXPECT_EQ(plane(p), shown);
    EXPECT_EQ(block(p.buffers.boxUnder), boxUnder);
    EXPECT_EQ(p.state.boxAlreadyHidden, state.boxAlreadyHidden);
    // Both notes are still alive here, so the list must come through the call with its two
    // entries.
    EXPECT_EQ(p.covers.size(), 2u);
}

TEST(BarePainting, InPaintModeTakesOffThePanelsAndTheModeStillShowsThem) {
    Painted t;
    Program& p = t.h.program;
    p.state.topMode = TopMode::Paint;
    capture(p.screen, 0, 0, 199, 99, p.buffers.panelUnder);
    fill(p, 0, 0, 199, 99, 3);
    ImageBuffer bare("bare", blockSize(Screen::kWidth, Screen::kHeight));
    barePainting(p, bare);
    EXPECT_EQ(block(bare), block(t.painting));
    EXPECT_FALSE(p.state.canvasHidden);
    // The painting has (10 / 7 + 10 / 3) % 16 = 4 at this pixel, so reading 3 shows that the panel
    // is still on the screen.
    EXPECT_EQ(p.screen.readPixel(10, 10), 3);
}

TEST(BarePainting, WithAPromptsHeldCaptureIsThatCapture) {
    Painted t;
    Program& p = t.h.program;
    std::memcpy(p.buffers.screenSave.data(), t.painting.data(), t.painting.blockBytes());
    p.state.screenSaveHeld = true;
    // Covers the whole screen, with no cover noted, so the painting can come only from the held
    // capture.
    fill(p, 0, 0, 639, 199, 1);
    ImageBuffer bare("bare", blockSize(Screen::kWidth, Screen::kHeight));
    barePainting(p, bare);
    EXPECT_EQ(block(bare), block(t.painting));
    EXPECT_TRUE(p.state.screenSaveHeld);
}

TEST(BarePainting, ACoverIsNotedOnlyWhileItLives) {
    ToolkitProgram h;
    Program& p = h.program;
    {
        const CoverNote cover(p, p.buffers.popupUnder, 0, 0);
        ASSERT_EQ(p.covers.size(), 1u);
        // The note keeps the address of the buffer, so the capture has to stay in that buffer
        // while the cover is up.
        EXPECT_EQ(p.covers[0].under, &p.buffers.popupUnder);
    }
    EXPECT_TRUE(p.covers.empty());
}

}  // namespace
}  // namespace qd::test
