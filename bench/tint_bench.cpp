// One re-render of Tint's preview, as every accepted key in Tint makes it: clear, fill with the
// tint colour, whole-screen put with the option's raster operation, status lines. Compare it with
// memcpyWholeScreenBlock, the copy of the 64,004 bytes of a whole-screen block.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "effects/tint_preview.h"
#include "platform/headless/headless_platform.h"
#include "program/program.h"
#include "program/screen_save.h"

namespace {

struct TintFixture {
    qd::HeadlessPlatform platform{{}};
    std::ostringstream out;
    qd::Program program{platform, std::filesystem::temp_directory_path(), out, out};
    TintFixture() {
        program.buffers.allocateFixed();
        (void)program.screen.setGraphicsMode();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) program.screen.setPixel(x, y, (x / 7 + y / 3) & 15);
        qd::captureScreenSave(program);
    }
};

void tintPreviewRender(benchmark::State& state) {
    TintFixture f;
    qd::TintChoice choice;
    choice.option = static_cast<int>(state.range(0));
    for (auto _ : state) {
        qd::renderTintPreview(f.program, choice, qd::TintStatus::ColourMarked);
        benchmark::DoNotOptimize(f.program.screen.planeRow(0));
        choice.colour = choice.colour % 15 + 1;
    }
    state.SetBytesProcessed(state.iterations() * 64004);
}
BENCHMARK(tintPreviewRender)->DenseRange(1, 3)->ArgName("option");

}  // namespace
