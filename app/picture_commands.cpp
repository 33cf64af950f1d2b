/*
 * Carries out the commands that work on paintings and pictures without a window, and reads the one
 * a run starts on. Each function relies on the checks of parseCommandLine, for example that
 * paintings has a first entry. The reading and writing of the formats is done by the functions
 * called; the code here pairs up paths, prints one line for a problem and picks the exit status.
 */
#include "app/picture_commands.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>

#include "painting/file_name.h"
#include "painting/painting_file.h"
#include "painting/painting_png.h"
#include "platform/ega_palette.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

void tell(std::ostream& errors, const FileProblem& problem) {
    errors << "quilla-dotwork: " << problem.file.string() << ": " << problem.reason << "\n";
}

void tellNearest(std::ostream& out, const std::string& picture, long changed) {
    out << picture << ": " << changed << (changed == 1 ? " pixel" : " pixels")
        << " of the painting took the nearest EGA colour\n";
}

// Samples across and down each thumbnail pixel.
constexpr int kSamples = 4;

}  // namespace

int runExport(const CommandLine& cl, std::ostream& errors) {
    std::vector<std::pair<fs::path, fs::path>> work;
    if (cl.outDir.empty()) {
        work.emplace_back(cl.paintings[0], cl.picture);
    } else {
        // A.QD1 becomes DIR/A.png; two paintings of one name would write one picture twice.
        std::map<fs::path, fs::path> written;
        // Goes through the whole list before the folder is made or a picture is written, so a
        // clash leaves the disk untouched. "a/Sky.QD1" and "b/Sky.QD1" both lead to DIR/Sky.png
        // and are refused.
        for (const std::string& painting : cl.paintings) {
            const fs::path picture =
                fs::path(cl.outDir) / (fs::path(painting).stem().string() + ".png");
            // On a clash emplace keeps the first entry, so at->second is the earlier painting for
            // the message.
            const auto [at, fresh] = written.emplace(picture, painting);
            if (!fresh) {
                errors << "quilla-dotwork: " << at->second.string() << " and " << painting
                       << " would both be written to " << picture.string() << "\n";
                return 2;
            }
            work.emplace_back(painting, picture);
        }
        std::error_code ec;
        fs::create_directories(cl.outDir, ec);
        // What counts is whether a folder is there now; ec only chooses the wording.
        if (!fs::is_directory(cl.outDir)) {
            tell(errors, {cl.outDir, ec ? "the folder cannot be made: " + ec.message()
                                        : "it is not a folder"});
            return 1;
        }
    }
    int status = 0;
    // A failed painting does not stop the ones after it, but the status stays 1 to the end.
    for (const auto& [painting, picture] : work) {
        const FileProblem problem = exportPainting(painting, picture, cl.scale);
        if (!problem.reason.empty()) {
            tell(errors, problem);
            status = 1;
        }
    }
    return status;
}

int runImport(const CommandLine& cl, std::ostream& out, std::ostream& errors) {
    const ImportOutcome outcome =
        importPainting({cl.picture, cl.paintings[0], cl.nearest, cl.force});
    if (!outcome.problem.reason.empty()) {
        tell(errors, outcome.problem);
        return 1;
    }
    if (cl.nearest) tellNearest(out, cl.picture, outcome.changed);
    return 0;
}

// pixels must hold 640 x 200 entries, row by row, each an index into kEgaPalette, and size must be
// at least 1, since the loops divide by the width and height.
Thumbnail thumbnailPicture(const std::vector<std::uint8_t>& pixels, int size) {
    constexpr int kWidth = 640, kHeight = 200;
    Thumbnail t;
    t.width = size;
    // Three quarters of the width, rounded to the nearest: 256 gives 770 / 4 = 192, and 10 gives
    // 32 / 4 = 8.
    t.height = std::max(1, (3 * size + 2) / 4);
    t.rgba.reserve(static_cast<std::size_t>(t.width) * t.height * 4);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            int sum[3] = {0, 0, 0};
            // The painting pixel under sample (a, b) of the pixel: its centre, scaled.
            for (int b = 0; b < kSamples; ++b) {
                // Doubling both sides expresses the half step to the sample's centre in whole
                // numbers. With a height of 192, the last sample (y 191, b 3) gives 1535 * 200 /
                // 1536 = 199, so the row stays inside the painting. At a width of 4096 the product
                // for px is about 21 million, which fits an int.
                const int py = ((kSamples * y + b) * 2 + 1) * kHeight / (2 * kSamples * t.height);
                for (int a = 0; a < kSamples; ++a) {
                    const int px = ((kSamples * x + a) * 2 + 1) * kWidth / (2 * kSamples * t.width);
                    const Rgb c = kEgaPalette[pixels[static_cast<std::size_t>(py) * kWidth + px]];
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                }
            }
            // Each sum covers 16 samples; adding 8 before dividing rounds to the nearest. Sixteen
            // samples of 255 give 4088 / 16 = 255, and one of 255 among black ones gives 263 / 16
            // = 16.
            for (const int channel : sum)
                t.rgba.push_back(static_cast<std::uint8_t>((channel + kSamples * kSamples / 2) /
                                                           (kSamples * kSamples)));
            t.rgba.push_back(255);
        }
    }
    return t;
}

int runThumbnail(const CommandLine& cl, std::ostream& errors) {
    ImageBuffer painting("painting", kPaintingBlockBytes);
    painting.allocate();
    const std::string problem = readPaintingFile(cl.paintings[0], painting);
    if (!problem.empty()) {
        tell(errors, {cl.paintings[0], problem});
        return 1;
    }
    const Thumbnail t = thumbnailPicture(paintingPixels(painting), cl.size);
    std::string error;
    // Holds a pointer into t.rgba, so t must stay alive and unchanged until the file is written.
    const PngPicture png{t.width, t.height, PngPicture::Pixels::Rgba, t.rgba.data(), {}};
    if (!writePngFile(cl.picture, png, error)) {
        tell(errors, {cl.picture, "it cannot be written: " + error});
        return 1;
    }
    return 0;
}

std::optional<StartPainting> readStartPainting(const CommandLine& cl, std::ostream& out,
                                               std::ostream& errors) {
    StartPainting start;
    start.painting.allocate();
    // parseCommandLine lets through just the two endings, so whatever is not a painting here is a
    // picture.
    if (isPaintingFile(cl.open)) {
        const std::string problem = readPaintingFile(cl.open, start.painting);
        if (!problem.empty()) {
            tell(errors, {cl.open, problem});
            return {};
        }
        // A name Load could not list leaves the painting unnamed: Save asks for one.
        const std::string name = paintingNameOf(cl.open);
        if (checkFileName(name) == NameCheck::Accepted) start.name = name;
        return start;
    }
    const ImportOutcome outcome = importPicture(cl.open, cl.nearest, start.painting);
    if (!outcome.problem.reason.empty()) {
        tell(errors, outcome.problem);
        return {};
    }
    if (cl.nearest) tellNearest(out, cl.open, outcome.changed);
    // The picture has no painting file yet, so the new painting counts as unsaved from the start,
    // and its name is left unset.
    start.unsaved = true;
    return start;
}

}  // namespace qd
