// Running a Program on a platform until it ends.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "app/command_line.h"

namespace qd {

class Platform;
struct StartPainting;

// The folder a run works in: the folder of the painting to open, the current one, --dir, or the
// user's paintings folder for --desktop (made when missing). Nothing, after a line on errors,
// when it cannot be used.
std::optional<std::filesystem::path> workingFolder(const CommandLine& commandLine,
                                                   std::ostream& errors);

// Runs the program in the folder and returns its exit status; with a start painting it starts on
// that painting instead of the opening.
int runOn(Platform& platform, const std::filesystem::path& folder,
          const StartPainting* start = nullptr);
int runWindow(const std::filesystem::path& folder, const StartPainting* start);
int runHeadless(const CommandLine& commandLine, std::istream& standardInput,
                const std::filesystem::path& folder, const StartPainting* start);

}  // namespace qd
