// The Paint Mode loop and its commands, driven by key scripts on an open Exploded Canvas.

#include "modes/paint_mode.h"

#include <fstream>

#include "platform/cp437.h"
#include "tests/modes/modes_test_support.h"
#include "tests/support/program_end.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

// Runs Paint Mode until it returns (true) or the script is used up while it waits (false).
bool runPaintMode(Program& p) {
    // The helper answers true when the script ran out during a wait, so the result is turned round
    // to make true mean that Paint Mode returned by itself.
    return !support::runUntilReturnOrEnd([&] { paintMode(p); });
}

// One side of the screen: the area, and the cell under the cursor's start position.
struct Side {
    int boxX, boxY;
    // Follows from the start position: on the left (150 - 25) / 4 gives column 31 and (88 - 25) /
    // 4 gives row 15; on the right, where the cells begin at x 368, (507 - 368) / 4 gives 34.
    int startI, startJ;
    int startX;
};

const Side kLeft{400, 100, 31, 15, 150};
const Side kRight{100, 20, 34, 15, 507};

class PaintModeTest : public ModesTest {
protected:
    // Builds a new Program with the whole script, then opens the canvas. State a test wants to
    // plant must be set after this call, since start replaces the Program.
    void open(const std::string& script, const Side& side = kLeft) {
        start(script);
        side_ = side;
        ASSERT_TRUE(openCanvas(side.boxX, side.boxY));
    }

    // The canvas view with cell (i, j) and its painting pixel in a colour.
    Pixels withPainted(Pixels pixels, int i, int j, int colour) const {
        // canvasX is read from the live state, so the canvas must have been placed before. On the
        // left side cell (31, 15) covers x 149 to 152 and y 85 to 88, and its painting pixel is
        // (431, 115). The pixels come in by value, so results can be fed back in to add further
        // cells.
        const ModeState& s = program_->state;
        for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 4; ++dx) {
                pixels[(25 + 4 * j + dy) * Screen::kWidth + s.canvasX + 4 * i + dx] =
                    static_cast<std::uint8_t>(colour);
            }
        }
        pixels[(s.boxY + j) * Screen::kWidth + s.boxX + i] = static_cast<std::uint8_t>(colour);
        return pixels;
    }

    // Ends a run that stopped while Paint Mode waited: the cursor is taken off for comparing.
    Pixels withoutCursor() {
        // Slot k holds the picture in colour (k + 1) % 16, so the slot for a colour is (colour +
        // 15) % 16: white, 15, is in slot 14 and black, 0, in slot 15. Use this only where the run
        // stopped with the cursor on the screen; the check fails otherwise.
        EXPECT_TRUE(showsCursorPicture(p(), p().state.cursorX, p().state.cursorY,
                                       (p().state.paintColor + 15) % 16));
        hideCursor(p());
        return snapshot(p());
    }

    Side side_;
};

class PaintOnBothSides : public PaintModeTest, public ::testing::WithParamInterface<Side> {};

TEST_P(PaintOnBothSides, SpacePaintsTheCellAndThePaintingPixel) {
    open("<Space>", GetParam());
    EXPECT_FALSE(runPaintMode(p()));
    const ModeState& s = p().state;
    const Side& side = GetParam();
    EXPECT_EQ(s.topMode, TopMode::Paint);
    EXPECT_TRUE(s.workChanged);
    // The undo record keeps the cursor position, not the cell, so that Undo can put the cursor
    // back as well as the colour.
    EXPECT_EQ(s.undoX, side.startX);
    EXPECT_EQ(s.undoY, 88);
    EXPECT_EQ(s.undoColor, at(painting_, side.boxX + side.startI, side.boxY + side.startJ));
    EXPECT_EQ(differences(withoutCursor(), withPainted(canvasView_, side.startI, side.startJ, 15)),
              "");
}

TEST_P(PaintOnBothSides, UndoRestoresBothAndMovesTheCursorBack) {
    // The three moves take the cursor from the start to 8 pixels right and 4 down, so its return
    // shows that Undo used the recorded position and not the current one.
    open("<Space> <Right> <Right> <Down> <Backspace>", GetParam());
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_EQ(p().state.cursorX, GetParam().startX);
    EXPECT_EQ(p().state.cursorY, 88);
    // Undo does not take the mark of unsaved work back, although the picture is the same as
    // before.
    EXPECT_TRUE(p().state.workChanged);
    EXPECT_EQ(differences(withoutCursor(), canvasView_), "");
}

