/*
 * Builds the Program around a Platform and refuses access to the painting modes until they are
 * attached.
 */
#include "program/program.h"

#include <cstdio>
#include <utility>

#include "screen/fatal_error.h"

namespace qd {

Program::Program(Platform& platform, std::filesystem::path directory)
    : Program(platform, std::move(directory), Messages(stdout), Messages(stderr)) {}

// Members are built in the order the header declares them, so screen and music must stay ahead of
// keyboard, which is given both.
Program::Program(Platform& platform, std::filesystem::path directory, Messages out, Messages errors)
    : platform(platform),
      screen(platform.display()),
      music(platform.tones()),
      keyboard(platform.keys(), screen, music),
      directory(std::move(directory)),
      out(out),
      errors(errors) {
    platform.display().attach(screen);
}

Program::~Program() = default;

ModeOverlay& Program::modeOverlay() {
    if (!modeOverlay_)
        throw FatalError("a dialog asked for the painting modes before they were attached");
    return *modeOverlay_;
}

void Program::attachModeOverlay(std::unique_ptr<ModeOverlay> overlay) {
    // An overlay attached earlier is destroyed here.
    modeOverlay_ = std::move(overlay);
}

}  // namespace qd
