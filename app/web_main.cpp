// The program in a browser tab: one Program after another on the web platform, in the folder
// the page keeps in the browser's storage.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/run_until_end.h"
#include "painting/painting_file.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_recovery.h"
#include "program/program.h"
#include "resources/builtin_resources.h"
#include "screen/block_file.h"
#include "screen/image_block.h"
#include "screen/window_title.h"

namespace {

// Where the page mounts the browser's storage (platform/web/page.js).
constexpr const char* kPaintingsFolder = "/paintings";
constexpr const char* kSampleName = "EYES.QD1";

// The sample painting is there on the first start, and whenever the user's folder has lost it.
void placeSample(qd::WebPlatform& platform, const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kSampleName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return;
    const qd::BuiltinFile sample = qd::builtinResource(kSampleName);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(sample.bytes),
              static_cast<std::streamsize>(sample.size));
    out.close();
    if (!out) return;
    platform.persist(file);
}

// The screen as it is now, as a painting file; nothing while it shows a text screen (the opening
// notice, the exit screens), which is no painting.
std::string screenAsPaintingFile(qd::Program& program) {
    if (program.screen.mode() != qd::Screen::Mode::Graphics) return {};
    qd::ImageBuffer block("download", qd::blockSize(qd::kFrameWidth, qd::kFrameHeight));
    block.allocate();
    qd::capture(program.screen, 0, 0, qd::kFrameWidth - 1, qd::kFrameHeight - 1, block);
    return qd::blockFileBytes(block.data(), block.blockBytes());
}

}  // namespace

// The page checks a file the user adds to the folder as Load checks a painting: returns a
// sentence saying why it is not one (the caller frees it), or null for a whole painting.
extern "C" EMSCRIPTEN_KEEPALIVE char* qd_check_painting(const char* bytes, int length) {
    const std::string problem = qd::paintingFileProblem(
        reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(length));
    if (problem.empty()) return nullptr;
    char* copy = static_cast<char*>(std::malloc(problem.size() + 1));
    if (copy != nullptr) std::memcpy(copy, problem.c_str(), problem.size() + 1);
    return copy;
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
                                     [&program] { return screenAsPaintingFile(program); }});
            status = qd::runUntilEnd(program);
            platform.setProgramView({});
        }
        platform.offerRestart(status);
    }
}
