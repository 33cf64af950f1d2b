// The program in a browser tab: one Program after another on the web platform, in the folder
// the page keeps in the browser's storage.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/run_until_end.h"
#include "painting/painting_file.h"
#include "painting/painting_png.h"
#include "platform/ega_palette.h"
#include "platform/png_file.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_recovery.h"
#include "program/bare_painting.h"
#include "program/program.h"
#include "resources/builtin_resources.h"
#include "screen/block_file.h"
#include "screen/image_block.h"
#include "screen/window_title.h"

namespace {

// Where the page mounts the browser's storage (platform/web/page.js).
constexpr const char* kPaintingsFolder = "/paintings";
constexpr const char* kSampleName = "EYES.QD1";
// Kept beside the paintings once the sample has been placed; the listings pass over hidden names.
constexpr const char* kSamplePlaced = ".sample-placed";

bool writeWhole(const std::filesystem::path& file, const char* bytes, std::size_t size) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// The sample painting is there on the first start with a fresh storage; the user may delete it
// like any painting of theirs, and then it stays away.
void placeSample(qd::WebPlatform& platform, const std::filesystem::path& folder) {
    const std::filesystem::path placed = folder / kSamplePlaced;
    std::error_code ec;
    if (std::filesystem::exists(placed, ec)) return;
    const std::filesystem::path file = folder / kSampleName;
    if (!std::filesystem::exists(file, ec)) {
        const qd::BuiltinFile sample = qd::builtinResource(kSampleName);
        if (!writeWhole(file, reinterpret_cast<const char*>(sample.bytes), sample.size)) return;
        if (!platform.persist(file).empty()) return;
    }
    if (writeWhole(placed, "", 0)) platform.persist(placed);
}

// The painting file a save would write now; nothing while the screen shows a text screen (the
// opening notice, the exit screens), which is no painting.
std::string paintingFileNow(qd::Program& program) {
    if (program.screen.mode() != qd::Screen::Mode::Graphics) return {};
    qd::ImageBuffer block("download", qd::kPaintingBlockBytes);
    qd::barePainting(program, block);
    return qd::blockFileBytes(block.data(), block.blockBytes());
}

// A copy for the page that the page frees.
char* pageCopy(const std::string& bytes) {
    char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, bytes.data(), bytes.size());
        copy[bytes.size()] = '\0';
    }
    return copy;
}

// The painting of a whole painting file, or false.
bool readPainting(const char* bytes, int length, qd::ImageBuffer& block) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes);
    if (!qd::paintingFileProblem(data, static_cast<std::size_t>(length)).empty()) return false;
    block.allocate();
    std::memcpy(block.data(), data + 7, qd::kPaintingBlockBytes);
    return true;
}

}  // namespace

// The page checks a file the user adds to the folder as Load checks a painting: returns a
// sentence saying why it is not one (the caller frees it), or null for a whole painting.
extern "C" EMSCRIPTEN_KEEPALIVE char* qd_check_painting(const char* bytes, int length) {
    const std::string problem = qd::paintingFileProblem(
        reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(length));
    if (problem.empty()) return nullptr;
    return pageCopy(problem);
}

// The desktop export's PNG picture of a painting file: scale 0 the 640 x 200 pixels with their
// shape, 2 the 1280 x 960 picture. Its length goes to *size; null when the bytes are no painting.
extern "C" EMSCRIPTEN_KEEPALIVE char* qd_painting_png(const char* bytes, int length, int scale,
                                                      int* size) {
    qd::ImageBuffer block("painting", qd::kPaintingBlockBytes);
    if (!readPainting(bytes, length, block)) return nullptr;
    const qd::ExportPicture picture = qd::exportPicture(qd::paintingPixels(block), scale);
    std::string png;
    std::string error;
    if (!qd::encodePng(picture.png(), png, error)) return nullptr;
    *size = static_cast<int>(png.size());
    return pageCopy(png);
}

// The 640 x 200 pixels of a painting file as RGBA bytes into rgba, for the page's thumbnails.
extern "C" EMSCRIPTEN_KEEPALIVE int qd_painting_rgba(const char* bytes, int length,
                                                     std::uint8_t* rgba) {
    qd::ImageBuffer block("painting", qd::kPaintingBlockBytes);
    if (!readPainting(bytes, length, block)) return 0;
    const std::vector<std::uint8_t> pixels = qd::paintingPixels(block);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const qd::Rgb& c = qd::kEgaPalette[pixels[i] & 0x0F];
        rgba[4 * i] = c.r;
        rgba[4 * i + 1] = c.g;
        rgba[4 * i + 2] = c.b;
        rgba[4 * i + 3] = 255;
    }
    return 1;
}

// A PNG picture made into a painting by the desktop import's rules, both files in the page's
// scratch folder: "" when the painting file is written, or why not. With the picture in other
// colours than the 16 and nearest 0, "colours N X Y RRGGBB" gives how many pixels and the first
// one, for the page to ask; with nearest 1, "changed N" says how many took their nearest colour.
extern "C" EMSCRIPTEN_KEEPALIVE char* qd_import_png(const char* png, const char* painting,
                                                    int nearest) {
    qd::ImportRequest request;
    request.png = png;
    request.painting = painting;
    request.nearest = nearest != 0;
    request.force = true;
    qd::RgbPicture picture;
    const qd::PngReadResult read = qd::readPngFile(request.png, qd::importSizeAccepted, picture);
    if (read.ok() && !request.nearest) {
        const qd::ImportedPixels pixels = qd::importPixels(picture, false);
        if (pixels.offColour > 0) {
            char first[8];
            std::snprintf(first, sizeof first, "%02X%02X%02X", pixels.firstRgb[0],
                          pixels.firstRgb[1], pixels.firstRgb[2]);
            return pageCopy("colours " + std::to_string(pixels.offColour) + " " +
                            std::to_string(pixels.firstX) + " " + std::to_string(pixels.firstY) +
                            " " + first);
        }
    }
    const qd::ImportOutcome outcome = qd::importPainting(request);
    if (!outcome.problem.reason.empty()) return pageCopy(outcome.problem.reason);
    return pageCopy(request.nearest ? "changed " + std::to_string(outcome.changed) : "");
}

int main() {
    qd::WebPlatform platform;
    qd::WebRecoveryStore recovery;
    const std::filesystem::path folder = kPaintingsFolder;
    placeSample(platform, folder);
    for (;;) {
        int status = 0;
        {
            platform.setTitle(qd::windowTitle("", false));
            qd::Program program(platform, folder);
            program.useRecoveryStore(recovery);
            platform.setProgramView({[&program] { return program.state.workChanged != 0; },
                                     [&program] { return paintingFileNow(program); },
                                     [&program] { return program.state.fileName; }});
            status = qd::runUntilEnd(program);
            platform.setProgramView({});
        }
        platform.offerRestart(status);
    }
}