TEST_P(PaintOnBothSides, NewAreaClosesTheCanvasAndKeepsThePaintedPixel) {
    open("<Space> <Right> <Ctrl+A>", GetParam());
    EXPECT_TRUE(runPaintMode(p()));
    // The comparison starts from the bare painting and not from the canvas view: panel, banner and
    // cursor must all be gone, and only the one painted pixel may remain.
    Pixels expected = painting_;
    const Side& side = GetParam();
    expected[(side.boxY + side.startJ) * Screen::kWidth + side.boxX + side.startI] = 15;
    EXPECT_EQ(differences(snapshot(p()), expected), "");
}

INSTANTIATE_TEST_SUITE_P(Sides, PaintOnBothSides, ::testing::Values(kLeft, kRight),
                         [](const ::testing::TestParamInfo<Side>& info) {
                             return "Box" + nameOfPoint(info.param.boxX, info.param.boxY);
                         });

TEST_F(PaintModeTest, UndoTwiceGivesTheSamePictureAsOnce) {
    open("<Space> <Backspace> <Backspace>");
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_EQ(differences(withoutCursor(), canvasView_), "");
}

TEST_F(PaintModeTest, UndoTakesBackOnlyTheLastPaint) {
    // White first, then black on the same cell; Undo gives back the white.
    open("<Space> <Ctrl+S> <Right> <Esc> <Space> <Backspace>");
    EXPECT_FALSE(runPaintMode(p()));
    // One step right from colour 15 wraps round to 0, so the second Space paints black over the
    // white cell and its record replaces the first one.
    EXPECT_EQ(p().state.paintColor, 0);
    EXPECT_EQ(differences(withoutCursor(), withPainted(canvasView_, 31, 15, 15)), "");
}

struct StaleRecord {
    int undoX, undoY, undoColor;
};

class UndoWithoutPaint : public PaintModeTest, public ::testing::WithParamInterface<StaleRecord> {};

TEST_P(UndoWithoutPaint, ChangesNothing) {
    open("<Right> <Backspace>");
    // The record is planted between opening the canvas and running the loop, as if it had been
    // left from before.
    ModeState& s = p().state;
    s.undoX = GetParam().undoX;
    s.undoY = GetParam().undoY;
    s.undoColor = GetParam().undoColor;
    EXPECT_FALSE(runPaintMode(p()));
    // Only the Right arrow moved the cursor, from 150 to 154. The record at (150, 88) lies on this
    // very canvas, so a check of the position alone would accept it and paint cell (31, 15) in
    // colour 3.
    EXPECT_EQ(s.cursorX, 154);
    EXPECT_EQ(s.cursorY, 88);
    EXPECT_FALSE(s.workChanged);
    EXPECT_EQ(differences(withoutCursor(), canvasView_), "");
}

// The start values, a position on the other side, and one on this canvas from an earlier visit.
INSTANTIATE_TEST_SUITE_P(Records, UndoWithoutPaint,
                         ::testing::Values(StaleRecord{0, 0, 0}, StaleRecord{507, 88, 3},
                                           StaleRecord{150, 88, 3}),
                         [](const ::testing::TestParamInfo<StaleRecord>& info) {
                             return "Record" + nameOfPoint(info.param.undoX, info.param.undoY) +
                                    "Colour" + std::to_string(info.param.undoColor);
                         });

TEST_F(PaintModeTest, UndoIsForgottenWhenPaintModeIsEnteredAgain) {
    // Both runs draw on one script: the first takes Space and Ctrl+A, the second is left with the
    // Backspace.
    open("<Space> <Ctrl+A> <Backspace>");
    EXPECT_TRUE(runPaintMode(p()));
    ASSERT_TRUE(openCanvas(400, 100));
    // The first run set this flag by painting. It is cleared so that the check below speaks for
    // the second run alone.
    p().state.workChanged = false;
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_EQ(p().screen.readPixel(431, 115), 15);
    // Opening the canvas again took a new view that already contains the white pixel, so no
    // painted cell has to be added here.
    EXPECT_EQ(differences(withoutCursor(), canvasView_), "");
}

struct DragCase {
    const char* name;
    std::string script;
    std::vector<int> paintedColumns;  // cells of row 15 painted
    int endX;
};

class DragMode : public PaintModeTest, public ::testing::WithParamInterface<DragCase> {};

