// Tint and Help through whole-program runs: the tint kept or dropped, the help read from both
// modes, and the screen given back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/key_codes.h"
#include "scenario_support.h"
#include "tests/pixel_test_support.h"

namespace qd {
namespace {

using scenario::bare;
using scenario::kLeaveOpening;
using scenario::sameScreen;
using scenario::ScenarioRun;

std::string afterOpening(const std::string& keys) {
    return std::string(kLeaveOpening) + " " + keys;
}

bool anyPaintingFile(const std::filesystem::path& dir) {
    for (const std::string& name : support::folderNames(dir))
        if (std::filesystem::path(name).extension() == ".QD1") return true;
    return false;
}

TEST(TintScenario, XorWithColourFifteenKeptGivesTheColourNegative) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kLeaveOpening, dir.path());
    const Screen original = bare(before.program);
    // Ctrl+T, option 2 (Xor), colour 15 (down from 1), Esc, keep.
    ScenarioRun tinted(afterOpening("<Ctrl+T> \"+\" <Down> <Esc> \"Y\""), dir.path());
    const Screen result = bare(tinted.program);
    int wrong = 0;
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            if (result.readPixel(x, y) != 15 - original.readPixel(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(tinted.program.state.workChanged);
    // The Magic Box is back where it was, outline colours and all.
    EXPECT_EQ(tinted.program.screen.readPixel(576, 0), 13);
    EXPECT_EQ(tinted.program.screen.readPixel(639, 0), 12);
    EXPECT_EQ(tinted.program.screen.readPixel(576, 39), 5);
    // Keeping a tint writes no file.
    EXPECT_FALSE(anyPaintingFile(dir.path()));
}

TEST(TintScenario, DroppedTintGivesBackTheScreenPixelForPixel) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kLeaveOpening, dir.path());
    ScenarioRun dropped(afterOpening("<Ctrl+T> <Up> <Up> \"+\" <F1> <Space> <Esc> <Esc> \"n\""),
                        dir.path());
    EXPECT_TRUE(sameScreen(dropped.program.screen, before.program.screen));
    EXPECT_FALSE(dropped.program.state.workChanged);
}

TEST(TintScenario, AKeptTintIsWhatTheMagicBoxAndLaterOperationsWorkOn) {
    TempFolder dir{"scenario"};
    // Tint with Or 15 (all white), then move the box: the place it leaves shows white.
    ScenarioRun run(afterOpening("<Ctrl+T> <Down> <Esc> \"Y\" <Ctrl+Left> <Ctrl+Left>"),
                    dir.path());
    const Screen painting = bare(run.program);
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x) ASSERT_EQ(painting.readPixel(x, y), 15);
}

TEST(HelpScenario, ReadingAPageAndLeavingGivesThePaintingBackWithTheMagicBox) {
    TempFolder dir{"scenario"};
    ScenarioRun before(afterOpening("<Left> <Down>"), dir.path());
    // HELP, SELECT AREA MODE, TINTING page, any key, Esc twice.
    ScenarioRun helped(afterOpening("<Left> <Down> <chr 185> <Down> <Enter> <Down> <Down> <Down> "
                                    "<Down> <Enter> <Space> <Esc> <Esc>"),
                       dir.path());
    EXPECT_TRUE(sameScreen(helped.program.screen, before.program.screen));
    EXPECT_FALSE(helped.program.state.workChanged);
    EXPECT_EQ(helped.program.state.boxX, 575);
    EXPECT_EQ(helped.program.state.boxY, 1);
}

TEST(HelpScenario, FromPaintModeThePanelsAndThePaintBannerComeBack) {
    TempFolder dir{"scenario"};
    ScenarioRun before(afterOpening("<Enter> <Left>"), dir.path());
    ScenarioRun helped(afterOpening("<Enter> <Left> <chr 185> <Up> <Enter> <Down> <Enter> <Up> "
                                    "<Esc> <Esc>"),
                       dir.path());
    EXPECT_EQ(helped.program.state.topMode, TopMode::Paint);
    EXPECT_TRUE(sameScreen(helped.program.screen, before.program.screen));
    const ModeState& s = helped.program.state;
    EXPECT_EQ(test::textAt(helped.program.screen, 2, s.bannerColumn - 2, 28),
              "         MODE: PAINT        ");
}

TEST(HelpScenario, TheHelpFrameShowsInTheMiddleOfARun) {
    TempFolder dir{"scenario"};
    ScenarioRun run(afterOpening("<chr 185> <Up>"), dir.path());
    EXPECT_EQ(test::textAt(run.program.screen, 12, 7, 12), "  PAINT MODE");
    EXPECT_EQ(test::textAt(run.program.screen, 3, 34, 12), "....HELP....");
}

}  // namespace
}  // namespace qd
