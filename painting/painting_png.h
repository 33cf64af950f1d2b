// Paintings as PNG pictures and back. Export gives the painting's own 640 x 200 pixels with the
// tall pixel shape of the 4:3 screen written into the file, or a 4:3 picture of square pixels
// enlarged N times; import takes either size back, so that the two give the painting back byte
// for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "screen/image_block.h"

namespace qd {

constexpr int kLargestExportScale = 8;
// Each pixel of the screen is 2.4 times as tall as wide: 12 across for every 5 down.
constexpr PixelShape kScreenPixelShape{12, 5};

// The 640 x 200 colour numbers of a whole-screen block, and the block of such pixels.
std::vector<std::uint8_t> paintingPixels(const ImageBuffer& painting);
void paintingFromPixels(const std::vector<std::uint8_t>& pixels, ImageBuffer& painting);

// The picture an export writes. Scale 0: the painting's pixels as they are, with their shape.
// Scale N (1 to 8): 640N x 480N, each painting pixel N wide, and painting row y covering the rows
// from floor(2.4 N y) to floor(2.4 N (y + 1)) - 1.
struct ExportPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::optional<PixelShape> shape;
    PngPicture png() const {
        return {width, height, PngPicture::Pixels::EgaIndexed, pixels.data(), shape};
    }
};
ExportPicture exportPicture(const std::vector<std::uint8_t>& paintingPixels, int scale);

// Import takes 640 x 200 and the 4:3 export sizes.
bool importSizeAccepted(int width, int height);

// A picture turned back into painting pixels: an enlarged one is sampled at the centre of each
// painting pixel. Every pixel of the picture is checked for being one of the 16 EGA colours.
struct ImportedPixels {
    std::vector<std::uint8_t> pixels;  // 640 x 200 colour numbers
    long offColour = 0;                // pixels of the picture in other colours
    int firstX = -1, firstY = -1;      // the first of them, in the picture
    std::uint8_t firstRgb[3] = {0, 0, 0};
    long changed = 0;  // painting pixels that took their nearest EGA colour
};
// Without nearest, pixels of other colours are left 0 (the caller refuses the picture).
ImportedPixels importPixels(const RgbPicture& picture, bool nearest);
// The EGA colour nearest to a colour: least squared distance, the lower number on a tie.
int nearestEgaColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// What went wrong, and with which file.
struct FileProblem {
    std::filesystem::path file;
    std::string reason;
};

// Writes the painting file as a PNG picture; an empty reason when it was written.
FileProblem exportPainting(const std::filesystem::path& painting, const std::filesystem::path& png,
                           int scale);

struct ImportRequest {
    std::filesystem::path png;
    std::filesystem::path painting;
    bool nearest = false;  // take the nearest EGA colour for other colours
    bool force = false;    // replace an existing painting file
};
struct ImportOutcome {
    FileProblem problem;  // empty reason when the painting was written
    long changed = 0;     // with nearest: painting pixels that took their nearest EGA colour
};
ImportOutcome importPainting(const ImportRequest& request);
// The picture as a painting, by import's rules, into the buffer (the painting file is not
// written): why it is refused, or how many pixels took their nearest EGA colour.
ImportOutcome importPicture(const std::filesystem::path& png, bool nearest, ImageBuffer& painting);

}  // namespace qd