// Entering Drag Mode paints the cell under the cursor at once, which is why column 31 is in each
// case, even when Esc follows directly.
TEST_P(DragMode, PaintsEveryPlaceTheCursorStopsAt) {
    open(GetParam().script);
    EXPECT_FALSE(runPaintMode(p()));
    const ModeState& s = p().state;
    EXPECT_TRUE(s.workChanged);
    EXPECT_EQ(s.cursorX, GetParam().endX);
    EXPECT_EQ(s.bannerMode, BannerMode::Paint);
    EXPECT_EQ(s.undoX, 0);  // no entry in the undo record
    Pixels expected = canvasView_;
    for (int i : GetParam().paintedColumns) expected = withPainted(expected, i, 15, 15);
    EXPECT_EQ(differences(withoutCursor(), expected), "");
}

// Ctrl+Right moves 16 pixels, which is four cells: from x 150 to 166, or column 31 to 35, with 32
// to 34 left alone. Of the two arrows typed together only the first counts, so the cursor ends at
// 154 and not at 158.
INSTANTIATE_TEST_SUITE_P(
    Scripts, DragMode,
    ::testing::Values(
        DragCase{"EscAtOnce", "<Ctrl+D> <Esc>", {31}, 150},
        DragCase{"TwoSteps", "<Ctrl+D> <Right> <Right> <Esc>", {31, 32, 33}, 158},
        DragCase{"OtherKeysStayPut", "<Ctrl+D> \"x\" <Esc>", {31}, 150},
        DragCase{"FastMovePaintsOnlyWhereItEnds", "<Ctrl+D> <Ctrl+Right> <Esc>", {31, 35}, 166},
        DragCase{"KeysTypedAheadAreDropped", "<Ctrl+D> [<Right> <Right>] <Esc>", {31, 32}, 154}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(PaintModeTest, DragModeShowsItsBannerWhileItRuns) {
    // Without an Esc the script ends inside Drag Mode, while its banner is still up.
    open("<Ctrl+D> <Right>");
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_TRUE(showsText(p(), 2, 6, "       MODE: DRAG <ESC>     "));
}

TEST_F(PaintModeTest, SelectColorChangesTheCursorAndLeavesTheScreenAsBefore) {
    open("<Ctrl+S> <Right> <Esc>");
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_EQ(p().state.paintColor, 0);
    EXPECT_EQ(p().state.bannerMode, BannerMode::Paint);
    // The view was taken with the Paint banner and without the palette, so this also proves that
    // both the banner and the pixels under the palette came back.
    EXPECT_EQ(differences(withoutCursor(), canvasView_), "");
}

TEST_F(PaintModeTest, SelectColorShowsItsBannerWhileThePaletteIsUp) {
    open("<Ctrl+S>");
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_TRUE(showsText(p(), 2, 6, "  MODE: SELECT COLOR <ESC>  "));
}

TEST_F(PaintModeTest, LineFillShowsItsBannerAndPutsThePaintBannerBack) {
    // The script ends while Line Fill waits for its direction: its banner is up.
    open("<Ctrl+F>");
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_TRUE(showsText(p(), 2, 6, kLineFillBanner));
    // Once the run is painted the Paint banner is back and covers the arrows.
    open("<Ctrl+F> <Right>");
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_TRUE(showsText(p(), 2, 6, kPaintBanner));
}

TEST_F(PaintModeTest, LineFillLeavesTheCursorWhereItWas) {
    // Neighbouring pixels of the painting differ, so the run is the start pixel alone.
    open("<Ctrl+F> <Right>");
    EXPECT_FALSE(runPaintMode(p()));
    // The arrow is used up as the direction of the fill. Had the loop taken it as a move, the
    // cursor would stand at 154.
    EXPECT_EQ(p().state.cursorX, 150);
    EXPECT_TRUE(p().state.workChanged);
    EXPECT_EQ(differences(withoutCursor(), withPainted(canvasView_, 31, 15, 15)), "");
}

struct DigitCase {
    char digit;
    int endX;  // the Right arrow after a warning digit only ends the warning
};

class NumLockDigits : public PaintModeTest, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(NumLockDigits, WarnOnlyForTheKeypadArrowDigits) {
    // The quotes make the script type the digit as a character. The arrow after it tells the two
    // outcomes apart: a warning swallows it and the cursor stays at 150, otherwise it moves on to
    // 154.
    open(std::string("\"") + GetParam().digit + "\" <Right>");
    EXPECT_FALSE(runPaintMode(p()));
    EXPECT_EQ(p().state.cursorX, GetParam().endX);
    EXPECT_EQ(p().state.cursorY, 88);
    Pixels expected = canvasView_;
    EXPECT_EQ(differences(withoutCursor(), expected), "");
}

TEST_P(NumLockDigits, TheWarningIsUpUntilAKey) {
    open(std::string("\"") + GetParam().digit + "\"");
    EXPECT_FALSE(runPaintMode(p()));
    // The end position doubles as the mark of a warning digit, so the table needs no extra field.
    const bool warned = GetParam().endX == 150;
    EXPECT_EQ(showsText(p(), 5, 1, cp437(" ║ <NUMLOCK> MUST BE ║")), warned);
}

// The digits from 1 to 9 except 5 share their keypad keys with the arrows and diagonal moves; 5
// and 0 have no move and must pass without a warning.
INSTANTIATE_TEST_SUITE_P(Digits, NumLockDigits,
                         ::testing::Values(DigitCase{'1', 150}, DigitCase{'2', 150},
                                           DigitCase{'3', 150}, DigitCase{'4', 150},
                                           DigitCase{'6', 150}, DigitCase{'7', 150},
                                           DigitCase{'8', 150}, DigitCase{'9', 150},
                                           DigitCase{'5', 154}, DigitCase{'0', 154}),
                         [](const ::testing::TestParamInfo<DigitCase>& info) {
                             return std::string("Digit") + info.param.digit;
                         });

struct DialogCase {
    const char* name;
    std::string script;
    bool paintingInFolder = false;  // so that Load has one to list
};

class DialogsFromPaintMode : public PaintModeTest,
                             public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogsFromPaintMode, BringThePanelBackWithThePaintBanner) {
    open(GetParam().script);
    // The folder is made anew by open, so the file can only be written after it, and it must be
    // there before the loop handles the Load key. Esc leaves the list, so its content does not
    // matter.
    if (GetParam().paintingInFolder) std::ofstream(dir_ / "SAVED.QD1") << "listed only";
    EXPECT_FALSE(runPaintMode(p()));
    const ModeState& s = p().state;
    // All these flags must be down again by the time the loop waits for its next key, whichever
    // way the dialog was left.
    EXPECT_FALSE(s.canvasHidden);
    EXPECT_FALSE(s.noCanvasRedraw);
    EXPECT_FALSE(s.operationCancelled);
    EXPECT_FALSE(s.saveRequested);
    EXPECT_FALSE(s.canvasRedrawOnly);
    // The arrows and the Space in the scripts belong to the dialogs. If one leaked into the loop,
    // the cursor would have moved or a cell would be painted in the comparison below.
    EXPECT_EQ(s.cursorX, 150);
    EXPECT_EQ(differences(withoutCursor(), canvasView_), "");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DialogsFromPaintMode,
    ::testing::Values(DialogCase{"Help", "<chr 185> <Up> <Enter> <Enter> <Space> <Esc> <Esc>"},
                      DialogCase{"NewCancelled", "<chr 183> <Esc>"},
                      DialogCase{"LoadCancelled", "<chr 182> <Esc>", true},
                      DialogCase{"Save", "<chr 181> \"abc\" <Enter>"},
                      DialogCase{"SaveAs", "<chr 184> \"abc\" <Enter>"},
                      DialogCase{"Exhibit", "<Ctrl+E> \"x\""},
                      DialogCase{"QuitDeclined", "<Ctrl+Q> \"n\""},
                      DialogCase{"QuitCancelled", "<Ctrl+Q> <Esc>"},
                      DialogCase{"MenuLeftAlone", "<chr 180> <Esc>"},
                      DialogCase{"KeyWithoutCommand", "\"z\" <F2>"}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

TEST_F(PaintModeTest, ExhibitShowsThePaintingWithoutAnyOverlay) {
    // No key follows Ctrl+E, so the run ends while the painting is on show. The cursor is not on
    // the screen then, and the snapshot is taken as it is.
    open("<Space> <Ctrl+E>");
    EXPECT_FALSE(runPaintMode(p()));
    Pixels expected = painting_;
    expected[(100 + 15) * Screen::kWidth + 400 + 31] = 15;
    EXPECT_EQ(differences(snapshot(p()), expected), "");
}

}  // namespace
}  // namespace qd::test
