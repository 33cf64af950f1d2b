// The command line: the window by default, or the headless harness run from a key script.
#pragma once

#include <string>
#include <vector>

namespace qd {

struct CommandLine {
    enum class Action { Window, Headless, Help, Version, Usage };
    Action action = Action::Window;
    std::string keys;  // script file, or "-" for standard input
    std::string png;
    std::string wav;
    std::string error;  // what is wrong, for Usage
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();
std::string versionText();

}  // namespace qd
