#include "app/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/paintings_folder.h"
#include "app/run_until_end.h"
#include "help/opening.h"
#include "modes/main_loop.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/stop_signals.h"
#include "platform/headless/wav_writer.h"
#include "platform/recovery_folder.h"
#include "platform/replace_file.h"
#include "platform/sdl/sdl_platform.h"
#include "program/program.h"
#include "resources/draw_icon.h"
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

// Reads the stream to its end; "" or the reason it could not.
std::string readAll(std::istream& in, std::string& text) {
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    return in.bad() ? "reading failed" : "";
}

// The script file's text; "" or the reason it could not be read. A pipe is read like a file (a
// script may come from another program), a folder is not.
std::string readScriptFile(const std::string& file, std::string& text) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        problem = "it is a folder";
    } else {
        if (S_ISREG(info.st_mode)) text.reserve(static_cast<std::size_t>(info.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = std::strerror(errno);
            if (n <= 0) break;
            text.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return problem;
}

// The title before the program has read its first command: the painting it starts on.
std::string firstTitle(const StartPainting* start) {
    return start ? windowTitle(start->name, start->unsaved) : windowTitle("", false);
}

// The store of the recovery copies: the folder of --recovery-dir; in the window without it the
// user's state folder; for a headless run without it none. Nothing, after a line on errors,
// when the folder given is the one of the paintings: nothing is written there for recovery.
std::optional<std::unique_ptr<RecoveryStore>> recoveryStoreFor(const std::string& recoveryDir,
                                                               bool window,
                                                               const fs::path& folder) {
    fs::path copies = recoveryDir;
    if (copies.empty()) {
        if (!window) return std::make_unique<NoRecoveryStore>();
        const std::optional<UserFolders> user = userFolders();
        if (!user) {
            std::cerr << "quilla-dotwork: no home folder is known, so unsaved work is not kept "
                         "for recovery; give --recovery-dir DIR\n";
            return std::make_unique<NoRecoveryStore>();
        }
        copies = defaultRecoveryFolder(user->home, std::getenv("XDG_STATE_HOME"));
    }
    std::error_code ec;
    if (fs::equivalent(copies, folder, ec)) {
        std::cerr << "quilla-dotwork: --recovery-dir " << recoveryDir
                  << " is the folder of the paintings; give a folder of its own\n";
        return std::nullopt;
    }
    return std::make_unique<RecoveryFolder>(copies, folder);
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
    // A painting opens in its own folder, as if it had been loaded there.
    if (isPaintingFile(commandLine.open)) {
        const fs::path folder = fs::path(commandLine.open).parent_path();
        return folder.empty() ? currentDirectory() : folder;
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

int runOn(Platform& platform, const fs::path& folder, RecoveryStore& recovery,
          const StartPainting* start) {
    removeLeftovers(folder);
    platform.display().setTitle(firstTitle(start));
    auto program = std::make_unique<Program>(platform, folder);
    program->useRecoveryStore(recovery);
    return runUntilEnd(*program, start);
}

int runWindow(const fs::path& folder, const std::string& recoveryDir, const StartPainting* start) {
    const auto recovery = recoveryStoreFor(recoveryDir, true, folder);
    if (!recovery) return 2;
    SdlPlatform platform;
    const std::vector<std::uint8_t> icon = art::drawIcon(kWindowIconSize);
    platform.display().setIcon(kWindowIconSize, kWindowIconSize, icon.data());
    return runOn(platform, folder, **recovery, start);
}

int runHeadless(const CommandLine& commandLine, std::istream& standardInput, const fs::path& folder,
                const StartPainting* start) {
    Script script;
    {
        std::string text;
        const std::string problem = commandLine.keys == "-"
                                        ? readAll(standardInput, text)
                                        : readScriptFile(commandLine.keys, text);
        if (!problem.empty()) {
            std::cerr << "quilla-dotwork: cannot read the key script " << commandLine.keys << ": "
                      << problem << "\n";
            return 2;
        }
        try {
            script = parseScript(text);
        } catch (const ScriptError& error) {
            std::cerr << "quilla-dotwork: " << commandLine.keys << ": " << error.what() << "\n";
            return 2;
        }
    }
    const auto recovery = recoveryStoreFor(commandLine.recoveryDir, false, folder);
    if (!recovery) return 2;
    // From here on a stop signal ends the run at the program's next request for keys, and never
    // while a file is being written; the files of the end are then not written at all.
    StopSignals stops;
    removeLeftovers(folder);
    // The machine and the program are large, so they live on the heap, not on the stack.
    auto platform = std::make_unique<HeadlessPlatform>(std::move(script));
    platform->stopOn(stops);
    platform->recordSound(!commandLine.wav.empty());
    int status = 0;
    {
        platform->setTitle(firstTitle(start));
        auto program = std::make_unique<Program>(*platform, folder);
        program->useRecoveryStore(**recovery);
        status = runUntilEnd(*program, start);
        if (platform->stoppedBy() != 0) return status;
        // The screen is written as the run left it.
        std::string error;
        if (!commandLine.png.empty() && !platform->writeScreenshot(commandLine.png, error)) {
            std::cerr << "quilla-dotwork: " << error << "\n";
            if (status == 0) status = 3;
        }
    }
    if (!commandLine.wav.empty()) {
        std::string error = platform->soundTooLong() ? wavTooLong(commandLine.wav) : "";
        if (!error.empty() || !writeWav(commandLine.wav, platform->tonesPlayed(), error)) {
            std::cerr << "quilla-dotwork: " << error << "\n";
            if (status == 0) status = 3;
        }
    }
    // A signal that came while the files were written ends the run as it would have before.
    if (const int signal = stops.take()) return 128 + signal;
    return status;
}

}  // namespace qd
