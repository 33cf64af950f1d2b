/*
 * Turns painting files into PNG pictures and PNG pictures into painting files. Export reads the
 * block, spreads it into one colour number per pixel, enlarges that if asked and writes the PNG;
 * import reads the PNG, checks its colours, samples it down to 640 x 200 and packs the block
 * again. The public functions exportPainting, importPicture and importPainting wrap the WithMemory
 * functions at the end, which do the work, and turn a failed allocation into an ordinary refusal.
 * A FileProblem with an empty reason means success throughout, and its file says which side,
 * painting or PNG, was at fault.
 */
#include "painting/painting_png.h"

#include <array>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "painting/painting_file.h"
#include "platform/ega_palette.h"
#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = Screen::kWidth;
constexpr int kHeight = Screen::kHeight;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// The largest picture import takes, 8-bit red, green, blue and alpha without any compression,
// is about 79 MB with its chunks: a file larger than that is no picture of a painting.
constexpr std::uintmax_t kLargestImportFile =
    static_cast<std::uintmax_t>(kWidth * kLargestExportScale) * 480 * kLargestExportScale * 4 +
    480 * kLargestExportScale + (1 << 20);

const char* const kNoMemory = "there is not enough memory for it";

// Declared here because the public functions call them before their definitions at the end of the
// file.
FileProblem exportWithMemory(const fs::path& painting, const fs::path& png, int scale);
ImportOutcome importPictureWithMemory(const fs::path& png, bool nearest, ImageBuffer& painting);
ImportOutcome importWithMemory(const ImportRequest& request);

// The block layout is the screen's own: a screen that shows nothing turns one into the other.
struct Canvas {
    // The display has to stay above the screen: members are built in the order of their
    // declaration, and the screen is built from the display.
    OffscreenDisplay display;
    Screen screen{display};
};

// The first row of the enlarged picture that painting row y covers: floor(2.4 N y).
int firstRowOf(int y, int scale) {
    // Multiplying before dividing keeps the fraction until the end. At scale 1 the rows 0 to 5
    // start at 0, 2, 4, 7, 9 and 12, so painting rows become 2 or 3 picture rows tall, and row 200
    // gives 480, the end of the picture.
    return 12 * scale * y / 5;
}

// The row at the centre of painting row y: floor(2.4 N (y + 0.5)).
int centreRowOf(int y, int scale) {
    // The result lies inside the rows that export fills for y: at scale 1, row 2 covers 4 to 6 and
    // is sampled at 30 / 5 = 6, row 199 covers 477 to 479 and is sampled at 478. That is what
    // makes export followed by import give back the same pixels.
    return 6 * scale * (2 * y + 1) / 5;
}

// The top byte stays 0, which importPixels relies on for a key that no colour can have.
std::uint32_t packed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

// Colour number of an exact EGA colour, or -1.
int egaColourOf(std::uint32_t rgb) {
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = kEgaPalette[static_cast<std::size_t>(i)];
        if (packed(c.r, c.g, c.b) == rgb) return i;
    }
    return -1;
}

std::string pixelsText(long n) {
    return std::to_string(n) + (n == 1 ? " pixel" : " pixels");
}

std::string hexColour(const std::uint8_t rgb[3]) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int i = 0; i < 3; ++i) {
        text += kDigits[rgb[i] >> 4];
        text += kDigits[rgb[i] & 15];
    }
    return text;
}

std::string sizeRefusal(int width, int height) {
    std::string sizes;
    for (int n = 1; n <= kLargestExportScale; ++n) {
        // Gives "640 x 480, 1280 x 960" and so on up to 5120 x 3840, the same sizes that
        // importSizeAccepted takes besides 640 x 200.
        sizes += (n == 1 ? "" : ", ") + std::to_string(640 * n) + " x " + std::to_string(480 * n);
    }
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; a painting is imported from 640 x 200 or from the 4:3 sizes of an export (" +
           sizes + ")";
}

std::string readRefusal(const PngReadResult& read) {
    using Status = PngReadResult::Status;
    switch (read.status) {
        case Status::Ok:
            return "";
        case Status::Missing:
            return "there is no such file";
        case Status::Unreadable:
            return "it cannot be read: " + read.detail;
        case Status::NotPng:
            return "not a PNG picture";
        case Status::Damaged:
            return "a damaged PNG picture (" + read.detail + ")";
        case Status::SizeRefused:
            return sizeRefusal(read.width, read.height);
    }
    return "";
}

}  // namespace

