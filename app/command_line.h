// The command line: the window by default, the headless harness run from a key script, or the
// export and import of paintings as PNG pictures.
#pragma once

#include <string>
#include <vector>

namespace qd {

struct CommandLine {
    enum class Action { Window, Headless, Export, Import, Help, Version, Usage };
    Action action = Action::Window;
    std::string keys;  // script file, or "-" for standard input
    std::string png;
    std::string wav;
    // The folder the program works in: --dir, or the user's paintings folder with --desktop.
    std::string dir;
    bool desktop = false;
    // Where the recovery copies of unsaved work are kept (--recovery-dir); "" for the default:
    // the user's state folder in the window, nowhere for a headless run.
    std::string recoveryDir;
    // Export: the painting files, and either one picture or a folder for all of them.
    std::vector<std::string> paintings;
    std::string picture;
    std::string outDir;
    int scale = 0;  // 0: the painting's own 640 x 200 pixels
    // Import: the picture (in picture) becomes the painting file (paintings[0]).
    bool nearest = false;
    bool force = false;
    std::string error;  // what is wrong, for Usage
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();
std::string versionText();

}  // namespace qd
