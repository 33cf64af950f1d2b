// The display model: opaque text cells over the pixel plane, the text cursor, clearing and the pen.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/font.h"
#include "screen/offscreen_display.h"

namespace qd {
namespace {

constexpr char kDoubleVertical = '\xBA';  // code page 437 "║"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screen.setGraphicsMode()); }

    // Paints every pixel of text rows first..last in one colour.
    void paintRows(int first, int last, int colour) {
        for (int y = 8 * (first - 1); y < 8 * last; ++y)
            for (int x = 0; x < Screen::kWidth; ++x) screen.setPixel(x, y, colour);
    }

    // The cell shows the glyph opaquely: lit pixels 15, every other pixel 0.
    void expectCellShows(int row, int column, unsigned char code) {
        const Glyph& g = glyph(code);
        for (int r = 0; r < 8; ++r) {
            for (int b = 0; b < 8; ++b) {
                const int expected = (g[r] & (0x80 >> b)) ? 15 : 0;
                ASSERT_EQ(screen.readPixel(8 * (column - 1) + b, 8 * (row - 1) + r), expected)
                    << "row " << row << " column " << column << " glyph row " << r << " bit " << b;
            }
        }
    }

    void expectCellColour(int row, int column, int colour) {
        for (int y = 8 * (row - 1); y < 8 * row; ++y)
            for (int x = 8 * (column - 1); x < 8 * column; ++x)
                ASSERT_EQ(screen.readPixel(x, y), colour)
                    << "row " << row << " column " << column << " at (" << x << "," << y << ")";
    }

    OffscreenDisplay display;
    Screen screen{display};
};

TEST_F(ScreenTest, PrintingIsOpaqueAndALeadingBlankErasesItsCell) {
    paintRows(3, 5, 6);
    const std::string frameRow =
        std::string(" ") + kDoubleVertical + std::string(19, ' ') + kDoubleVertical;
    screen.locate(4, 1);
    screen.print(frameRow, false);

    expectCellColour(4, 1, 0);
    expectCellShows(4, 2, 0xBA);
    for (int column = 3; column <= 21; ++column) expectCellColour(4, column, 0);
    expectCellShows(4, 22, 0xBA);
    // Nothing beyond the 22 cells is touched.
    for (int column = 23; column <= 80; ++column) expectCellColour(4, column, 6);
    for (int column = 1; column <= 80; ++column) {
        expectCellColour(3, column, 6);
        expectCellColour(5, column, 6);
    }
    // The frame glyph has lit pixels, so the frame really is drawn over the colour.
    EXPECT_NE(glyph(0xBA), Glyph{});
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 23);
}

TEST_F(ScreenTest, NewlineMovesToTheNextRowWithoutErasingTheRestOfTheRow) {
    paintRows(7, 8, 9);
    screen.locate(7, 10);
    screen.print("AB", true);
    EXPECT_EQ(screen.cursorRow(), 8);
    EXPECT_EQ(screen.cursorColumn(), 1);
    expectCellShows(7, 10, 'A');
    expectCellShows(7, 11, 'B');
    for (int column = 1; column <= 80; ++column) {
        if (column == 10 || column == 11) continue;
        expectCellColour(7, column, 9);
        expectCellColour(8, column, 9);
    }
    // The next print goes on at the start of the next row.
    screen.print("C", false);
    expectCellShows(8, 1, 'C');
    expectCellColour(8, 2, 9);
}

