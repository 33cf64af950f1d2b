// Taking the running mode's overlay off for a dialog, through the modes' interface.
#include "program/mode_overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screen/fatal_error.h"
#include "tests/program/program_test_support.h"

namespace qd::test {
namespace {

// Writes down what a dialog asked of the modes.
class RecordingModes : public ModeOverlay {
public:
    explicit RecordingModes(std::string& calls) : calls_(calls) {}
    void hideMagicBox(Program&) override { calls_ += "hideMagicBox "; }
    void drawMagicBox(Program&) override { calls_ += "drawMagicBox "; }
    void hideExplodedCanvas(Program&) override { calls_ += "hideExplodedCanvas "; }
    void reshowExplodedCanvas(Program&) override { calls_ += "reshowExplodedCanvas "; }
    void exhibit(Program&) override { calls_ += "exhibit "; }
    void takeOverlayOffCopy(Program&, Screen&) override { calls_ += "takeOverlayOffCopy "; }

private:
    std::string& calls_;
};

struct OverlayCase {
    const char* name;
    TopMode topMode;
    bool boxAlreadyHidden, canvasHidden;
    const char* calls;
    bool canvasHiddenAfter;
};

class TakeOverlayOff : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(TakeOverlayOff, TakesOffWhatTheModeShowsOnlyOnce) {
    const OverlayCase& c = GetParam();
    ToolkitProgram h;
    Program& p = h.program;
    std::string calls;
    p.attachModeOverlay(std::make_unique<RecordingModes>(calls));
    p.state.topMode = c.topMode;
    p.state.boxAlreadyHidden = c.boxAlreadyHidden;
    p.state.canvasHidden = c.canvasHidden;
    takeOverlayOff(p);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(p.state.canvasHidden, c.canvasHiddenAfter);
    EXPECT_EQ(p.state.boxAlreadyHidden, c.boxAlreadyHidden);
    // A second call finds the overlay off already, except in Select Area Mode, where hiding the
    // box again puts back the same pixels.
    calls.clear();
    takeOverlayOff(p);
    if (c.topMode == TopMode::Paint) {
        EXPECT_EQ(calls, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TakeOverlayOff,
    ::testing::Values(
        OverlayCase{"BoxShown", TopMode::SelectArea, false, false, "hideMagicBox ", false},
        OverlayCase{"BoxAlreadyHidden", TopMode::SelectArea, true, false, "", false},
        OverlayCase{"PanelsShown", TopMode::Paint, false, false, "hideExplodedCanvas ", true},
        OverlayCase{"PanelsAlreadyHidden", TopMode::Paint, false, true, "", true}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.name); });

TEST(ModeOverlayTest, AskingBeforeTheModesAreAttachedIsAnError) {
    ToolkitProgram h;
    EXPECT_THROW(takeOverlayOff(h.program), FatalError);
}

}  // namespace
}  // namespace qd::test
