// One re-render of Tint's preview, as every accepted key in Tint makes it: clear, fill with the
// tint colour, whole-screen put with the option's raster operation, status lines. Compare it with
// memcpyWholeScreenBlock, the copy of the 64,004 bytes of a whole-screen block. It runs in every
// form of the block operations this processor has (simd 0 portable, 1 AVX2, 2 AVX-512, 3 SSE2,
// 4 SSSE3, which puts as SSE2 does, 5 AVX2 with GFNI), and once without the put
// (tintStatusLines), to tell the put's share from the rest.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "effects/tint_preview.h"
#include "platform/headless/headless_platform.h"
#include "platform/simd.h"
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
    f.program.screen.setSimd(static_cast<qd::Simd>(state.range(0)));
    qd::TintChoice choice;
    choice.option = static_cast<int>(state.range(1));
    for (auto _ : state) {
        qd::renderTintPreview(f.program, choice, qd::TintStatus::ColourMarked);
        benchmark::DoNotOptimize(f.program.screen.planeRow(0));
        choice.colour = choice.colour % 15 + 1;
    }
    state.SetBytesProcessed(state.iterations() * 64004);
}
BENCHMARK(tintPreviewRender)
    ->ArgNames({"simd", "option"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const qd::Simd simd : qd::availableSimds())
            for (int option = 1; option <= 3; ++option) b->Args({static_cast<int>(simd), option});
    });

// The status lines of a render alone.
void tintStatusLines(benchmark::State& state) {
    TintFixture f;
    qd::TintChoice choice;
    for (auto _ : state) {
        qd::drawTintStatus(f.program, choice, qd::TintStatus::ColourMarked);
        benchmark::DoNotOptimize(f.program.screen.planeRow(168));
        choice.colour = choice.colour % 15 + 1;
    }
}
BENCHMARK(tintStatusLines);

}  // namespace
