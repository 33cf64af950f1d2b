// Select Area Mode through whole-program runs: the Magic Box, its moves and the operations on the
// whole painting.
#include <gtest/gtest.h>

#include <string>

#include "resources/builtin_resources.h"
#include "scenario_support.h"
#include "screen/block_file.h"
#include "screen/image_block.h"
#include "tests/pixel_test_support.h"

namespace qd {
namespace {

using scenario::bare;
using scenario::kLeaveOpening;
using scenario::sameScreen;
using scenario::ScenarioRun;

TEST(SelectArea, TheMagicBoxOutlineHasItsColours) {
    TempFolder dir{"scenario"};
    // The screen is read after the last key of the script, with the opening and its menu already
    // gone and the box at its starting place.
    ScenarioRun run(kLeaveOpening, dir.path());
    const Screen& s = run.program.screen;
    // The box is 64 by 40 pixels, so at x = 576 its right column is 639, the last one of the
    // 640-pixel screen.
    const int x = 576, y = 0;
    struct Run {
        int x1, y1, x2, y2, colour;
    };
    // Both ends of each run are included, and the twelve runs meet without overlapping. The
    // corners therefore belong to one run each: top left to 13, top right to 12, bottom left to 5,
    // bottom right to 7.
    const Run sides[] = {
        {x, y, x + 32, y, 13},
        {x + 33, y, x + 63, y, 12},
        {x, y + 1, x, y + 9, 1},
        {x, y + 10, x, y + 19, 2},
        {x, y + 20, x, y + 29, 3},
        {x, y + 30, x, y + 38, 4},
        {x, y + 39, x + 30, y + 39, 5},
        {x + 31, y + 39, x + 62, y + 39, 6},
        {x + 63, y + 1, x + 63, y + 9, 11},
        {x + 63, y + 10, x + 63, y + 19, 10},
        {x + 63, y + 20, x + 63, y + 29, 9},
        {x + 63, y + 30, x + 63, y + 39, 7},
    };
    for (const Run& r : sides)
        for (int py = r.y1; py <= r.y2; ++py)
            for (int px = r.x1; px <= r.x2; ++px)
                EXPECT_EQ(s.readPixel(px, py), r.colour) << px << "," << py;
    // The inside is the painting.
    Screen painting = bare(run.program);
    // The frame is one pixel wide, so the 62 by 38 pixels within it must match the painting that
    // bare() gets by putting boxUnder back.
    for (int py = y + 1; py < y + 39; ++py)
        for (int px = x + 1; px < x + 63; ++px)
            ASSERT_EQ(s.readPixel(px, py), painting.readPixel(px, py));
}

TEST(SelectArea, MovesAreClampedAtEveryEdge) {
    // Every case starts at (576,0). An arrow moves the box by 1, Ctrl with a sideways arrow by 32,
    // and plus or minus by 10 lines. The box stays wholly on the 640 by 200 screen, so x ends at
    // 576 and y at 160. A step that would pass an edge stops on it: 155 + 10 gives 160, not 165.
    const struct {
        std::string keys;
        int boxX, boxY;
    } cases[] = {
        {"<Right> <Ctrl+Right> <Up> <ext 72>", 576, 0},
        {"<Left> <Down>", 575, 1},
        {test::repeated("<Left>", 16) + "<Ctrl+Right>", 576, 0},            // 560 + 32
        {test::repeated("<Ctrl+Left>", 17) + "<Ctrl+Left>", 0, 0},          // 576 - 18 * 32 < 0
        {test::repeated("<Ctrl+Left>", 17) + "<Right> <Ctrl+Left>", 1, 0},  // 32 + 1 - 32
        {test::repeated("\"+\"", 15) + test::repeated("<Down>", 5) + "\"+\"", 576,
         160},                                                 // 155 + 10
        {"<Down> <Down> <Down> <Down> <Down> \"-\"", 576, 0},  // 5 - 10
        {test::repeated("\"+\"", 20), 576, 160},
        {"\"9\" <chr 49> <F2> <Esc> \"a\"", 576, 0},  // keys without a meaning here
    };
    for (const auto& c : cases) {
        TempFolder dir{"scenario"};
        // Each case gets a new program and a new folder, so no position carries over from the case
        // before.
        ScenarioRun run(std::string(kLeaveOpening) + " " + c.keys, dir.path());
        EXPECT_EQ(run.program.state.boxX, c.boxX) << c.keys;
        EXPECT_EQ(run.program.state.boxY, c.boxY) << c.keys;
        // Moving the box isn't a change to the painting, even where the move is cut short at an
        // edge.
        EXPECT_FALSE(run.program.state.workChanged) << c.keys;
    }
}

TEST(SelectArea, CutThenPasteRestoresTheAreaAndPasteElsewhereCopiesIt) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kLeaveOpening, dir.path());
    const Screen original = bare(before.program);