std::vector<std::uint8_t> paintingPixels(const ImageBuffer& painting) {
    auto canvas = std::make_unique<Canvas>();
    // The block is drawn on the hidden screen, whose rows then hold one byte for each pixel. It
    // has to be a whole-screen block.
    put(canvas->screen, 0, 0, painting, RasterOp::Copy);
    std::vector<std::uint8_t> pixels(kPixels);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = canvas->screen.planeRow(y);
        std::copy(row, row + kWidth, pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth);
    }
    return pixels;
}

void paintingFromPixels(const std::vector<std::uint8_t>& pixels, ImageBuffer& painting) {
    auto canvas = std::make_unique<Canvas>();
    for (int y = 0; y < kHeight; ++y) {
        std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * kWidth,
                  canvas->screen.planeRow(y));
    }
    // The buffer may arrive without memory, as the one in importWithMemory does.
    if (!painting.allocated()) painting.allocate();
    // The corners are inclusive, hence 639 and 199.
    capture(canvas->screen, 0, 0, kWidth - 1, kHeight - 1, painting);
}

ExportPicture exportPicture(const std::vector<std::uint8_t>& paintingPixels, int scale) {
    ExportPicture picture;
    // Scale 0 is the only case that sets a pixel shape; the enlarged pictures leave it empty,
    // their rows being stretched instead.
    if (scale == 0) {
        picture.width = kWidth;
        picture.height = kHeight;
        picture.pixels = paintingPixels;
        picture.shape = kScreenPixelShape;
        return picture;
    }
    picture.width = kWidth * scale;
    picture.height = 480 * scale;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // Each painting row is widened once and then copied to all the picture rows it covers.
    std::vector<std::uint8_t> wide(static_cast<std::size_t>(picture.width));
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* source =
            paintingPixels.data() + static_cast<std::ptrdiff_t>(y) * kWidth;
        for (int x = 0; x < kWidth; ++x) std::fill_n(wide.begin() + x * scale, scale, source[x]);
        // A row ends where the next one starts, so the picture is filled without gaps or overlaps.
        for (int row = firstRowOf(y, scale); row < firstRowOf(y + 1, scale); ++row) {
            std::copy(wide.begin(), wide.end(),
                      picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * picture.width);
        }
    }
    return picture;
}

// Also handed to readPngFile as its test of the size. importPixels depends on it: the width must
// be a whole multiple of 640 for its scale to be exact.
bool importSizeAccepted(int width, int height) {
    if (width == kWidth && height == kHeight) return true;
    for (int n = 1; n <= kLargestExportScale; ++n)
        if (width == kWidth * n && height == 480 * n) return true;
    return false;
}

int nearestEgaColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    int best = 0;
    // -1 stands for "nothing compared yet", as a real distance is 0 or more. The strict comparison
    // below keeps the lower number on a tie.
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = kEgaPalette[static_cast<std::size_t>(i)];
        const long dr = r - c.r, dg = g - c.g, db = b - c.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Works in two passes: the first looks at every pixel of the picture and counts those of other
// colours, the second samples one pixel for each painting pixel. The counts can differ: in an
// enlarged picture an off-colour pixel away from the sampled points adds to offColour but not to
// changed.
ImportedPixels importPixels(const RgbPicture& picture, bool nearest) {
    ImportedPixels result;
    result.pixels.assign(kPixels, 0);
    // Colour numbers as found: an exact EGA colour, or -1 - (nearest one). Neighbours mostly
    // share their colour, so the last one is kept at hand.
    std::unordered_map<std::uint32_t, int> known;
    // All bits set can't equal a packed colour, so the first pixel always goes to the map.
    std::uint32_t lastKey = ~0U;
    int lastColour = 0;
    auto colourOf = [&](const std::uint8_t* rgb) {
        const std::uint32_t key = packed(rgb[0], rgb[1], rgb[2]);
        if (key == lastKey) return lastColour;
        auto [at, fresh] = known.try_emplace(key, 0);
        if (fresh) {
            const int exact = egaColourOf(key);
            // The nearest colour 5 is kept as -6, and -1 - (-6) gives 5 again. The extra 1 keeps
            // colour 0 apart from an exact match, since it becomes -1.
            at->second = exact >= 0 ? exact : -1 - nearestEgaColour(rgb[0], rgb[1], rgb[2]);
        }
        lastKey = key;
        lastColour = at->second;
        return lastColour;
    };
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row =
            picture.rgb.data() + static_cast<std::ptrdiff_t>(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x) {
            if (colourOf(row + 3 * x) >= 0) continue;
            // True just once, at the first such pixel from the top left, row by row.
            if (result.offColour++ == 0) {
                result.firstX = x;
                result.firstY = y;
                std::copy(row + 3 * x, row + 3 * x + 3, result.firstRgb);
            }
        }
    }
    const int scale = picture.width / kWidth;
    // The height decides, not the scale: 640 x 200 and 640 x 480 both have scale 1, but only the
    // second needs its rows sampled.
    const bool enlarged = picture.height != kHeight;
    for (int y = 0; y < kHeight; ++y) {
        const int row = enlarged ? centreRowOf(y, scale) : y;
        const std::uint8_t* source =
            picture.rgb.data() + static_cast<std::ptrdiff_t>(row) * picture.width * 3;
        for (int x = 0; x < kWidth; ++x) {
            // At scale 3 painting pixel 2 covers columns 6 to 8 and is read at 7; at scale 2 it
            // covers 4 and 5 and is read at 5.
            const int column = enlarged ? x * scale + scale / 2 : x;
            int colour = colourOf(source + 3 * column);
            if (colour < 0) {
                ++result.changed;
                colour = nearest ? -1 - colour : 0;
            }
            result.pixels[static_cast<std::size_t>(y) * kWidth + x] =
                static_cast<std::uint8_t>(colour);
        }
    }
    return result;
}

