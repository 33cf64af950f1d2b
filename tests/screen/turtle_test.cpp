// Turtle strings and straight lines: the pixels they set, where they leave the pen and which colour
// they leave it in.
#include "screen/turtle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace qd {
namespace {

using Pixel = std::pair<int, int>;
using PixelColours = std::map<Pixel, int>;

class TurtleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screen.setGraphicsMode()); }

    // Every pixel that is not 0, by position.
    PixelColours drawn() const {
        PixelColours out;
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x)
                if (screen.readPixel(x, y) != 0) out[{x, y}] = screen.readPixel(x, y);
        return out;
    }

    void expectPen(int x, int y, int colour) {
        EXPECT_EQ(screen.penX(), x);
        EXPECT_EQ(screen.penY(), y);
        EXPECT_EQ(screen.penColour(), colour);
    }

    OffscreenDisplay display;
    Screen screen{display};
};

// Adds the inclusive rectangle x1..x2, y1..y2 in one colour; later segments win, as on screen.
void addSegment(PixelColours& pixels, int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixels[{x, y}] = colour;
}

TEST_F(TurtleTest, ACellStringFillsAllSixteenPixelsAndEndsOnItsBottomLeft) {
    screen.plot(100, 50, 6);
    drawTurtleString(screen, "r3d1l3d1r3d1l3");
    PixelColours expected;
    addSegment(expected, 100, 50, 103, 53, 6);
    EXPECT_EQ(drawn(), expected);
    expectPen(100, 53, 6);
}

