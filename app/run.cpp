#include "app/run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "modes/main_loop.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/png_writer.h"
#include "platform/headless/wav_writer.h"
#include "platform/sdl/sdl_platform.h"
#include "program/program.h"
#include "screen/fatal_error.h"

namespace qd {

namespace {

std::filesystem::path currentDirectory() {
    std::error_code ec;
    auto directory = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : directory;
}

// The program ends only by throwing; a programming error ends it with a message.
int runUntilEnd(Program& program) {
    try {
        runProgram(program);
    } catch (const ProgramExit& exit) {
        return exit.status;
    } catch (const FatalError& error) {
        std::cerr << "quilla-dotwork: " << error.what() << "\n";
        return 3;
    }
}

}  // namespace

int runOn(Platform& platform) {
    Program program(platform, currentDirectory());
    return runUntilEnd(program);
}

int runWindow() {
    SdlPlatform platform;
    return runOn(platform);
}

int runHeadless(const CommandLine& commandLine, std::istream& standardInput) {
    std::string text;
    if (commandLine.keys == "-") {
        std::ostringstream all;
        all << standardInput.rdbuf();
        text = all.str();
    } else {
        std::ifstream in(commandLine.keys, std::ios::binary);
        if (!in) {
            std::cerr << "quilla-dotwork: cannot read the key script " << commandLine.keys << "\n";
            return 2;
        }
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    std::vector<ScriptStep> script;
    try {
        script = parseScript(text);
    } catch (const ScriptError& error) {
        std::cerr << "quilla-dotwork: " << commandLine.keys << ": " << error.what() << "\n";
        return 2;
    }
    HeadlessPlatform platform(std::move(script));
    int status = 0;
    {
        Program program(platform, currentDirectory());
        status = runUntilEnd(program);
        // The screen is written as the run left it.
        std::string error;
        if (!commandLine.png.empty() && !platform.writeScreenshot(commandLine.png, error)) {
            std::cerr << "quilla-dotwork: " << error << "\n";
            if (status == 0) status = 3;
        }
    }
    std::string error;
    if (!commandLine.wav.empty() && !writeWav(commandLine.wav, platform.samples(), error)) {
        std::cerr << "quilla-dotwork: " << error << "\n";
        if (status == 0) status = 3;
    }
    return status;
}

}  // namespace qd