    // Each run replays the whole script from the start, so the runs differ only in the keys added
    // after kLeaveOpening.
    ScenarioRun cut(std::string(kLeaveOpening) + " <Ctrl+C>", dir.path());
    EXPECT_TRUE(cut.program.state.workChanged);
    Screen cutScreen = bare(cut.program);
    Screen expected = original;
    // The expected screen takes the program's own cutFill, so this checks where the fill lands and
    // that nothing around it changes, not what the fill looks like.
    put(expected, 576, 0, cut.program.buffers.cutFill, RasterOp::Copy);
    EXPECT_TRUE(sameScreen(cutScreen, expected));

    ScenarioRun pasted(std::string(kLeaveOpening) + " <Ctrl+C> <Ctrl+P>", dir.path());
    EXPECT_TRUE(sameScreen(bare(pasted.program), original));
    // The flag stays set although the pixels are back as they were: it records that an edit took
    // place, not that the painting differs.
    EXPECT_TRUE(pasted.program.state.workChanged);

    // Cut at (576,0), paste at (544,10) and (512,20): a regular pattern.
    ScenarioRun pattern(std::string(kLeaveOpening) +
                            " <Ctrl+C> <Ctrl+Left> \"+\" <Ctrl+P> <Ctrl+Left> \"+\" <Ctrl+P>",
                        dir.path());
    // Only the last paste is checked. It covers x 512 to 575 and y 20 to 59, partly over the one
    // at (544,10), and lies on top, so all of it can be read. It also shows that the piece cut
    // survives both an earlier paste and the moves between.
    const Screen result = bare(pattern.program);
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(result.readPixel(512 + i, 20 + j), original.readPixel(576 + i, j))
                << i << "," << j;
        }
}

TEST(SelectArea, PasteBeforeAnyCutPutsThePieceOfTheOpeningPicture) {
    TempFolder dir{"scenario"};
    ScenarioRun pasted(std::string(kLeaveOpening) + " <Ctrl+P>", dir.path());
    // The piece at (220,65) of the opening picture as it was first shown.
    Screen opening = pasted.program.screen;
    ImageBuffer picture("screenSave", 64004);
    const BuiltinFile c6 = builtinResource("C6.QD");
    // An ASSERT, because the put below needs a picture that was really read.
    ASSERT_EQ(readBlockBytes(c6.bytes, c6.size, picture).status, BlockFileStatus::Ok);
    // The copied screen only serves as a surface to draw on. The expected pixels come from the
    // built-in file, independent of the buffer that the program pastes from.
    put(opening, 0, 0, picture, RasterOp::Copy);
    const Screen result = bare(pasted.program);
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(result.readPixel(576 + i, j), opening.readPixel(220 + i, 65 + j))
                << i << "," << j;
        }
}

