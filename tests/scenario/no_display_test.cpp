// The window program on a machine without a display: the video message, and the reason on the
// error stream.
#include <gtest/gtest.h>

#include "scenario_support.h"

namespace qd {
namespace {

using scenario::Result;
using scenario::runExecutable;

TEST(NoDisplay, TheWindowProgramShowsTheVideoMessageAndSaysWhyOnItsErrorStream) {
    TempFolder dir{"scenario"};
    // No display of any kind: an empty runtime folder holds no display socket either.
    const std::string environment =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
        dir.path().string() + "' timeout 60";
    const Result r = runExecutable(dir.path(), "--dir .", "", environment);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string shown = r.output.substr(0, r.output.size() - r.errors.size());
    EXPECT_EQ(
        shown.rfind("Quilla-Dotwork is not supported by your Video system. The program requires\n",
                    0),
        0u)
        << shown;
    EXPECT_EQ(r.errors,
              "no window: no display (DISPLAY and WAYLAND_DISPLAY are not set); SDL could only "
              "draw into memory with its offscreen video driver\n");
}

}  // namespace
}  // namespace qd
