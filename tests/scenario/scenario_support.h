// Whole-program runs through the headless harness, in a directory of their own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "modes/main_loop.h"
#include "program/program.h"
#include "resources/builtin_resources.h"
#include "screen/fatal_error.h"
#include "screen/image_block.h"
#include "tests/support/headless_program.h"
#include "tests/support/program_end.h"
#include "tests/support/test_files.h"
#include "tests/temp_folder.h"

namespace qd::scenario {

using support::fileBytes;
using support::pngSize;

// Runs the whole program on a key script until it ends; the program stays for inspection.
struct ScenarioRun : support::HeadlessProgram {
    // With a start painting the program starts on it instead of the opening; simd is the kind of
    // vector instructions the screen's operations use.
    explicit ScenarioRun(const std::string& script, const std::filesystem::path& directory,
                         const StartPainting* start = nullptr, Simd simd = bestSimd())
        : HeadlessProgram(script, directory) {
        program.screen.setSimd(simd);
        status = support::runUntilReturnOrEnd([&] { runProgram(program, start); }).value_or(-1);
    }
    int status = -1;
};

// The painting as the screen shows it with the Magic Box taken off.
inline Screen bare(Program& p) {
    Screen copy = p.screen;
    put(copy, p.state.boxX, p.state.boxY, p.buffers.boxUnder, RasterOp::Copy);
    return copy;
}

inline bool sameScreen(const Screen& a, const Screen& b) {
    for (int y = 0; y < Screen::kHeight; ++y)
        if (!std::equal(a.planeRow(y), a.planeRow(y) + Screen::kWidth, b.planeRow(y))) return false;
    return true;
}

// The executable as a user starts it from a shell.
struct Result {
    int status = -1;
    std::string output;  // standard output, then the error stream
    std::string errors;  // the error stream alone
};

// Runs the program through the shell in the directory, with the text on its standard input;
// environment is put in front of the command ("HOME=... ").
inline Result runExecutable(const std::filesystem::path& dir, const std::string& args,
                            const std::string& input = "", const std::string& environment = "") {
    const auto inputFile = dir / "input.txt";
    const auto errorFile = dir / "errors.txt";
    std::ofstream(inputFile) << input;
    const std::string command = "cd '" + dir.string() + "' && " + environment + " '" +
                                QD_EXECUTABLE + "' " + args + " < '" + inputFile.string() +
                                "' 2> '" + errorFile.string() + "'";
    const support::CommandResult ran = support::runCommand(command);
    Result r{ran.status, ran.output, {}};
    r.errors = fileBytes(errorFile);
    r.output += r.errors;
    std::filesystem::remove(inputFile);
    std::filesystem::remove(errorFile);
    return r;
}

// The sample painting's bytes, as the program has it built in.
inline std::string sampleBytes() {
    const BuiltinFile eyes = builtinResource("EYES.QD1");
    return {reinterpret_cast<const char*>(eyes.bytes), eyes.size};
}

// How many lines a text holds.
inline int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Keys that leave the opening and its menu: the notice, F1 for the tune, F1 for the picture,
// and Esc for the menu that opens by itself.
inline const char* kLeaveOpening = "<Space> <F1> <F1> <Esc>";

// The Files Menu items from the Select Area Menu.
inline const std::string kSaveFile = " <F1> <Down> <Enter> <Down> <Down> <Enter>";
inline const std::string kNew = " <F1> <Down> <Enter> <Enter>";
inline const std::string kLoadFile = " <F1> <Down> <Enter> <Down> <Enter>";

}  // namespace qd::scenario