TEST(SelectArea, ReverseTurnsEveryColourIntoItsOppositeAndTwiceRestores) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kLeaveOpening, dir.path());
    const Screen original = bare(before.program);
    ScenarioRun once(std::string(kLeaveOpening) + " <Ctrl+R>", dir.path());
    const Screen reversed = bare(once.program);
    // With colours 0 to 15, the opposite is 15 minus the colour: 0 becomes 15 and 5 becomes 10. No
    // colour is its own opposite, so a pixel left untouched fails here.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(reversed.readPixel(x, y), 15 - original.readPixel(x, y));
    EXPECT_TRUE(once.program.state.workChanged);
    // screenSave holds the reversed painting, without the box.
    Screen saved = original;
    // The buffer is drawn over the unreversed painting, so any part it didn't cover would keep its
    // old colours and fail the comparison.
    put(saved, 0, 0, once.program.buffers.screenSave, RasterOp::Copy);
    EXPECT_TRUE(sameScreen(saved, reversed));

    ScenarioRun twice(std::string(kLeaveOpening) + " <Ctrl+R> <Ctrl+R>", dir.path());
    EXPECT_TRUE(sameScreen(bare(twice.program), original));
    // Reversing twice gives the same pixels but still counts as a change.
    EXPECT_TRUE(twice.program.state.workChanged);
}

TEST(SelectArea, ExhibitShowsThePaintingWithoutTheBoxUntilAKey) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kLeaveOpening, dir.path());
    // The run ends while the exhibit waits for its key.
    ScenarioRun showing(std::string(kLeaveOpening) + " <Ctrl+E>", dir.path());
    // The showing screen is compared as it stands, without bare(), because the box must already be
    // off it.
    EXPECT_TRUE(sameScreen(showing.program.screen, bare(before.program)));
    // The key that ends it is dropped, and the box comes back where it was.
    ScenarioRun after(std::string(kLeaveOpening) + " <Ctrl+E> <Left>", dir.path());
    // Both screens are compared with the box on them. Had the Left key been acted on, the box
    // would be at 575.
    EXPECT_TRUE(sameScreen(after.program.screen, before.program.screen));
    EXPECT_EQ(after.program.state.boxX, 576);
}

TEST(SelectArea, NumLockDigitsShowTheWarningAndLeaveTheScreenAsItWas) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kLeaveOpening, dir.path());
    // These four digits share their keys with the arrows on the numeric keypad.
    for (const char* digit : {"<KP2>", "<KP4>", "<KP6>", "<KP8>"}) {
        ScenarioRun warning(std::string(kLeaveOpening) + " " + digit, dir.path());
        const Screen& s = warning.program.screen;
        // The box's frame at row 3, the blank cell left of the frame, the black band below it.
        EXPECT_EQ(s.readPixel(8 + 2, 16 + 2), 15) << digit;  // the top-left corner's line
        for (int x = 0; x < 8; ++x) EXPECT_EQ(s.readPixel(x, 40), 0) << digit;
        // The band is checked for 171 pixels across and five lines down, y 63 to 67.
        for (int y = 63; y < 68; ++y)
            for (int x = 0; x <= 170; ++x) ASSERT_EQ(s.readPixel(x, y), 0) << digit;
        // Any key takes it off; the box has not moved.
        ScenarioRun gone(std::string(kLeaveOpening) + " " + digit + " <Right>", dir.path());
        // Comparing whole screens shows that the warning puts back all it covered, the Magic Box
        // included.
        EXPECT_TRUE(sameScreen(gone.program.screen, before.program.screen)) << digit;
        EXPECT_EQ(gone.program.state.boxX, 576) << digit;
    }
    // 1, 3, 5, 7, 9 and 0 do nothing here.
    ScenarioRun other(std::string(kLeaveOpening) + " <KP1> <KP3> <KP5> <KP7> <KP9> <KP0>",
                      dir.path());
    EXPECT_TRUE(sameScreen(other.program.screen, before.program.screen));
}

TEST(SelectArea, TheFirstVisitOpensTheMenuByItselfOnce) {
    TempFolder dir{"scenario"};
    ScenarioRun run(kLeaveOpening, dir.path());
    // The flag means that the menu has had its one automatic opening. The final Esc in
    // kLeaveOpening closes that menu, and scripts without it would have their next key go to the
    // menu instead.
    EXPECT_TRUE(run.program.state.selectMenuShown);
    EXPECT_EQ(run.program.state.topMode, TopMode::SelectArea);
}

}  // namespace
}  // namespace qd