TEST_F(ScreenTest, CellsCoverTheirEightByEightPixels) {
    struct Case {
        int row, column;
    };
    for (const Case c : {Case{1, 1}, Case{2, 80}, Case{25, 1}, Case{25, 80}, Case{13, 41}}) {
        paintRows(1, 25, 4);
        screen.locate(c.row, c.column);
        screen.print(" ", false);
        // The blank covers x = 8(c - 1) .. 8c - 1, y = 8(r - 1) .. 8r - 1 and nothing else.
        for (int y = 0; y < Screen::kHeight; ++y) {
            for (int x = 0; x < Screen::kWidth; ++x) {
                const bool inside = x >= 8 * (c.column - 1) && x < 8 * c.column &&
                                    y >= 8 * (c.row - 1) && y < 8 * c.row;
                ASSERT_EQ(screen.readPixel(x, y), inside ? 0 : 4)
                    << "cell " << c.row << "," << c.column << " pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(ScreenTest, ClearAndEnteringTheGraphicsModeZeroEveryPixelAndHomeTheCursor) {
    for (const bool viaMode : {false, true}) {
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x) screen.setPixel(x, y, 1 + (x * 7 + y) % 15);
        screen.locate(12, 40);
        if (viaMode) {
            ASSERT_TRUE(screen.setGraphicsMode());
        } else {
            screen.clear();
        }
        EXPECT_EQ(screen.cursorRow(), 1);
        EXPECT_EQ(screen.cursorColumn(), 1);
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x)
                ASSERT_EQ(screen.readPixel(x, y), 0)
                    << (viaMode ? "mode" : "clear") << " " << x << "," << y;
    }
}

TEST_F(ScreenTest, PlotSetsThePixelAndThePen) {
    screen.plot(123, 45, 11);
    EXPECT_EQ(screen.readPixel(123, 45), 11);
    EXPECT_EQ(screen.readPixel(124, 45), 0);
    EXPECT_EQ(screen.penX(), 123);
    EXPECT_EQ(screen.penY(), 45);
    EXPECT_EQ(screen.penColour(), 11);

    // Off the screen nothing is drawn, yet the pen still follows.
    screen.plot(-3, 250, 2);
    EXPECT_EQ(screen.penX(), -3);
    EXPECT_EQ(screen.penY(), 250);
    EXPECT_EQ(screen.penColour(), 2);
    EXPECT_EQ(screen.readPixel(123, 45), 11);
}

TEST_F(ScreenTest, EveryDrawingMarksExactlyTheRowsItChanges) {
    // The window redoes only the rows drawn since the picture it shows, by their versions.
    struct Case {
        const char* what;
        void (*draw)(Screen&);
        int first, last;  // the rows that must be newer; first > last for none
    };
    const Case cases[] = {
        {"plot", [](Screen& s) { s.plot(5, 17, 3); }, 17, 17},
        {"plot off the screen", [](Screen& s) { s.plot(5, 200, 3); }, 1, 0},
        {"print on text row 3",
         [](Screen& s) {
             s.locate(3, 10);
             s.print("abc", true);
         },
         16, 23},
        {"clear", [](Screen& s) { s.clear(); }, 0, 199},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = screen.frameVersion();
        c.draw(screen);
        EXPECT_EQ(screen.frameVersion() > before, c.first <= c.last) << c.what;
        for (int y = 0; y < Screen::kHeight; ++y)
            EXPECT_EQ(screen.rowVersion(y) > before, y >= c.first && y <= c.last)
                << c.what << ", row " << y;
    }
}

TEST(ScreenModeTest, GraphicsModeFailsWhenTheDisplayCannotShowIt) {
    OffscreenDisplay display(false);
    Screen screen(display);
    EXPECT_FALSE(screen.setGraphicsMode());
    EXPECT_EQ(screen.mode(), Screen::Mode::Text);
}

TEST(ScreenModeTest, TextModePrintsIntoCellsAndClearsToBlanks) {
    OffscreenDisplay display;
    Screen screen(display);
    screen.setTextMode();
    screen.locate(3, 78);
    screen.print("xyz", true);
    EXPECT_EQ(screen.textCell(3, 78), 'x');
    EXPECT_EQ(screen.textCell(3, 80), 'z');
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 1);
    screen.clear();
    EXPECT_EQ(screen.textCell(3, 78), ' ');
    EXPECT_EQ(screen.cursorRow(), 1);
}

}  // namespace
}  // namespace qd
