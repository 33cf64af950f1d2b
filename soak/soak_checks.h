// What must hold after every soak session, whatever the keys were: the folder holds whole
// paintings and what was planted in it, nothing else; a screenshot is the 640 x 200 screen in the
// 16 colours; the program said nothing on its error stream (a sanitizer report among others).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "soak/scratch_folder.h"

namespace qd::soak {

struct FolderCheck {
    std::vector<std::string> problems;
    std::size_t paintingsWritten = 0;  // files that saves made or replaced
};

// Every entry is as planted, or a whole painting under a name a user can type (a save that
// replaced a planted file or made a new one); a planted folder stays empty, a link stays the link
// it was; nothing planted is gone and nothing else is there (a temporary file, say).
FolderCheck checkFolder(const std::filesystem::path& folder,
                        const std::vector<PlantedEntry>& planted);

struct ScreenshotCheck {
    std::string problem;  // empty when it is a screenshot as the harness writes one
    bool blank = false;   // every pixel black, as the screen is when the program has ended
};

// A 640 x 200 PNG of 8-bit palette indices whose palette is the 16 EGA colours, every pixel one
// of them.
ScreenshotCheck checkScreenshot(const std::filesystem::path& file);

// Empty when the program wrote nothing on its error stream, else what it wrote, in short.
std::string errorStreamProblem(const std::string& text);

}  // namespace qd::soak
