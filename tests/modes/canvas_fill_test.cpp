// Filling the Exploded Canvas from the painting, and stopping the fill with Esc.

#include "platform/key_codes.h"
#include "tests/modes/modes_test_support.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

struct Area {
    int boxX, boxY;
    int messageColumn;  // where the fill message stood
};

class CanvasFill : public ModesTest, public ::testing::WithParamInterface<Area> {};

class CanvasFillStop : public ModesTest {
protected:
    // The panel drawn on the right for the area at (boxX, boxY), not yet filled; the screen then.
    Pixels panelOnTheRightOf(int boxX, int boxY) {
        start();
        ModeState& s = p().state;
        s.boxX = boxX;
        s.boxY = boxY;
        // Set by hand in place of placeExplodedCanvas: the first cell column is at x 368 and the
        // panel's right edge at 368 + 256 = 624.
        s.canvasX = 368;
        drawCanvasPanel(p());
        return snapshot(p());
    }
};

TEST_P(CanvasFill, EveryCellShowsItsPaintingPixel) {
    start();
    ASSERT_TRUE(openCanvas(GetParam().boxX, GetParam().boxY));
    hideCursor(p());
    const ModeState& s = p().state;
    // Cell (i, j) enlarges painting pixel (boxX + i, boxY + j). The expected colours come from
    // painting_, since the screen now has the panel on it.
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 40; ++j) {
            ASSERT_TRUE(cellHasColour(i, j, at(painting_, s.boxX + i, s.boxY + j)))
                << "cell " << i << "," << j;
        }
    }
    EXPECT_FALSE(s.canvasBuildAborted);
}

TEST_P(CanvasFill, LeavesThePictureOnlyOnTheOutlineAndRemovesTheMessage) {
    start();
    ModeState& s = p().state;
    s.boxX = GetParam().boxX;
    s.boxY = GetParam().boxY;
    placeExplodedCanvas(p());
    drawCanvasPanel(p());
    const Pixels before = snapshot(p());
    fillCanvas(p());
    const Pixels after = snapshot(p());
    // The canvas picture starts at canvasX - 1 but the cells at canvasX, so a full fill leaves
    // this one column of the picture in view. Rows 25 to 184 are the 40 cells of 4 pixels.
    for (int y = 25; y <= 184; ++y) {
        ASSERT_EQ(at(after, s.canvasX - 1, y), at(before, s.canvasX - 1, y)) << y;
    }
    EXPECT_TRUE(showsText(p(), 2, GetParam().messageColumn, std::string(28, ' ')));
}

// 282 and 283 lie on either side of the change from a panel on the right to one on the left. (576,
// 160) is the last area that fits, ending at pixel (639, 199).
INSTANTIATE_TEST_SUITE_P(Areas, CanvasFill,
                         ::testing::Values(Area{283, 80, 6}, Area{282, 80, 49}, Area{0, 0, 49},
                                           Area{576, 160, 6}),
                         [](const ::testing::TestParamInfo<Area>& info) {
                             return "Box" + nameOfPoint(info.param.boxX, info.param.boxY);
                         });

// A stopped opening returns false and takes the panel off again, but canvasBuildAborted stays set.
TEST_F(ModesTest, EscTypedAheadClosesThePanelAtOnce) {
    start();
    p().keyboard.typed(keyChar(27));
    EXPECT_FALSE(openCanvas(283, 80));
    EXPECT_TRUE(p().state.canvasBuildAborted);
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
}

TEST_F(CanvasFillStop, EscBeforeTheFirstCellPaintsNoCell) {
    const Pixels before = panelOnTheRightOf(100, 50);
    ModeState& s = p().state;
    p().keyboard.typed(keyChar(27));
    fillCanvas(p());
    EXPECT_TRUE(s.canvasBuildAborted);
    const Pixels after = snapshot(p());
    // From the top to the bottom line of the canvas outline. The message is above this range and
    // is checked separately, as it goes even when the fill is stopped.
    for (int y = 24; y <= 185; ++y) {
        for (int x = 365; x <= 624; ++x) ASSERT_EQ(at(after, x, y), at(before, x, y));
    }
    EXPECT_TRUE(showsText(p(), 2, 49, std::string(28, ' ')));
}

TEST_F(CanvasFillStop, KeysDuringTheFillAreTakenOnePerCell) {
    const Pixels before = panelOnTheRightOf(100, 50);
    ModeState& s = p().state;
    // One key is read before each cell: 'a' lets (0, 0) through, 'b' lets (0, 1) through, and Esc
    // stops the fill before (0, 2).
    for (int code : {int{'a'}, int{'b'}, 27}) p().keyboard.typed(keyChar(code));
    fillCanvas(p());
    EXPECT_TRUE(s.canvasBuildAborted);
    // The two keys before Esc each let one cell through, down the first column.
    EXPECT_TRUE(cellHasColour(0, 0, at(painting_, 100, 50)));
    EXPECT_TRUE(cellHasColour(0, 1, at(painting_, 100, 51)));
    const Pixels after = snapshot(p());
    // Cell (0, 2) begins at y 25 + 4 * 2 = 33 and must still be as the panel was drawn.
    for (int y = 33; y <= 36; ++y) {
        for (int x = 368; x <= 371; ++x) EXPECT_EQ(at(after, x, y), at(before, x, y));
    }
}

TEST_F(ModesTest, OtherKeysDoNotStopTheFill) {
    start();
    for (int code : {int{'x'}, 13, 32}) p().keyboard.typed(keyChar(code));
    ASSERT_TRUE(openCanvas(283, 80));
    EXPECT_FALSE(p().state.canvasBuildAborted);
    hideCursor(p());
    // The last cell of the fill order, for painting pixel (346, 119), shows that the fill ran to
    // its end.
    EXPECT_TRUE(cellHasColour(63, 39, at(painting_, 283 + 63, 80 + 39)));
}

}  // namespace
}  // namespace qd::test
