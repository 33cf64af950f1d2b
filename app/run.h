// Running a Program on a platform until it ends.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/command_line.h"

namespace qd {

class Platform;
struct StartPainting;
class RecoveryStore;

// The folder a run works in: the folder of the painting to open, the current one, --dir, or the
// user's paintings folder for --desktop (made when missing). Nothing, after a line on errors,
// when it cannot be used.
std::optional<std::filesystem::path> workingFolder(const CommandLine& commandLine,
                                                   std::ostream& errors);

// Runs the program in the folder and returns its exit status; with a start painting it starts on
// that painting instead of the opening (after the offer of any recovery copy left there).
int runOn(Platform& platform, const std::filesystem::path& folder, RecoveryStore& recovery,
          const StartPainting* start = nullptr);
// The recovery copies go to the recoveryDir folder, or by default to the user's state folder.
int runWindow(const std::filesystem::path& folder, const std::string& recoveryDir,
              const StartPainting* start);
int runHeadless(const CommandLine& commandLine, std::istream& standardInput,
                const std::filesystem::path& folder, const StartPainting* start);

}  // namespace qd
