// The Exploded Canvas panel: where it goes, how its frame is drawn, and that taking it off,
// bringing it back and closing it leave the painting as it was.

#include "platform/cp437.h"
#include "tests/modes/modes_test_support.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

// textColumn is the text column of the message box's left side; the message itself starts one
// column further right.
struct Placement {
    int boxX, boxY;
    int canvasX;
    int textColumn;
};

class PanelPlacement : public ModesTest, public ::testing::WithParamInterface<Placement> {
protected:
    // The steps of the opening up to the drawn panel.
    void drawPanel() {
        const Placement& c = GetParam();
        ModeState& s = p().state;
        s.boxX = c.boxX;
        s.boxY = c.boxY;
        placeExplodedCanvas(p());
        capture(p().screen, s.canvasX - 21, 0, s.canvasX + 256, 195, p().buffers.panelUnder);
        drawCanvasPanel(p());
    }
};

TEST_P(PanelPlacement, PanelStaysInItsRectangleAwayFromTheArea) {
    start();
    drawPanel();
    const Placement& c = GetParam();
    ASSERT_EQ(p().state.canvasX, c.canvasX);
    const int left = c.canvasX - 21;
    const int right = c.canvasX + 256;
    const Pixels after = snapshot(p());
    for (int y = 0; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) {
            const bool inPanel = x >= left && x <= right && y <= 195;
            if (!inPanel) {
                ASSERT_EQ(at(after, x, y), at(painting_, x, y)) << x << "," << y;
            }
        }
    }
    // The rectangle of the panel never meets the area or its marker.
    const bool overlaps = left <= c.boxX + 64 && right >= c.boxX - 1;
    EXPECT_FALSE(overlaps);
}

TEST_P(PanelPlacement, FrameHasItsGreyEdgesAndBlackFaces) {
    start();
    drawPanel();
    const int cx = GetParam().canvasX;
    struct Expected {
        int dx, dy, colour;
    };
    // dx counts from canvasX while dy is a screen row, so one table serves both sides. {256, 24}
    // is x 281 for the panel on the left and x 624 for the one on the right.
    const Expected pixels[] = {
        {-1, 24, 8},   {256, 24, 8},  {256, 185, 8}, {100, 185, 8},  // canvas outline
        {256, 100, 8}, {100, 24, 8},                                 //
        {-21, 34, 8},  {-21, 100, 8}, {-21, 195, 8}, {237, 195, 8},  // outer edges
        {-20, 33, 8},  {-2, 186, 8},  {-16, 11, 8},  {-17, 20, 8},   // slanted edges, U19
        {-19, 32, 8},  {-19, 194, 8}, {238, 194, 8}, {-15, 10, 8},   // their second steps
        {100, 0, 8},   {250, 0, 8},   {250, 22, 8},  {6, 12, 8},     // top and right edge
        {250, 23, 0},  {249, 10, 0},  {248, 1, 0},   {247, 23, 0},   // black behind the edge
        {-10, 100, 0}, {-19, 150, 0}, {100, 190, 0}, {200, 186, 0},  // left and bottom faces
        {3, 10, 0},    {-8, 15, 0},   {0, 20, 0},                    // top face
    };
    for (const Expected& e : pixels) {
        EXPECT_EQ(p().screen.readPixel(cx + e.dx, e.dy), e.colour)
            << "at canvasX" << (e.dx < 0 ? "" : "+") << e.dx << ", " << e.dy;
    }
}

TEST_P(PanelPlacement, ExtraGreyColumnOnlyOnTheRight) {
    start();
    drawPanel();
    const int cx = GetParam().canvasX;
    bool allGrey = true;
    // On the right this is x 375, the last pixel before text column 48, which begins at 376. On
    // the left it is x 32, where text column 5 and so the message box already begins, so the
    // column cannot be grey throughout.
    for (int y = 0; y <= 23; ++y) allGrey = allGrey && p().screen.readPixel(cx + 7, y) == 8;
    EXPECT_EQ(allGrey, cx == 368);
}