FileProblem exportPainting(const fs::path& painting, const fs::path& png, int scale) {
    try {
        return exportWithMemory(painting, png, scale);
    } catch (const std::bad_alloc&) {
        return {png, kNoMemory};
    }
}

ImportOutcome importPicture(const fs::path& png, bool nearest, ImageBuffer& painting) {
    try {
        return importPictureWithMemory(png, nearest, painting);
    } catch (const std::bad_alloc&) {
        return {{png, kNoMemory}, 0};
    }
}

ImportOutcome importPainting(const ImportRequest& request) {
    try {
        return importWithMemory(request);
    } catch (const std::bad_alloc&) {
        return {{request.png, kNoMemory}, 0};
    }
}

namespace {

FileProblem exportWithMemory(const fs::path& painting, const fs::path& png, int scale) {
    ImageBuffer block("painting", kPaintingBlockBytes);
    block.allocate();
    const std::string problem = readPaintingFile(painting, block);
    // A fault in the source is reported against the painting, one in writing against the PNG.
    if (!problem.empty()) return {painting, problem};
    const ExportPicture picture = exportPicture(paintingPixels(block), scale);
    std::string error;
    if (!writePngFile(png, picture.png(), error)) return {png, "it cannot be written: " + error};
    return {};
}

ImportOutcome importPictureWithMemory(const fs::path& png, bool nearest, ImageBuffer& painting) {
    ImportOutcome outcome;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(png, ec);
    // When the size can't be found out, this test is passed over and readPngFile is left to report
    // what is wrong with the file.
    if (!ec && size > kLargestImportFile) {
        outcome.problem = {png, "the file is " + std::to_string(size) +
                                    " bytes long, far more than a picture of a painting "
                                    "takes; it is not read"};
        return outcome;
    }
    RgbPicture picture;
    const PngReadResult read = readPngFile(png, importSizeAccepted, picture);
    if (!read.ok()) {
        outcome.problem = {png, readRefusal(read)};
        return outcome;
    }
    const ImportedPixels pixels = importPixels(picture, nearest);
    // The refusal comes before paintingFromPixels, so the caller's buffer is not touched and the
    // zeros put in for other colours go no further.
    if (pixels.offColour > 0 && !nearest) {
        outcome.problem = {
            png, pixelsText(pixels.offColour) + (pixels.offColour == 1 ? " is" : " are") +
                     " not of the 16 EGA colours, the first at (" + std::to_string(pixels.firstX) +
                     ", " + std::to_string(pixels.firstY) + ") in " + hexColour(pixels.firstRgb) +
                     "; give --nearest to take the nearest EGA colour for them"};
        return outcome;
    }
    paintingFromPixels(pixels.pixels, painting);
    outcome.changed = pixels.changed;
    return outcome;
}

ImportOutcome importWithMemory(const ImportRequest& request) {
    ImportOutcome outcome;
    std::error_code ec;
    // symlink_status looks at the link itself, so even a link whose target is gone counts as being
    // there and needs --force.
    if (!request.force && fs::exists(fs::symlink_status(request.painting, ec))) {
        outcome.problem = {request.painting, "it is there already; give --force to replace it"};
        return outcome;
    }
    ImageBuffer block("painting", kPaintingBlockBytes);
    outcome = importPictureWithMemory(request.png, request.nearest, block);
    // Nothing is written unless the whole import succeeded, so a refused picture leaves an
    // existing painting file alone.
    if (!outcome.problem.reason.empty()) return outcome;
    std::string error;
    if (!writePaintingFile(request.painting, block, error)) {
        // Only the problem is replaced; changed keeps its count, so the reason has to be looked at
        // first.
        outcome.problem = {request.painting, error};
        return outcome;
    }
    return outcome;
}

}  // namespace

}  // namespace qd
