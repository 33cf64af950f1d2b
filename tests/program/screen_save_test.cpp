// The whole-screen capture and the rule by which a chain of prompts holds one capture.
#include "program/screen_save.h"

#include <gtest/gtest.h>

#include "tests/program/program_test_support.h"

namespace qd::test {
namespace {

class ScreenSaveTest : public ::testing::Test {
protected:
    ScreenSaveTest() {
        (void)p.screen.setGraphicsMode();
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x) p.screen.plot(x, y, (x + 2 * y) % 16);
    }
    bool showsPainting() const {
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x)
                if (p.screen.readPixel(x, y) != (x + 2 * y) % 16) return false;
        return true;
    }
    // A prompt's box over the painting.
    void drawBox(int colour) {
        for (int y = 40; y < 80; ++y)
            for (int x = 0; x < 640; ++x) p.screen.plot(x, y, colour);
    }
    ToolkitProgram h;
    Program& p = h.program;
};

TEST_F(ScreenSaveTest, TheFirstPromptHoldsACaptureThatTheNextOneKeeps) {
    holdScreenSave(p);
    EXPECT_TRUE(p.state.screenSaveHeld);
    drawBox(3);
    holdScreenSave(p);  // a second prompt of the chain: the screen now shows the first box
    drawBox(9);
    EXPECT_TRUE(p.state.screenSaveHeld);
    releaseScreenSave(p);
    EXPECT_FALSE(p.state.screenSaveHeld);
    EXPECT_TRUE(showsPainting());
}

TEST_F(ScreenSaveTest, AfterTheReleaseTheNextPromptCapturesAfresh) {
    holdScreenSave(p);
    releaseScreenSave(p);
    drawBox(5);  // now part of the painting
    holdScreenSave(p);
    drawBox(7);
    releaseScreenSave(p);
    for (int x = 0; x < 640; x += 61) EXPECT_EQ(p.screen.readPixel(x, 60), 5) << x;
    EXPECT_EQ(p.screen.readPixel(3, 100), (3 + 200) % 16);
}

TEST_F(ScreenSaveTest, CaptureAndPutBackCoverTheWholeScreen) {
    captureScreenSave(p);
    EXPECT_EQ(p.buffers.screenSave.width(), 640);
    EXPECT_EQ(p.buffers.screenSave.height(), 200);
    EXPECT_FALSE(p.state.screenSaveHeld);
    drawBox(1);
    p.screen.plot(0, 0, 1);
    p.screen.plot(639, 199, 1);
    putScreenSaveBack(p);
    EXPECT_TRUE(showsPainting());
}

}  // namespace
}  // namespace qd::test
