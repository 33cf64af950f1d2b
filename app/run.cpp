#include "app/run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/paintings_folder.h"
#include "modes/main_loop.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/wav_writer.h"
#include "platform/sdl/sdl_platform.h"
#include "program/program.h"
#include "resources/draw_icon.h"
#include "screen/fatal_error.h"
#include "screen/window_title.h"

namespace qd {

namespace {

namespace fs = std::filesystem;

// The window's icon is drawn at this size; the desktop scales it as it needs.
constexpr int kWindowIconSize = 64;

fs::path currentDirectory() {
    std::error_code ec;
    auto directory = fs::current_path(ec);
    return ec ? fs::path(".") : directory;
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

std::optional<fs::path> workingFolder(const CommandLine& commandLine, std::ostream& errors) {
    if (!commandLine.dir.empty()) {
        std::error_code ec;
        if (fs::is_directory(commandLine.dir, ec)) return fs::path(commandLine.dir);
        errors << "quilla-dotwork: " << commandLine.dir << ": "
               << (fs::exists(commandLine.dir, ec) ? "it is not a folder"
                                                   : "there is no such folder")
               << "\n";
        return {};
    }
    if (!commandLine.desktop) return currentDirectory();
    const std::optional<UserFolders> user = userFolders();
    if (!user) {
        errors << "quilla-dotwork: no home folder is known for the paintings folder; give --dir "
                  "DIR\n";
        return {};
    }
    const fs::path folder = paintingsFolder(user->home, user->config);
    std::string warning;
    const std::string problem = preparePaintingsFolder(folder, warning);
    if (!problem.empty()) {
        errors << "quilla-dotwork: " << folder.string() << ": " << problem << "\n";
        return {};
    }
    if (!warning.empty())
        errors << "quilla-dotwork: " << folder.string() << ": " << warning << "\n";
    return folder;
}

int runOn(Platform& platform, const fs::path& folder) {
    platform.display().setTitle(windowTitle("", false));
    Program program(platform, folder);
    return runUntilEnd(program);
}

int runWindow(const fs::path& folder) {
    SdlPlatform platform;
    const std::vector<std::uint8_t> icon = art::drawIcon(kWindowIconSize);
    platform.setIcon(kWindowIconSize, kWindowIconSize, icon.data());
    return runOn(platform, folder);
}

int runHeadless(const CommandLine& commandLine, std::istream& standardInput,
                const fs::path& folder) {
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
        platform.setTitle(windowTitle("", false));
        Program program(platform, folder);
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
