// A new painting: the canvas colour chooser with its preview around the box, and the canvas.
#include "files/new_painting.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "modes/paint_mode.h"
#include "program/message_box.h"
#include "program/screen_save.h"
#include "tests/file_dialog_test_support.h"
#include "tests/support/failing_file_ops.h"

namespace qd::test {
namespace {

// Checks the complete screen and stops at the first differing pixel, so leftovers of the chooser's
// box are caught as well.
bool allOneColour(const Program& p, int colour) {
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            if (p.screen.readPixel(x, y) != colour) return false;
    return true;
}

class NewTest : public FileDialogTest {
protected:
    // The painting gets a name so that the tests can tell a cleared name, after a new canvas, from
    // one kept after a cancel.
    void beginWith(const std::string& script, bool changed = false) {
        begin(script);
        p().state.fileName = "mine";
        p().state.workChanged = changed;
    }
};

struct CanvasCase {
    friend void PrintTo(const CanvasCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    std::string keys;
    int colour;
};

class CanvasColours : public NewTest, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(CanvasColours, EnterFillsTheWholeScreenWithTheChosenColour) {
    beginWith(GetParam().keys + "<Enter>");
    ASSERT_TRUE(runs(newPainting));
    EXPECT_TRUE(allOneColour(p(), GetParam().colour));
    const ModeState& s = p().state;
    // A new canvas has no name yet and counts as unsaved work from the start, even when nothing
    // has been drawn on it.
    EXPECT_EQ(s.fileName, "");
    EXPECT_TRUE(s.workChanged);
    EXPECT_FALSE(s.operationCancelled);
    // screenSave holds the new canvas.
    paintPattern(p());
    // The pattern drawn beforehand wipes the canvas off the screen, so the single colour can only
    // come from the capture.
    putScreenSaveBack(p());
    EXPECT_TRUE(allOneColour(p(), GetParam().colour));
}

// The chooser starts on Blue, colour 1, and each Down adds one: 13 steps reach Yellow, 14. Black
// comes next, so 14 steps give colour 0 and 15 give White, 15. The list stops at both ends, so 17
// steps still give White and Up on Blue stays there.
INSTANTIATE_TEST_SUITE_P(
    Choices, CanvasColours,
    ::testing::Values(CanvasCase{"BlueAtOnce", "", 1},
                      CanvasCase{"Red", test::repeated("<Down>", 3), 4},
                      CanvasCase{"DownFromDarkGrayToBrightBlue", test::repeated("<Down>", 8), 9},
                      CanvasCase{"UpFromBrightBlueToDarkGray",
                                 test::repeated("<Down>", 8) + "<Up> ", 8},
                      CanvasCase{"Yellow", test::repeated("<Down>", 13), 14},
                      CanvasCase{"Black", test::repeated("<Down>", 14), 0},
                      CanvasCase{"White", test::repeated("<Down>", 15), 15},
                      CanvasCase{"DownFromWhiteDoesNothing", test::repeated("<Down>", 17), 15},
                      CanvasCase{"UpFromBlueDoesNothing", "<Up> <Up> ", 1},
                      CanvasCase{"UpFromWhiteIsBlack", test::repeated("<Down>", 15) + "<Up> ", 0},
                      CanvasCase{"OtherKeysIgnored", "<Left> \"x\" <Space> <Down> ", 2}),
    [](const ::testing::TestParamInfo<CanvasCase>& info) { return std::string(info.param.name); });

// The names the chooser lists, one row each from row 7: choices 1..8 on the left from column 9,
// choices 9..16 on the right 33 columns further on, each line 55 cells wide.
const std::pair<std::string_view, std::string_view> kNames[] = {
    {"Blue", "Brt. Blue"}, {"Green", "Brt. Green"},     {"Lt. Blue", "Brt. Lt. Blue"},
    {"Red", "Pink"},       {"Magenta", "Brt. Magenta"}, {"Brown", "Yellow"},
    {"Gray", "Black"},     {"Dk. Gray", "White"},
};

// Builds the unhighlighted text of one chooser row. Rows 7 to 14 map to entries 0 to 7 and no
// other row may be passed. Row 10 gives Red at cell 0 and Pink at cell 33, which are screen
// columns 9 and 42.
std::string nameLine(int r) {
    const auto& [left, right] = kNames[r - 7];
    std::string line(55, ' ');
    line.replace(0, left.size(), left);
    line.replace(33, right.size(), right);
    return line;
}

TEST_F(NewTest, TheChooserListsTheColoursInsideTheBoxWithThePreviewAroundIt) {
    // Three steps from Blue on row 7 lead to Red on row 10. The script has no Enter, so the
    // chooser stays open for the checks.
    beginWith(test::repeated("<Down>", 3));
    ASSERT_FALSE(runs(newPainting));
    EXPECT_TRUE(rowShows(5, 9, "Select canvas color for new painting. . .")) << row(5);
    EXPECT_TRUE(rowShows(16, 9, "Press <ESC> to return to previous work.")) << row(16);
    // Red, on row 10, carries the bar; every other line is as written.
    for (int r = 7; r <= 14; ++r)
        EXPECT_EQ(rowShows(r, 9, nameLine(r)), r != 10) << r << ": " << row(r);
    // The screen around the box shows red.
    for (const auto& [x, y] :
         {std::pair{0, 0}, {639, 0}, {0, 199}, {639, 199}, {20, 100}, {620, 60}})
        EXPECT_EQ(p().screen.readPixel(x, y), 4) << x << "," << y;
}

TEST_F(NewTest, TheBarMovesToTheRightColumnAfterTheEighthColour) {
    // Eight steps lead past Dk. Gray on row 14 to the ninth choice, at the top of the right
    // column. Comparing 32 cells covers columns 9 to 40 and leaves out column 41, which the bar
    // touches.
    beginWith(test::repeated("<Down>", 8));
    ASSERT_FALSE(runs(newPainting));
    // The bar starts one pixel left of the name, in the last pixel column of the cell before it.
    for (int r = 7; r <= 14; ++r) EXPECT_TRUE(rowShows(r, 9, nameLine(r).substr(0, 32))) << row(r);
    EXPECT_FALSE(rowShows(7, 42, "Brt. Blue"));
    EXPECT_EQ(p().screen.readPixel(0, 0), 9);
}

// This step goes from colour 15 to colour 0. A white surround swallows the frame, so the chooser
// has to be drawn afresh and not just have its bar moved; the second run checks the frame, the
// names and the bar.
TEST_F(NewTest, UpFromWhiteDrawsTheChooserAgainOnBlack) {
    beginWith(test::repeated("<Down>", 15));
    ASSERT_FALSE(runs(newPainting));
    EXPECT_EQ(p().screen.readPixel(0, 0), 15);  // white runs into the frame
    beginWith(test::repeated("<Down>", 15) + "<Up>");
    ASSERT_FALSE(runs(newPainting));
    EXPECT_EQ(p().screen.readPixel(0, 0), 0);
    EXPECT_EQ(p().screen.readPixel(639, 199), 0);
    // On black the frame is whole again.
    EXPECT_TRUE(rowShows(3, 5, boxLine(BoxLine::Top)));
    EXPECT_TRUE(rowShows(18, 5, boxLine(BoxLine::Bottom)));
    EXPECT_TRUE(rowShows(14, 9, nameLine(14))) << row(14);  // White is no longer highlighted
    EXPECT_FALSE(rowShows(13, 9, nameLine(13)));            // Black is
}

TEST_F(NewTest, EscGivesThePreviousPaintingBackExactly) {
    beginWith(test::repeated("<Down>", 5) + "<Esc>");
    ASSERT_TRUE(runs(newPainting));
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_EQ(p().state.fileName, "mine");
    EXPECT_FALSE(p().state.workChanged);
    // Here the flag stays set after the function returns, which tells the caller that no new
    // canvas was made.
    EXPECT_TRUE(p().state.operationCancelled);
}

TEST_F(NewTest, WithUnsavedWorkTheSaveQuestionComesFirstAndEscThereEndsNew) {
    beginWith("<Esc>", true);
    ASSERT_TRUE(runs(newPainting));
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_TRUE(p().state.workChanged);
    // In Select Area Mode the cancel is taken back at once.
    EXPECT_FALSE(p().state.operationCancelled);
}

TEST_F(NewTest, NoAtTheSaveQuestionGoesOnToTheChooser) {
    // After the refusal, one Down and Enter choose Green, colour 2. The empty folder shows that
    // declining wrote no file.
    beginWith("\"n\" <Down> <Enter>", true);
    ASSERT_TRUE(runs(newPainting));
    EXPECT_TRUE(allOneColour(p(), 2));
    EXPECT_TRUE(support::folderNames(dir_).empty());
}

TEST_F(NewTest, AFailedSaveAtTheQuestionKeepsThePainting) {
    FailingFileOps ops(FileStep::Write, 1, ENOSPC);
    // The Enter is left over on purpose. If the failed save still led to the chooser, it would
    // accept Blue at once and the painting would be gone.
    beginWith("\"y\" <Space> <Enter>", true);
    p().useFileOps(ops);
    ASSERT_TRUE(runs(newPainting));
    EXPECT_TRUE(ops.failed());
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_TRUE(p().state.workChanged);
    EXPECT_EQ(p().state.fileName, "mine");
}

TEST_F(NewTest, FromPaintModeACancelGoesBackToPaintModeAndANewCanvasEndsIt) {
    // The Esc cancels the chooser, and Paint Mode then waits for another key, so the run returns
    // false with the former screen.
    beginWith("<chr 183> <Esc>");
    ASSERT_TRUE(openCanvas(400, 100));
    const Pixels before = snapshot(p());
    EXPECT_FALSE(runs(paintMode));
    EXPECT_TRUE(snapshot(p()) == before) << differences(snapshot(p()), before);
    // Two steps choose colour 3. This time Paint Mode itself returns, and the flags that concern
    // the old canvas must be down.
    beginWith("<chr 183> <Down> <Down> <Enter>");
    ASSERT_TRUE(openCanvas(400, 100));
    EXPECT_TRUE(runs(paintMode));
    EXPECT_TRUE(allOneColour(p(), 3));
    EXPECT_FALSE(p().state.canvasHidden);
    EXPECT_FALSE(p().state.noCanvasRedraw);
}

}  // namespace
}  // namespace qd::test