TEST_F(TurtleTest, RunsCoverCountPlusOnePixelsFromThePen) {
    struct Segment {
        int x1, y1, x2, y2;  // relative to the start, inclusive
    };
    struct Case {
        const char* commands;
        std::vector<Segment> segments;
        int endX, endY;
    };
    const Case cases[] = {
        {"D23", {{0, 0, 0, 23}}, 0, 23},
        {"U19", {{0, -19, 0, 0}}, 0, -19},
        {"L5", {{-5, 0, 0, 0}}, -5, 0},
        {"R0", {{0, 0, 0, 0}}, 0, 0},
        {"d162 R257", {{0, 0, 0, 162}, {0, 162, 257, 162}}, 257, 162},
        {"D58R397", {{0, 0, 0, 58}, {0, 58, 397, 58}}, 397, 58},
        // A letter without digits counts 1.
        {"RRD", {{0, 0, 2, 0}, {2, 0, 2, 1}}, 2, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(screen.setGraphicsMode());
        const int x = 200, y = 30;
        screen.plot(x, y, 9);
        drawTurtleString(screen, c.commands);
        PixelColours expected;
        for (const Segment& s : c.segments)
            addSegment(expected, x + s.x1, y + s.y1, x + s.x2, y + s.y2, 9);
        EXPECT_EQ(drawn(), expected) << c.commands;
        EXPECT_EQ(screen.penX(), x + c.endX) << c.commands;
        EXPECT_EQ(screen.penY(), y + c.endY) << c.commands;
    }
}

TEST_F(TurtleTest, TheCanvasOutlineHas836PixelsAndReturnsToItsStart) {
    screen.plot(24, 24, 8);
    drawTurtleString(screen, "r257 d161 l257 u161");
    const PixelColours pixels = drawn();
    EXPECT_EQ(pixels.size(), 836u);
    for (const auto& [p, colour] : pixels) {
        const auto [x, y] = p;
        EXPECT_TRUE(x == 24 || x == 24 + 257 || y == 24 || y == 24 + 161) << x << "," << y;
        EXPECT_TRUE(x >= 24 && x <= 24 + 257 && y >= 24 && y <= 24 + 161) << x << "," << y;
        EXPECT_EQ(colour, 8);
    }
    expectPen(24, 24, 8);
}

TEST_F(TurtleTest, TheTopRightOfThePanelEndsInBlackColumnsUnderAGreyEdge) {
    const int x = 31, y = 0;
    screen.plot(x, y, 8);
    drawTurtleString(screen, "R244 D23 C0 L1U22L1D22L1U22");
    for (int py = 0; py <= 30; ++py) {
        for (int px = x; px <= x + 250; ++px) {
            int expected = 0;  // untouched, or painted black
            if (py == y && px <= x + 244) expected = 8;
            if (px == x + 244 && py <= y + 22) expected = 8;
            ASSERT_EQ(screen.readPixel(px, py), expected) << px << "," << py;
        }
    }
    // The black parts really were drawn: check them over a white background.
    ASSERT_TRUE(screen.setGraphicsMode());
    for (int py = 0; py <= 30; ++py)
        for (int px = x + 230; px <= x + 250; ++px) screen.setPixel(px, py, 15);
    screen.plot(x, y, 8);
    drawTurtleString(screen, "R244 D23 C0 L1U22L1D22L1U22");
    EXPECT_EQ(screen.readPixel(x + 244, y + 23), 0);
    for (int px = x + 241; px <= x + 243; ++px) {
        EXPECT_EQ(screen.readPixel(px, y), 8) << px;
        for (int py = y + 1; py <= y + 23; ++py)
            EXPECT_EQ(screen.readPixel(px, py), 0) << px << "," << py;
        EXPECT_EQ(screen.readPixel(px, y + 24), 15) << px;
    }
    EXPECT_EQ(screen.readPixel(x + 240, y + 1), 15);
    EXPECT_EQ(screen.readPixel(x + 245, y + 1), 15);
    expectPen(x + 241, y + 1, 0);
}

TEST_F(TurtleTest, TheMagicBoxPaintsExactlyItsBorderInItsColourBands) {
    const int x = 280, y = 100;
    screen.plot(x, y, 1);
    for (const char* s : {"D10  C2 D10  C3 D10 C4 D9", "C5 r31  C6 R32",
                          "C7 u10  C9 U10  C10 U10 C11 U9", "C12 l31  C13 L32"})
        drawTurtleString(screen, s);

    PixelColours expected;
    addSegment(expected, x, y + 1, x, y + 9, 1);
    addSegment(expected, x, y + 10, x, y + 19, 2);
    addSegment(expected, x, y + 20, x, y + 29, 3);
    addSegment(expected, x, y + 30, x, y + 38, 4);
    addSegment(expected, x, y + 39, x + 30, y + 39, 5);
    addSegment(expected, x + 31, y + 39, x + 62, y + 39, 6);
    addSegment(expected, x + 63, y + 30, x + 63, y + 39, 7);
    addSegment(expected, x + 63, y + 20, x + 63, y + 29, 9);
    addSegment(expected, x + 63, y + 10, x + 63, y + 19, 10);
    addSegment(expected, x + 63, y + 1, x + 63, y + 9, 11);
    addSegment(expected, x + 33, y, x + 63, y, 12);
    addSegment(expected, x, y, x + 32, y, 13);
    ASSERT_EQ(expected.size(), 2u * 64 + 2u * 38);  // the bands cover the border once each
    EXPECT_EQ(drawn(), expected);
    EXPECT_EQ(screen.penX(), x);
    EXPECT_EQ(screen.penY(), y);
}

TEST_F(TurtleTest, CaseAndBlanksDoNotChangeWhatIsDrawn) {
    const std::vector<std::vector<std::string>> groups = {
        {"D58R397", "d58r397", "D58 R397", "d58  R397", " D58\tr397 "},
        {"r3d1l3d1r3d1l3", "R3 D1 L3 D1 R3 D1 L3", "R3D1L3D1R3D1L3"},
        {"D10  C2 D10", "d10c2d10", "D10 c2  d10"},
    };
    for (const auto& group : groups) {
        PixelColours reference;
        int penX = 0, penY = 0, penColour = 0;
        for (const std::string& s : group) {
            ASSERT_TRUE(screen.setGraphicsMode());
            screen.plot(20, 20, 3);
            drawTurtleString(screen, s);
            if (&s == &group.front()) {
                reference = drawn();
                penX = screen.penX(), penY = screen.penY(), penColour = screen.penColour();
                continue;
            }
            EXPECT_EQ(drawn(), reference) << s;
            EXPECT_EQ(screen.penX(), penX) << s;
            EXPECT_EQ(screen.penY(), penY) << s;
            EXPECT_EQ(screen.penColour(), penColour) << s;
        }
    }
}

TEST_F(TurtleTest, TheSecondRunOfAColourChangeStartsOnTheSharedPixel) {
    screen.plot(10, 10, 1);
    drawTurtleString(screen, "D10  C2 D10");
    EXPECT_EQ(screen.readPixel(10, 19), 1);
    EXPECT_EQ(screen.readPixel(10, 20), 2);
    EXPECT_EQ(screen.readPixel(10, 30), 2);
    expectPen(10, 30, 2);
}

TEST_F(TurtleTest, PenAndColourCarryOverToTheNextString) {
    // A string without a colour after a plot draws in the plotted colour from the plotted point.
    screen.plot(50, 60, 1);
    drawTurtleString(screen, "r2");
    EXPECT_EQ(screen.readPixel(52, 60), 1);
    // A colour set at the end of a string is the colour of the next one.
    drawTurtleString(screen, "d1 C14");
    drawTurtleString(screen, "d2");
    EXPECT_EQ(screen.readPixel(52, 61), 14);  // start of the second string, drawn over
    EXPECT_EQ(screen.readPixel(52, 63), 14);
    expectPen(52, 63, 14);
    // Colours above 15 act as 15.
    drawTurtleString(screen, "C99 r1");
    EXPECT_EQ(screen.readPixel(53, 63), 15);
    // A line sets the colour and leaves the pen at its second end.
    drawLine(screen, 300, 100, 290, 95, 4);
    expectPen(290, 95, 4);
    drawTurtleString(screen, "l1");
    EXPECT_EQ(screen.readPixel(289, 95), 4);
}

TEST_F(TurtleTest, OffTheScreenNothingIsDrawnButThePenMoves) {
    screen.plot(-20, 10, 3);
    EXPECT_TRUE(drawn().empty());
    expectPen(-20, 10, 3);
    drawTurtleString(screen, "R10");
    EXPECT_TRUE(drawn().empty());
    expectPen(-10, 10, 3);
    // A run that comes back onto the screen draws its on-screen part.
    drawTurtleString(screen, "R15 U30 R5");
    PixelColours expected;
    addSegment(expected, 0, 10, 5, 10, 3);
    addSegment(expected, 5, 0, 5, 10, 3);
    EXPECT_EQ(drawn(), expected);
    expectPen(10, -20, 3);
    // Below and right of the screen as well.
    ASSERT_TRUE(screen.setGraphicsMode());
    screen.plot(635, 195, 7);
    drawTurtleString(screen, "R10 D10 L20");
    expected.clear();
    addSegment(expected, 635, 195, 639, 195, 7);
    EXPECT_EQ(drawn(), expected);
    expectPen(625, 205, 7);
}

// A long run from far off draws just its part on the screen; a pen sent ever further off stops
// a long way out instead of overflowing, and comes back by the runs that follow.
TEST_F(TurtleTest, LongRunsFarOffTheScreen) {
    screen.plot(-50000, 100, 9);
    drawTurtleString(screen, "R99999");
    PixelColours expected;
    addSegment(expected, 0, 100, 639, 100, 9);
    EXPECT_EQ(drawn(), expected);
    expectPen(49999, 100, 9);
    std::string far;
    for (int i = 0; i < 25000; ++i) far += "R99999 D99999 ";
    drawTurtleString(screen, far);
    expectPen(1 << 30, 1 << 30, 9);
    drawTurtleString(screen, "L99999 U9");
    expectPen((1 << 30) - 99999, (1 << 30) - 9, 9);
    EXPECT_EQ(drawn(), expected);
}

// The row offset from the start end at step i of a line that moves dx along its long axis and dy
// across it: the nearest whole pixel, stepping a quarter pixel early.
int lineOffset(int i, int dx, int dy) {
    const int v = 4 * dy * i - dx;
    return v < 0 ? 0 : v / (4 * dx) + 1;
}

PixelColours expectedLine(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const int dx = x2 - x1;
    const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const int sy = y2 >= y1 ? 1 : -1;
    PixelColours out;
    if (dy < dx) {
        for (int i = 0; i <= dx; ++i) out[{x1 + i, y1 + sy * lineOffset(i, dx, dy)}] = colour;
    } else if (dx > 0) {
        for (int i = 0; i <= dy; ++i) out[{x1 + lineOffset(i, dy, dx), y1 + sy * i}] = colour;
    } else {
        for (int i = 0; i <= dy; ++i) out[{x1, y1 + sy * i}] = colour;
    }
    return out;
}

TEST_F(TurtleTest, LinesStepByTheirLongAxisInAllDirections) {
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        // Flatter than 45 degrees, both ends first, up and down.
        {10, 10, 30, 17},
        {30, 17, 10, 10},
        {10, 17, 30, 10},
        {30, 10, 10, 17},
        {5, 5, 105, 6},
        {50, 40, 90, 40},  // horizontal
        // Steeper or 45 degrees.
        {10, 10, 17, 30},
        {17, 30, 10, 10},
        {17, 10, 10, 30},
        {40, 40, 60, 60},
        {60, 40, 40, 60},
        // Vertical, both ways, and a single point.
        {70, 10, 70, 50},
        {70, 50, 70, 10},
        {80, 80, 80, 80},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(screen.setGraphicsMode());
        drawLine(screen, c.x1, c.y1, c.x2, c.y2, 5);
        const PixelColours pixels = drawn();
        EXPECT_EQ(pixels, expectedLine(c.x1, c.y1, c.x2, c.y2, 5))
            << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
        // Both ends are part of the line.
        EXPECT_EQ(pixels.count({c.x1, c.y1}), 1u);
        EXPECT_EQ(pixels.count({c.x2, c.y2}), 1u);
        expectPen(c.x2, c.y2, 5);
    }
}