TEST_P(PanelPlacement, TextBoxShowsTheFillMessage) {
    start();
    drawPanel();
    const int column = GetParam().textColumn;
    // The last cell of the bottom line meets the black behind the grey edge on the right.
    std::string rule;
    // Appended one at a time because the character takes several bytes in the source text; cp437
    // then turns each into a single screen character.
    for (int i = 0; i < 27; ++i) rule += "═";
    EXPECT_TRUE(showsText(p(), 2, column, cp437("║")));
    EXPECT_TRUE(showsText(p(), 2, column + 1, "PAINTING EXPLODED CANVAS...."));
    EXPECT_TRUE(showsText(p(), 3, column, cp437("╚" + rule)));
}

TEST_P(PanelPlacement, CanvasPictureGoesUnderTheCells) {
    start();
    drawPanel();
    const int cx = GetParam().canvasX;
    // A second buffer of the same capacity, so the picture can be read back from the screen and
    // compared as a whole block with its source. It must be allocated before the capture.
    ImageBuffer shown("shown", p().buffers.canvasPicture.capacity());
    shown.allocate();
    // 256 x 160 pixels, starting on the outline's left column. The picture therefore covers that
    // line, and the cells later start one pixel to its right.
    capture(p().screen, cx - 1, 25, cx + 254, 184, shown);
    EXPECT_EQ(shown.block(), p().buffers.canvasPicture.block());
    EXPECT_FALSE(p().state.canvasRedrawOnly);
}

TEST_P(PanelPlacement, RedrawOnlyLeavesOutMessageAndPicture) {
    start();
    // The flag holds for one drawing only: drawCanvasPanel clears it, so whoever wants another
    // redraw without message and picture has to set it again.
    p().state.canvasRedrawOnly = true;
    drawPanel();
    const int cx = GetParam().canvasX;
    EXPECT_FALSE(p().state.canvasRedrawOnly);
    EXPECT_TRUE(showsText(p(), 2, GetParam().textColumn + 1, std::string(28, ' ')));
    const Pixels after = snapshot(p());
    for (int y = 25; y <= 184; ++y) {
        // The picture's columns without canvasX - 1, which belongs to the outline and is drawn in
        // either case. The panel draws nothing inside, so the painting shows through until
        // something fills the canvas.
        for (int x = cx; x <= cx + 254; ++x) ASSERT_EQ(at(after, x, y), at(painting_, x, y));
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, PanelPlacement,
                         ::testing::Values(Placement{283, 80, 25, 5}, Placement{282, 80, 368, 48},
                                           Placement{576, 0, 25, 5}, Placement{0, 160, 368, 48}),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                             return "Box" + nameOfPoint(info.param.boxX, info.param.boxY);
                         });

struct Area {
    int boxX, boxY;
    int messageColumn;  // where the fill message and the banners start
};

class PanelOnAndOff : public ModesTest, public ::testing::WithParamInterface<Area> {};

TEST_P(PanelOnAndOff, ClosingLeavesThePaintingAsItWas) {
    start();
    ASSERT_TRUE(openCanvas(GetParam().boxX, GetParam().boxY));
    hideCursor(p());
    // Closing has to take off the marker and banner as well as the panel, since the whole screen
    // is compared.
    closeExplodedCanvas(p());
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
}

TEST_P(PanelOnAndOff, HidingUncoversThePaintingAndReshowingBringsTheCanvasBack) {
    start();
    ASSERT_TRUE(openCanvas(GetParam().boxX, GetParam().boxY));
    hideCursor(p());
    // A painted cell and pixel must come back with the canvas.
    ModeState& s = p().state;
    // Cell (10, 7) and its painting pixel are changed together, as two separate drawings:
    // paintCell alone does not touch the painting.
    paintCell(p(), s.canvasX + 4 * 10, 25 + 4 * 7, 14);
    p().screen.plot(s.boxX + 10, s.boxY + 7, 14);
    const Pixels shown = snapshot(p());
    Pixels uncovered = painting_;
    // Pixels are stored row by row, so for the area at (0, 0) this is index 7 * 640 + 10 = 4490.
    uncovered[(s.boxY + 7) * Screen::kWidth + s.boxX + 10] = 14;

    hideExplodedCanvas(p());
    EXPECT_EQ(differences(snapshot(p()), uncovered), "");

    // Without this the reshown panel would carry the fill message, and the blank check below would
    // fail. The banner is not part of the reshowing and needs its own call before the screens can
    // match.
    s.canvasRedrawOnly = true;
    reshowExplodedCanvas(p());
    EXPECT_TRUE(showsText(p(), 2, GetParam().messageColumn, std::string(28, ' ')));
    showBanner(p());
    EXPECT_EQ(differences(snapshot(p()), shown), "");
}

