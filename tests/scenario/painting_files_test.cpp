// Whole sessions with the painting files, from the menus: paint a pixel, save under a typed name,
// start a new painting on red, load the first painting back from the list and quit; and a save on
// the way out that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/cp437.h"
#include "scenario_support.h"
#include "tests/file_dialog_test_support.h"

namespace qd {
namespace {

using scenario::bare;
using scenario::kLeaveOpening;
using scenario::kLoadFile;
using scenario::kNew;
using scenario::kSaveFile;
using scenario::ScenarioRun;

TEST(PaintingFiles, SaveNewOnRedLoadTheFirstPaintingBackAndQuit) {
    TempFolder dir{"scenario"};
    ScenarioRun opening(kLeaveOpening, dir.path());
    test::Pixels painted = test::snapshot(bare(opening.program));
    // The Magic Box starts at (576, 0); the cursor's first cell shows pixel (31, 15) of it.
    painted[15 * Screen::kWidth + 576 + 31] = 15;

    const std::string toRed = std::string(kLeaveOpening) + " <Enter> <Space> <Ctrl+A>" + kSaveFile +
                              " \"PIC\" <Enter>" + kNew + " <Down> <Down> <Down> <Enter>";
    ScenarioRun red(toRed, dir.path());
    const test::Pixels redPixels = test::snapshot(bare(red.program));
    EXPECT_EQ(std::count(redPixels.begin(), redPixels.end(), 4), 640 * 200);
    EXPECT_TRUE(red.program.state.workChanged);
    EXPECT_EQ(red.program.state.fileName, "");

    // Load it back, declining to save the red canvas.
    const std::string loaded = toRed + kLoadFile + " \"n\" <Enter>";
    ScenarioRun run(loaded, dir.path());
    const std::filesystem::path saved = dir.path() / "PIC.QD1";
    ASSERT_EQ(std::filesystem::file_size(saved), 64011u);
    // The file holds the painted pixel and none of the boxes.
    const test::Pixels picture = test::pictureOfFile(saved);
    EXPECT_TRUE(picture == painted) << test::differences(picture, painted);
    // The loaded painting is on the screen under the Magic Box.
    EXPECT_TRUE(test::snapshot(bare(run.program)) == painted);
    EXPECT_EQ(run.program.state.fileName, "PIC");
    EXPECT_FALSE(run.program.state.workChanged);
    // Nothing but the painting was written into the folder.
    EXPECT_EQ(support::folderNames(dir.path()), std::set<std::string>{"PIC.QD1"});

    // Quit with Y: nothing is unsaved, so the exit note follows and the program ends.
    ScenarioRun quit(loaded + " <Ctrl+Q> \"y\" <Space> <Space> \"x\"", dir.path());
    EXPECT_EQ(quit.status, 0);
    EXPECT_FALSE(quit.platform.scriptUsedUp());
}

// The window's title names the painting and marks unsaved changes, as the mode reads its next key.
TEST(PaintingFiles, TheWindowTitleFollowsTheNameAndTheUnsavedChanges) {
    TempFolder dir{"scenario"};
    struct Case {
        std::string keys;
        std::string title;
    };
    const std::string painted = std::string(kLeaveOpening) + " <Enter> <Space>";
    const std::string saved = painted + " <Ctrl+A>" + kSaveFile + " \"PIC\" <Enter>";
    const Case cases[] = {
        {kLeaveOpening, "Quilla-Dotwork"},
        {painted, "Quilla-Dotwork *"},
        {saved, "Quilla-Dotwork - PIC"},
        {saved + " <Enter> <Space>", "Quilla-Dotwork - PIC *"},
        {saved + kNew + " <Enter>", "Quilla-Dotwork *"},
    };
    for (const Case& c : cases) {
        ScenarioRun run(c.keys, dir.path());
        EXPECT_EQ(run.platform.title(), c.title) << c.keys;
    }
}

// A save that another screen follows (the exit note, the list of Load, the colours of New) takes
// the mark off the title as the file is written.
TEST(PaintingFiles, TheWindowTitleDropsItsMarkAsTheFileIsWritten) {
    TempFolder dir{"scenario"};
    const std::string painted = std::string(kLeaveOpening) + " <Enter> <Space> <Ctrl+A>";
    const std::string named = " \"y\" \"PIC\" <Enter>";
    const struct {
        std::string keys;
        const char* shows;  // what is on the screen when the title is looked at
    } cases[] = {
        {painted + " <Ctrl+Q> \"y\"" + named, "the exit note"},
        {painted + kLoadFile + named, "the list of paintings"},
        {painted + kNew + named, "the canvas colours"},
    };
    for (const auto& c : cases) {
        ScenarioRun run(c.keys, dir.path());
        EXPECT_FALSE(run.program.state.workChanged) << c.shows;
        EXPECT_EQ(run.platform.title(),
                  std::string("Quilla-Dotwork - ") + run.program.state.fileName)
            << c.shows;
    }
}

struct WayOutCase {
    const char* name;
    std::string mode;  // keys after the painting that lead to the mode the user quits from
    TopMode topMode;
};

class SaveOnTheWayOut : public ::testing::TestWithParam<WayOutCase> {};

TEST_P(SaveOnTheWayOut, ThatCannotBeWrittenKeepsTheProgramRunningInTheMode) {
    TempFolder dir{"scenario"};
    // A folder that is not there refuses every write; the resource images are the built-in ones.
    const std::filesystem::path gone = dir.path() / "gone";
    const std::string start =
        std::string(kLeaveOpening) + " <Enter> <Space> <Ctrl+A> " + GetParam().mode;
    ScenarioRun before(start, gone);
    const std::string leave = start + " <Ctrl+Q> \"y\" \"y\" \"PIC\" <Enter>";
    ScenarioRun notice(leave, gone);
    EXPECT_TRUE(test::showsText(notice.program, 7, 6,
                                cp437("║  Cannot write PIC.QD1: No such file or directory.")));
    ScenarioRun after(leave + " <Space>", gone);
    EXPECT_EQ(after.status, 0);
    EXPECT_TRUE(after.platform.scriptUsedUp());  // the script ran out, the program did not end
    const ModeState& s = after.program.state;
    EXPECT_EQ(s.topMode, GetParam().topMode);
    EXPECT_TRUE(s.workChanged);
    EXPECT_FALSE(s.exitInProgress);
    EXPECT_FALSE(s.operationCancelled);
    EXPECT_FALSE(s.screenSaveHeld);
    EXPECT_TRUE(scenario::sameScreen(after.program.screen, before.program.screen));
    EXPECT_FALSE(std::filesystem::exists(gone));
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveOnTheWayOut,
                         ::testing::Values(WayOutCase{"SelectArea", "", TopMode::SelectArea},
                                           WayOutCase{"Paint", "<Enter>", TopMode::Paint}),
                         [](const ::testing::TestParamInfo<WayOutCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qd
