// The area marker: the strips it keeps of the painting at every screen edge, its colours, and
// that erasing it gives the painting back.

#include <map>

#include "tests/modes/modes_test_support.h"

namespace qd::test {
namespace {

// An area and the strips its marker needs. The strips are keyed by the name the ImageBuffer itself
// reports, so a key must match that name exactly; a captured strip without a matching key fails
// the test.
struct MarkerCase {
    const char* name;
    int boxX, boxY;
    // The strips captured, with their width and height; all others stay empty.
    std::map<std::string, std::pair<int, int>> strips;
};

class AreaMarker : public ModesTest, public ::testing::WithParamInterface<MarkerCase> {};

// Every strip the marker can use, so that a capture into the wrong one is noticed too. The
// pointers refer into the given buffers and are valid only as long as those are.
std::vector<const ImageBuffer*> allStrips(const ImageBuffers& b) {
    return {&b.leftFullStrip, &b.leftInnerStrip, &b.rightFullStrip,   &b.rightInnerStrip,
            &b.topFullStrip,  &b.topInnerStrip,  &b.bottomFullStrip,  &b.bottomInnerStrip,
            &b.cornerTopLeft, &b.cornerTopRight, &b.cornerBottomLeft, &b.cornerBottomRight};
}

TEST_P(AreaMarker, CapturesOnlyTheStripsOnTheScreen) {
    start();
    p().state.boxX = GetParam().boxX;
    p().state.boxY = GetParam().boxY;
    drawAreaMarker(p());
    for (const ImageBuffer* strip : allStrips(p().buffers)) {
        const auto expected = GetParam().strips.find(strip->name());
        if (expected == GetParam().strips.end()) {
            // Width 0 marks a buffer that has had nothing captured into it. This relies on start()
            // giving empty strips for each case.
            EXPECT_EQ(strip->width(), 0) << strip->name() << " was captured";
        } else {
            EXPECT_EQ(strip->width(), expected->second.first) << strip->name();
            EXPECT_EQ(strip->height(), expected->second.second) << strip->name();
        }
    }
}

TEST_P(AreaMarker, DrawsTheOutlineInCyclingColours) {
    start();
    ModeState& s = p().state;
    s.boxX = GetParam().boxX;
    s.boxY = GetParam().boxY;
    drawAreaMarker(p());
    // The outline runs one pixel outside the 64 x 40 area, so it measures 66 x 42. For an area at
    // an edge of the screen some of these values are -1, 640 or 200, and the state keeps them
    // unclipped.
    const int L = s.boxX - 1, T = s.boxY - 1, R = s.boxX + 64, B = s.boxY + 40;
    EXPECT_EQ(s.markerLeft, L);
    EXPECT_EQ(s.markerTop, T);
    EXPECT_EQ(s.markerRight, R);
    EXPECT_EQ(s.markerBottom, B);
    // Counted from the top-left corner, down the left side first, one colour per pixel.
    struct Point {
        int x, y, colour;
    };
    // The colour is the distance along the outline modulo 16. Down the left side to (L, B) is 41
    // steps, giving 9; along the bottom to (R, B) is 65 more, 106, giving 10; up to (R, T) is 147,
    // giving 3; and back along the top to (L + 1, T) is 211, giving 3 again. The whole outline has
    // 212 pixels, no multiple of 16, so the colours do not join up at the starting corner.
    const Point points[] = {
        {L, T, 0}, {L, T + 5, 5},   {L, B, 9},     {L + 10, B, 3}, {R, B, 10},    {R, B - 10, 4},
        {R, T, 3}, {R - 10, T, 13}, {L + 1, T, 3}, {L, B - 1, 8},  {R - 1, B, 9}, {R, T + 1, 2},
    };
    const Pixels after = snapshot(p());
    for (const Point& pt : points) {
        // Points off the screen cannot be read, but they still count in the sequence, so the
        // colours expected of the visible points are the same for every area.
        if (pt.x < 0 || pt.y < 0 || pt.x >= 640 || pt.y >= 200) continue;
        EXPECT_EQ(at(after, pt.x, pt.y), pt.colour) << pt.x << "," << pt.y;
    }
    // Nothing off the outline changes.
    for (int y = 0; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) {
            // Both the area inside the outline and everything outside it count as off the outline,
            // so the marker may not touch the pixels being edited.
            const bool onOutline = ((x == L || x == R) && y >= T && y <= B) ||
                                   ((y == T || y == B) && x >= L && x <= R);
            if (!onOutline) {
                ASSERT_EQ(at(after, x, y), at(painting_, x, y)) << x << "," << y;
            }
        }
    }
}

// Erasing has only the captured strips to go by, so this fails if a visible outline pixel was left
// out of the strips or was captured after the marker had been drawn over it. Running it for each
// edge case covers the different sets of strips.
TEST_P(AreaMarker, ErasingGivesThePaintingBack) {
    start();
    p().state.boxX = GetParam().boxX;
    p().state.boxY = GetParam().boxY;
    drawAreaMarker(p());
    eraseAreaMarker(p());
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
}

// Width and height of each kind of strip. The full ones include the two corners at their ends, 40
// + 2 = 42 and 64 + 2 = 66; the inner ones leave them out.
const std::pair<int, int> kColumn{1, 42}, kInnerColumn{1, 40}, kRow{66, 1}, kInnerRow{64, 1},
    kCorner{1, 1};

// Together the strips of a case hold each visible outline pixel exactly once. With the whole
// marker on the screen the full columns take the corners and the rows are inner: 2 * 42 + 2 * 64 =
// 212. At the top edge the bottom row is full and the columns are inner: 66 + 2 * 40 = 146. In a
// screen corner the one corner pixel still visible needs a strip of its own: 64 + 40 + 1 = 105.
// The areas at 576 and 160 touch the right and bottom edges, as 576 + 64 = 640 and 160 + 40 = 200.
INSTANTIATE_TEST_SUITE_P(Edges, AreaMarker,
                         ::testing::Values(MarkerCase{"AllOnScreen",
                                                      100,
                                                      50,
                                                      {{"leftFullStrip", kColumn},
                                                       {"bottomInnerStrip", kInnerRow},
                                                       {"rightFullStrip", kColumn},
                                                       {"topInnerStrip", kInnerRow}}},
                                           MarkerCase{"TopLeft",
                                                      0,
                                                      0,
                                                      {{"bottomInnerStrip", kInnerRow},
                                                       {"rightInnerStrip", kInnerColumn},
                                                       {"cornerBottomRight", kCorner}}},
                                           MarkerCase{"BottomLeft",
                                                      0,
                                                      160,
                                                      {{"topInnerStrip", kInnerRow},
                                                       {"rightInnerStrip", kInnerColumn},
                                                       {"cornerTopRight", kCorner}}},
                                           MarkerCase{"TopRight",
                                                      576,
                                                      0,
                                                      {{"bottomInnerStrip", kInnerRow},
                                                       {"leftInnerStrip", kInnerColumn},
                                                       {"cornerBottomLeft", kCorner}}},
                                           MarkerCase{"BottomRight",
                                                      576,
                                                      160,
                                                      {{"topInnerStrip", kInnerRow},
                                                       {"leftInnerStrip", kInnerColumn},
                                                       {"cornerTopLeft", kCorner}}},
                                           MarkerCase{"Top",
                                                      300,
                                                      0,
                                                      {{"leftInnerStrip", kInnerColumn},
                                                       {"bottomFullStrip", kRow},
                                                       {"rightInnerStrip", kInnerColumn}}},
                                           MarkerCase{"Bottom",
                                                      300,
                                                      160,
                                                      {{"leftInnerStrip", kInnerColumn},
                                                       {"rightInnerStrip", kInnerColumn},
                                                       {"topFullStrip", kRow}}},
                                           MarkerCase{"Left",
                                                      0,
                                                      80,
                                                      {{"bottomInnerStrip", kInnerRow},
                                                       {"rightFullStrip", kColumn},
                                                       {"topInnerStrip", kInnerRow}}},
                                           MarkerCase{"Right",
                                                      576,
                                                      80,
                                                      {{"leftFullStrip", kColumn},
                                                       {"bottomInnerStrip", kInnerRow},
                                                       {"topInnerStrip", kInnerRow}}}),
                         [](const ::testing::TestParamInfo<MarkerCase>& info) {
                             return std::string(info.param.name);
                         });

// Here L and T are -1. The corner (-1, 40) is step 41, so the first visible pixel of the bottom
// row is step 42, and 42 modulo 16 is 10.
TEST_F(ModesTest, MarkerAtTheTopLeftCornerBeginsAtColourTen) {
    start();
    p().state.boxX = 0;
    p().state.boxY = 0;
    drawAreaMarker(p());
    // The left column and the corner below it are off the screen, yet counted.
    EXPECT_EQ(p().screen.readPixel(0, 40), 10);
    EXPECT_EQ(p().screen.readPixel(1, 40), 11);
    // Top visible pixel of the right side: step 106 at (64, 40) plus 40 upwards is 146, which
    // gives 2.
    EXPECT_EQ(p().screen.readPixel(64, 0), 2);
    // The area's own bottom-left pixel, directly above the marker, keeps its painting colour.
    EXPECT_EQ(p().screen.readPixel(0, 39), at(painting_, 0, 39));
}

}  // namespace
}  // namespace qd::test
