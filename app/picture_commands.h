// The paintings and pictures named on the command line: --export and --import, paintings out to
// PNG pictures and back, --thumbnail, and the painting or picture the program starts on; all
// without a window. Each problem is one line on the error stream naming the file and the reason.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "help/opening.h"

namespace qd {

// Exit status 0 when every painting was written, 1 when one was not, 2 for a usage error.
int runExport(const CommandLine& commandLine, std::ostream& errors);
// With --nearest, says on out how many pixels took another colour.
int runImport(const CommandLine& commandLine, std::ostream& out, std::ostream& errors);

// The thumbnail of a painting for the desktop's file manager: status 0 when it was written, 1
// when the painting or the picture was refused.
int runThumbnail(const CommandLine& commandLine, std::ostream& errors);

// The painting as the 4:3 screen shows it, size pixels wide and three quarters of that high:
// red, green, blue and alpha of each pixel, each the mean of a few samples over its area.
struct Thumbnail {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
Thumbnail thumbnailPicture(const std::vector<std::uint8_t>& paintingPixels, int size);

// The painting file or picture to start on (commandLine.open), read before any window opens:
// a painting by Load's rules, a picture by import's, which then is a new unnamed painting.
// Nothing, after one line on errors, when it is refused.
std::optional<StartPainting> readStartPainting(const CommandLine& commandLine, std::ostream& out,
                                               std::ostream& errors);

}  // namespace qd
