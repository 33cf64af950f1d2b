// The one Program object: everything the program keeps for the whole run.
#pragma once

#include <filesystem>
#include <iostream>

#include "modes/mode_state.h"
#include "platform/platform.h"
#include "screen/image_buffers.h"
#include "screen/keyboard.h"
#include "screen/music.h"
#include "screen/screen.h"

namespace qd {

struct Program {
    Program(Platform& platform, std::filesystem::path directory, std::ostream& out = std::cout,
            std::ostream& errors = std::cerr)
        : platform(platform),
          screen(platform.display()),
          music(platform.tones()),
          keyboard(platform.keys(), screen, music),
          directory(std::move(directory)),
          out(out),
          errors(errors) {
        platform.display().attach(screen);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& platform;
    Screen screen;
    MusicPlayer music;
    Keyboard keyboard;
    ImageBuffers buffers;
    ModeState state;
    // The program's current directory: paintings and resource images are read and written here.
    std::filesystem::path directory;
    // The terminal the program was started from (the video message goes there too).
    std::ostream& out;
    // Where messages about unusable files go.
    std::ostream& errors;
};

// Runs the program from start-up; it ends only by throwing ProgramExit.
[[noreturn]] void runProgram(Program& p);

}  // namespace qd
