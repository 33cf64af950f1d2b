// Line Fill: a straight run of same-coloured painting pixels, its stops and its cancelling keys.

#include "modes/line_fill.h"

#include "tests/modes/modes_test_support.h"
#include "tests/support/program_end.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

constexpr int kBoxX = 400;
constexpr int kBoxY = 100;
constexpr int kWhite = 15;
constexpr int kBlue = 1;

class LineFillTest : public ModesTest {
protected:
    // The area at (400, 100) with the canvas on the left, and a few runs laid into the painting:
    // row 5 white over columns 5..20 with blue at 21; column 40 brown over rows 0..39 and on the
    // row below the area; row 30 brown too, from one pixel left of the area to one pixel right.
    void prepare(const std::string& script, int paintColor) {
        start(script);
        Screen& screen = p().screen;
        for (int i = 5; i <= 20; ++i) screen.plot(kBoxX + i, kBoxY + 5, kWhite);
        screen.plot(kBoxX + 21, kBoxY + 5, kBlue);
        for (int j = 0; j <= 40; ++j) screen.plot(kBoxX + 40, kBoxY + j, 6);
        for (int i = -1; i <= 64; ++i) screen.plot(kBoxX + i, kBoxY + 30, 6);
        ModeState& s = p().state;
        s.boxX = kBoxX;
        s.boxY = kBoxY;
        s.canvasX = 25;
        s.paintColor = paintColor;
        before_ = snapshot(p());
    }

    // Points the cursor at cell (i, j) and maps it, as Paint Mode does before a Line Fill.
    void pointAt(int i, int j) {
        ModeState& s = p().state;
        s.cursorX = 25 + 4 * i + 2;
        s.cursorY = 25 + 4 * j + 1;
        mapCursor(p());
    }

    void runLineFill() {
        if (support::runUntilReturnOrEnd([&] { lineFill(p()); }))
            ADD_FAILURE() << "Line Fill waited for a second key";
    }

    Pixels before_;
};

struct RunCase {
    const char* name;
    int startI, startJ;
    std::string key;
    int di, dj;  // the direction of the run
    int length;  // the pixels painted
};

class LineFillRuns : public LineFillTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(LineFillRuns, PaintsTheRunOnThePaintingAndTheCanvas) {
    const RunCase& r = GetParam();
    prepare(r.key, 12);
    pointAt(r.startI, r.startJ);
    const ModeState mapped = p().state;
    runLineFill();

    Pixels expected = before_;
    for (int n = 0; n < r.length; ++n) {
        const int i = r.startI + n * r.di;
        const int j = r.startJ + n * r.dj;
        expected[(kBoxY + j) * Screen::kWidth + kBoxX + i] = 12;
        for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 4; ++dx) {
                expected[(25 + 4 * j + dy) * Screen::kWidth + 25 + 4 * i + dx] = 12;
            }
        }
    }
    EXPECT_EQ(differences(snapshot(p()), expected), "");
    const ModeState& s = p().state;
    EXPECT_TRUE(s.workChanged);
    EXPECT_EQ(s.pixelX, mapped.pixelX);
    EXPECT_EQ(s.pixelY, mapped.pixelY);
    EXPECT_EQ(s.cellX, mapped.cellX);
    EXPECT_EQ(s.cellY, mapped.cellY);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, LineFillRuns,
    ::testing::Values(
        // Stops before the blue pixel.
        RunCase{"RightIntoAnotherColour", 5, 5, "<Right>", 1, 0, 16},
        RunCase{"LeftIntoAnotherColour", 20, 5, "<Left>", -1, 0, 16},
        // Stops at the edge of the area although the pixel beyond has the start colour.
        RunCase{"DownToTheAreaEdge", 40, 10, "<Down>", 0, 1, 30},
        RunCase{"LeftToTheAreaEdge", 10, 30, "<Left>", -1, 0, 11},
        RunCase{"RightToTheAreaEdge", 50, 30, "<Right>", 1, 0, 14},
        RunCase{"UpFromTheTopRow", 40, 0, "<Up>", 0, -1, 1},
        RunCase{"UpToTheTopRow", 40, 39, "<Up>", 0, -1, 40},
        RunCase{"AloneInItsColour", 40, 5, "<Right>", 1, 0, 1}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(LineFillTest, SameColourChangesNothingButCountsAsWork) {
    prepare("<Right>", kWhite);
    pointAt(5, 5);
    runLineFill();
    EXPECT_TRUE(p().state.workChanged);
    // The canvas cells take the colour too; the painting stays as it was.
    const Pixels after = snapshot(p());
    for (int y = kBoxY; y < kBoxY + 40; ++y) {
        for (int x = kBoxX; x < kBoxX + 64; ++x) ASSERT_EQ(at(after, x, y), at(before_, x, y));
    }
}

class LineFillCancelled : public LineFillTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LineFillCancelled, PaintsNothingAndLeavesTheWorkUnchanged) {
    prepare(GetParam(), 12);
    pointAt(5, 5);
    runLineFill();
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_EQ(differences(snapshot(p()), before_), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, LineFillCancelled,
                         ::testing::Values("<Esc>", "<Enter>", "<PgDn>", "<Home>", "\"8\"",
                                           "<Ctrl+Right>", "<Space>"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Key" + nameFromText(info.param);
                         });

}  // namespace
}  // namespace qd::test