TEST_F(TurtleTest, ThePanelsSlantedEdgesAreStaircasesOfTwoPixelSteps) {
    struct Line {
        int x1, y1, x2, y2;  // relative to the canvas position
    };
    const Line lines[] = {
        {-2, 24, -20, 33}, {-2, 186, -20, 195}, {255, 186, 237, 195}, {6, 0, -16, 11}};
    for (const int canvasX : {25, 368}) {
        for (const Line& l : lines) {
            ASSERT_TRUE(screen.setGraphicsMode());
            drawLine(screen, canvasX + l.x1, l.y1, canvasX + l.x2, l.y2, 8);
            // From the lower left end: one pixel, then two on each row up to the upper right end.
            const int left = canvasX + std::min(l.x1, l.x2);
            const int bottom = std::max(l.y1, l.y2);
            const int width = l.x1 > l.x2 ? l.x1 - l.x2 : l.x2 - l.x1;
            PixelColours expected;
            for (int i = 0; i <= width; ++i) expected[{left + i, bottom - (i + 1) / 2}] = 8;
            EXPECT_EQ(drawn(), expected)
                << "canvas " << canvasX << " line from " << l.x1 << "," << l.y1;
            expectPen(canvasX + l.x2, l.y2, 8);
        }
    }
}

}  // namespace
}  // namespace qd
