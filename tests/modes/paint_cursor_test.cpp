// The Paint Cursor: mapping its tip to a cell and a painting pixel, the movement keys and their
// limits, and showing and hiding it without traces.

#include "platform/key_codes.h"
#include "tests/modes/modes_test_support.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

struct Mapping {
    int boxX, boxY;  // the side of the canvas follows from boxX
    int cursorX, cursorY;
    int cellX, cellY;
    int pixelX, pixelY;
};

class CursorMapping : public ModesTest, public ::testing::WithParamInterface<Mapping> {};

TEST_P(CursorMapping, FindsTheCellUnderTheTipAndItsPaintingPixel) {
    start();
    const Mapping& m = GetParam();
    ModeState& s = p().state;
    s.boxX = m.boxX;
    s.boxY = m.boxY;
    placeExplodedCanvas(p());
    s.cursorX = m.cursorX;
    s.cursorY = m.cursorY;
    mapCursor(p());
    EXPECT_EQ(s.cellX, m.cellX);
    EXPECT_EQ(s.cellY, m.cellY);
    if (m.cellX != 1000 && m.cellY != 1000) {
        EXPECT_EQ(s.pixelX, m.pixelX);
        EXPECT_EQ(s.pixelY, m.pixelY);
    }
    EXPECT_EQ(s.cursorX, m.cursorX);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, CursorMapping,
    ::testing::Values(
        // The start positions on either side.
        Mapping{400, 100, 150, 88, 149, 85, 431, 115}, Mapping{100, 20, 507, 88, 504, 85, 134, 35},
        // The limits reach the first and the last column and row.
        Mapping{400, 100, 26, 25, 25, 25, 400, 100},
        Mapping{400, 100, 277, 181, 277, 181, 463, 139},
        Mapping{100, 20, 371, 25, 368, 25, 100, 20}, Mapping{100, 20, 622, 181, 620, 181, 163, 59},
        // Every tip position inside a cell gives that cell.
        Mapping{400, 100, 28, 28, 25, 25, 400, 100}, Mapping{400, 100, 29, 29, 29, 29, 401, 101},
        Mapping{100, 20, 371, 28, 368, 25, 100, 20}, Mapping{100, 20, 372, 29, 372, 29, 101, 21},
        // Outside the interior there is no cell.
        Mapping{400, 100, 0, 0, 1000, 1000, 0, 0}, Mapping{400, 100, 24, 88, 1000, 85, 0, 0},
        Mapping{100, 20, 507, 185, 504, 1000, 0, 0}),
    [](const ::testing::TestParamInfo<Mapping>& info) {
        return "Box" + nameOfPoint(info.param.boxX, info.param.boxY) + "Tip" +
               nameOfPoint(info.param.cursorX, info.param.cursorY);
    });

struct Move {
    int cursorX, cursorY;
    KeyString key;
    int toX, toY;
};

class CursorMove : public ModesTest, public ::testing::WithParamInterface<Move> {};

TEST_P(CursorMove, MovesByTheKeyAndStaysInsideTheLimits) {
    start();
    ModeState& s = p().state;
    s.cursorMinX = 26;
    s.cursorMaxX = 277;
    s.cursorX = GetParam().cursorX;
    s.cursorY = GetParam().cursorY;
    s.key = GetParam().key;
    moveCursor(p());
    EXPECT_EQ(s.cursorX, GetParam().toX);
    EXPECT_EQ(s.cursorY, GetParam().toY);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CursorMove,
    ::testing::Values(
        Move{150, 88, keyExtended(72), 150, 84}, Move{150, 88, keyExtended(80), 150, 92},
        Move{150, 88, keyExtended(75), 146, 88}, Move{150, 88, keyExtended(77), 154, 88},
        Move{150, 88, keyExtended(71), 146, 84}, Move{150, 88, keyExtended(73), 154, 84},
        Move{150, 88, keyExtended(79), 146, 92}, Move{150, 88, keyExtended(81), 154, 92},
        Move{150, 88, keyExtended(119), 142, 80}, Move{150, 88, keyExtended(132), 158, 80},
        Move{150, 88, keyExtended(117), 142, 96}, Move{150, 88, keyExtended(118), 158, 96},
        Move{150, 88, keyExtended(115), 134, 88}, Move{150, 88, keyExtended(116), 166, 88},
        Move{150, 88, keyChar('-'), 150, 80}, Move{150, 88, keyChar('+'), 150, 96},
        // Limits: a step past one stops on it.
        Move{274, 88, keyExtended(77), 277, 88}, Move{277, 88, keyExtended(75), 273, 88},
        Move{270, 88, keyExtended(116), 277, 88}, Move{30, 88, keyExtended(115), 26, 88},
        Move{150, 25, keyExtended(72), 150, 25}, Move{150, 180, keyChar('+'), 150, 181},
        Move{28, 27, keyExtended(119), 26, 25}, Move{276, 180, keyExtended(118), 277, 181},
        // Keys that do not move: the letter H is not Up, and F2 is not a movement key.
        Move{150, 88, keyChar('H'), 150, 88}, Move{150, 88, keyExtended(60), 150, 88},
        Move{150, 88, keyChar(' '), 150, 88}, Move{0, 0, keyChar('x'), 26, 25}),
    [](const ::testing::TestParamInfo<Move>& info) {
        return "From" + nameOfPoint(info.param.cursorX, info.param.cursorY) +
               nameOfKey(info.param.key);
    });

TEST_F(ModesTest, RightArrowFromTheStartStopsAtTheLastColumn) {
    start();
    ModeState& s = p().state;
    s.cursorMinX = 26;
    s.cursorMaxX = 277;
    s.cursorX = 150;
    s.cursorY = 88;
    s.key = keyExtended(77);
    std::vector<int> seen;
    for (int i = 0; i < 33; ++i) {
        moveCursor(p());
        seen.push_back(s.cursorX);
    }
    EXPECT_EQ(seen[30], 274);
    EXPECT_EQ(seen[31], 277);
    EXPECT_EQ(seen[32], 277);
    s.key = keyExtended(75);
    moveCursor(p());
    EXPECT_EQ(s.cursorX, 273);
    moveCursor(p());
    EXPECT_EQ(s.cursorX, 269);
}

struct Spot {
    int x, y;
};

class CursorShowHide : public ModesTest, public ::testing::WithParamInterface<Spot> {};

TEST_P(CursorShowHide, ShowsThePictureAndLeavesNoTrace) {
    start();
    ModeState& s = p().state;
    s.cursorX = GetParam().x;
    s.cursorY = GetParam().y;
    showCursor(p());
    EXPECT_TRUE(showsCursorPicture(p(), s.cursorX, s.cursorY, 14));
    hideCursor(p());
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
}

// The largest x on the left reaches beyond the canvas frame; the right limit nearly to the edge.
INSTANTIATE_TEST_SUITE_P(Spots, CursorShowHide,
                         ::testing::Values(Spot{150, 88}, Spot{277, 181}, Spot{622, 181},
                                           Spot{26, 25}),
                         [](const ::testing::TestParamInfo<Spot>& info) {
                             return "At" + nameOfPoint(info.param.x, info.param.y);
                         });

}  // namespace
}  // namespace qd::test