// With canvasRedrawOnly left false the message returns although nothing is being filled;
// showBanner writes over it in the same place.
TEST_P(PanelOnAndOff, ReshowingAfreshWritesTheMessageUntilTheBanner) {
    start();
    ASSERT_TRUE(openCanvas(GetParam().boxX, GetParam().boxY));
    hideCursor(p());
    hideExplodedCanvas(p());
    reshowExplodedCanvas(p());
    EXPECT_TRUE(showsText(p(), 2, GetParam().messageColumn, "PAINTING EXPLODED CANVAS...."));
    showBanner(p());
    EXPECT_EQ(differences(snapshot(p()), canvasView_), "");
}

// Besides both sides of the 282/283 change, the areas touch each edge and two opposite corners of
// the screen, so hiding and closing are tried with different sets of marker strips.
INSTANTIATE_TEST_SUITE_P(Areas, PanelOnAndOff,
                         ::testing::Values(Area{0, 0, 49}, Area{282, 100, 49}, Area{283, 100, 6},
                                           Area{576, 160, 6}, Area{300, 0, 6}, Area{100, 160, 49},
                                           Area{0, 77, 49}, Area{576, 33, 6}),
                         [](const ::testing::TestParamInfo<Area>& info) {
                             return "Box" + nameOfPoint(info.param.boxX, info.param.boxY);
                         });

// x and y are the screen position of the cell's top-left pixel, not its column and row in the
// canvas.
struct Cell {
    int x, y, colour;
};

class PaintCellTest : public ModesTest, public ::testing::WithParamInterface<Cell> {};

TEST_P(PaintCellTest, PaintsSixteenPixelsAndLeavesThePenAtTheBottomLeft) {
    start();
    const Cell c = GetParam();
    paintCell(p(), c.x, c.y, c.colour);
    const Pixels after = snapshot(p());
    // Looks one pixel beyond the 4 x 4 cell on every side, so a cell painted too large or shifted
    // is caught.
    for (int y = c.y - 1; y <= c.y + 4; ++y) {
        for (int x = c.x - 1; x <= c.x + 4; ++x) {
            if (x < 0 || y < 0 || x >= Screen::kWidth || y >= Screen::kHeight) continue;
            const bool inside = x >= c.x && x <= c.x + 3 && y >= c.y && y <= c.y + 3;
            EXPECT_EQ(at(after, x, y), inside ? c.colour : at(painting_, x, y)) << x << "," << y;
        }
    }
    // The pen is shared drawing state, so its final place is part of what paintCell promises: the
    // cell at (636, 196) leaves it at (636, 199).
    EXPECT_EQ(p().screen.penX(), c.x);
    EXPECT_EQ(p().screen.penY(), c.y + 3);
    EXPECT_EQ(p().screen.penColour(), c.colour);
}

// (149, 85) is cell (31, 15) of the left canvas, 25 + 4 * 31 and 25 + 4 * 15; (620, 181) is the
// last cell of the right one; (636, 196) ends exactly at the screen's last pixel.
INSTANTIATE_TEST_SUITE_P(Cells, PaintCellTest,
                         ::testing::Values(Cell{0, 0, 15}, Cell{149, 85, 0}, Cell{620, 181, 8},
                                           Cell{636, 196, 7}),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                             return "At" + nameOfPoint(info.param.x, info.param.y) + "Colour" +
                                    std::to_string(info.param.colour);
                         });

}  // namespace
}  // namespace qd::test
