// The command line: the window by default, the headless harness run from a key script, the
// export and import of paintings as PNG pictures, or a thumbnail of a painting for the desktop.
#pragma once

#include <string>
#include <vector>

namespace qd {

struct CommandLine {
    enum class Action { Window, Headless, Export, Import, Thumbnail, Help, Version, Usage };
    Action action = Action::Window;
    std::string keys;  // script file, or "-" for standard input
    std::string png;
    std::string wav;
    // The folder the program works in: --dir, or the user's paintings folder with --desktop.
    std::string dir;
    bool desktop = false;
    // A painting (NAME.QD1) or a picture (.png) the window or a headless run starts on instead of
    // the opening; "" for none.
    std::string open;
    // Where the recovery copies of unsaved work are kept (--recovery-dir); "" for the default:
    // the user's state folder in the window, nowhere for a headless run.
    std::string recoveryDir;
    // Export: the painting files, and either one picture or a folder for all of them.
    std::vector<std::string> paintings;
    std::string picture;
    std::string outDir;
    int scale = 0;  // 0: the painting's own 640 x 200 pixels
    // Import: the picture (in picture) becomes the painting file (paintings[0]). A picture to
    // open takes the nearest EGA colours with nearest too.
    bool nearest = false;
    bool force = false;
    // Thumbnail: the painting (paintings[0]) as a picture (picture) whose larger side is size.
    int size = 0;
    std::string error;  // what is wrong, for Usage
};

// Which painting names the program can load back: why the file name's painting name breaks the
// name entry's rules ("" when it keeps them); the extension .QD1 may be in any letter case.
std::string paintingNameProblem(const std::string& file);
// The painting's name in a painting file's name: "Sky" for "pictures/Sky.qd1".
std::string paintingNameOf(const std::string& file);
bool isPaintingFile(const std::string& file);
bool isPictureFile(const std::string& file);

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();
std::string versionText();

}  // namespace qd
