// A whole painting session: move the box, paint on the canvas in two colours, drag, fill a line,
// undo, and back to Select Area Mode: the painting shows exactly those pixels and no overlay.
#include <gtest/gtest.h>

#include <string>

#include "scenario_support.h"
#include "screen/image_block.h"

namespace qd {
namespace {

using scenario::bare;
using scenario::kLeaveOpening;
using scenario::sameScreen;
using scenario::ScenarioRun;

TEST(Painting, ASessionChangesExactlyThePaintedPixels) {
    TempFolder dir{"scenario"};
    const std::string toArea =
        " <Ctrl+Left> <Ctrl+Left> <Ctrl+Left> <Ctrl+Left> <Down> <Down> <Down> <Down> <Down>";
    ScenarioRun before(std::string(kLeaveOpening) + toArea, dir.path());
    ASSERT_EQ(before.program.state.boxX, 448);
    ASSERT_EQ(before.program.state.boxY, 5);
    const Screen original = bare(before.program);

    const std::string session =
        " <Enter>"
        " <Space>"                         // white at column 31, row 15 of the area
        " <Right> <Space>"                 // white at column 32
        " <Ctrl+S> <Up> <Esc>"             // grey (7) from the palette
        " <Down> <Down> <Space>"           // grey at column 32, row 17
        " <Ctrl+D> <Right> <Right> <Esc>"  // drag: columns 32, 33, 34 of row 17
        " <Backspace>"                     // undo the last Space: column 32, row 17 as it was
        " <Ctrl+F> <Down>"                 // line fill from there downwards
        " <Ctrl+A>"                        // back to Select Area Mode
        " <Ctrl+E>";                       // exhibit: the bare painting on view
    ScenarioRun run(std::string(kLeaveOpening) + toArea + session, dir.path());
    const Program& p = run.program;
    EXPECT_EQ(p.state.topMode, TopMode::SelectArea);
    EXPECT_EQ(p.state.paintColor, 7);
    EXPECT_TRUE(p.state.workChanged);

    Screen expected = original;
    const int bx = 448, by = 5;
    expected.setPixel(bx + 31, by + 15, 15);
    expected.setPixel(bx + 32, by + 15, 15);
    expected.setPixel(bx + 33, by + 17, 7);
    expected.setPixel(bx + 34, by + 17, 7);
    const int start = original.readPixel(bx + 32, by + 17);
    for (int j = 17; j < 40 && original.readPixel(bx + 32, by + j) == start; ++j)
        expected.setPixel(bx + 32, by + j, 7);

    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(p.screen.readPixel(x, y), expected.readPixel(x, y)) << x << "," << y;
            changed += expected.readPixel(x, y) != original.readPixel(x, y);
        }
    EXPECT_GE(changed, 4);
}

TEST(Painting, KeysTypedAheadOfTheFillAreDroppedAndEscClosesThePanelAtOnce) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kLeaveOpening, dir.path());
    // Esc waiting when the fill starts: no cell is painted and Select Area Mode resumes.
    ScenarioRun escaped(std::string(kLeaveOpening) + " [<Enter> <Esc>]", dir.path());
    EXPECT_EQ(escaped.program.state.topMode, TopMode::SelectArea);
    EXPECT_TRUE(escaped.program.state.canvasBuildAborted);
    EXPECT_TRUE(sameScreen(escaped.program.screen, before.program.screen));
    // Other keys typed during the fill paint nothing: Paint Mode starts with an empty buffer.
    ScenarioRun typed(std::string(kLeaveOpening) + " [<Enter> <Space> <Space> <Ctrl+A>]",
                      dir.path());
    EXPECT_EQ(typed.program.state.topMode, TopMode::Paint);
    EXPECT_FALSE(typed.program.state.workChanged);
    ScenarioRun back(std::string(kLeaveOpening) + " [<Enter> <Space> <Space>] <Ctrl+A>",
                     dir.path());
    EXPECT_TRUE(sameScreen(bare(back.program), bare(before.program)));
}

}  // namespace
}  // namespace qd
