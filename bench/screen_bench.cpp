// Speed of the screen services and of the window's frame conversion beside memset / memcpy of
// the same bytes (Tint's preview is in tint_bench.cpp). The kernels that have a wide-register form
// run in every form this processor has: simd 0 is the portable loop, simd 1 the AVX2 one, simd 2
// the AVX-512 one, simd 3 the SSE2 one, simd 4 the SSSE3 one, simd 5 the one for AVX2 with GFNI
// (the fill and the window's pixels run their AVX2 forms there; the program uses the fastest).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/simd.h"
#include "platform/window_pixels.h"
#include "screen/flood_fill.h"
#include "screen/image_block.h"
#include "screen/offscreen_display.h"
#include "screen/plane_strips.h"
#include "screen/screen.h"
#include "screen/turtle.h"

#if QD_X86_KERNELS
#include <immintrin.h>
#endif

namespace {

constexpr int kPlaneBytes = 640 * 200;
constexpr int kBlockBytes = 64004;

struct Fixture {
    qd::OffscreenDisplay display;
    qd::Screen screen{display};
    qd::ImageBuffer whole{"screenSave", kBlockBytes};
    qd::ImageBuffer cell{"cell", 20};
    Fixture() {
        (void)screen.setGraphicsMode();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) screen.setPixel(x, y, (x / 7 + y / 3) & 15);
        whole.allocate();
        cell.allocate();
        qd::capture(screen, 0, 0, 639, 199, whole);
        qd::capture(screen, 0, 0, 3, 3, cell);
    }
};

void simdArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("simd");
    for (const qd::Simd simd : qd::availableSimds()) b->Arg(static_cast<int>(simd));
}

qd::Simd simdOf(const benchmark::State& state) {
    return static_cast<qd::Simd>(state.range(0));
}

void memcpyBytes(benchmark::State& state, int bytes) {
    std::vector<unsigned char> from(static_cast<std::size_t>(bytes), 7);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// ---- Flood fill ----

void floodFillWholeScreen(benchmark::State& state) {
    Fixture f;
    f.screen.clear();
    f.screen.setSimd(simdOf(state));
    int colour = 1;
    for (auto _ : state) {
        qd::floodFill(f.screen, 0, 0, colour, 15);
        colour = colour % 14 + 1;
    }
    state.SetBytesProcessed(state.iterations() * kPlaneBytes);
}
BENCHMARK(floodFillWholeScreen)->Apply(simdArgs);

void memsetWholeScreen(benchmark::State& state) {
    std::vector<unsigned char> plane(kPlaneBytes);
    int colour = 1;
    for (auto _ : state) {
        std::memset(plane.data(), colour, plane.size());
        benchmark::DoNotOptimize(plane.data());
        colour = colour % 14 + 1;
    }
    state.SetBytesProcessed(state.iterations() * kPlaneBytes);
}
BENCHMARK(memsetWholeScreen);

// ---- Capture and put ----

void captureWholeScreen(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        qd::packPlaneStrips(f.screen.planeRow(0), 640, 640, 200, f.whole.data() + 4, simdOf(state));
        benchmark::DoNotOptimize(f.whole.data());
    }
    state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
BENCHMARK(captureWholeScreen)->Apply(simdArgs);

void putWholeScreen(benchmark::State& state) {
    Fixture f;
    const auto op = static_cast<qd::RasterOp>(state.range(1));
    for (auto _ : state) {
        qd::unpackPlaneStrips(f.whole.data() + 4, 640, 200, f.screen.planeRow(0), 640, op,
                              simdOf(state));
        benchmark::DoNotOptimize(f.screen.planeRow(0));
    }
    state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
BENCHMARK(putWholeScreen)->ArgNames({"simd", "op"})->Apply([](benchmark::internal::Benchmark* b) {
    for (const qd::Simd simd : qd::availableSimds())
        for (int op = 0; op < 5; ++op) b->Args({static_cast<int>(simd), op});
});

// The put Tint makes: over the tint colour, so the screen is not read.
void putWholeScreenOver(benchmark::State& state) {
    Fixture f;
    const auto op = static_cast<qd::RasterOp>(state.range(1));
    for (auto _ : state) {
        qd::unpackPlaneStripsOver(f.whole.data() + 4, 640, 200, 9, f.screen.planeRow(0), 640, op,
                                  simdOf(state));
        benchmark::DoNotOptimize(f.screen.planeRow(0));
    }
    state.SetBytesProcessed(state.iterations() * kBlockBytes);
}
BENCHMARK(putWholeScreenOver)
    ->ArgNames({"simd", "op"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const qd::Simd simd : qd::availableSimds())
            for (const qd::RasterOp op : {qd::RasterOp::Or, qd::RasterOp::And, qd::RasterOp::Xor})
                b->Args({static_cast<int>(simd), static_cast<int>(op)});
    });

void memcpyWholeScreenBlock(benchmark::State& state) {
    memcpyBytes(state, kBlockBytes);
}
BENCHMARK(memcpyWholeScreenBlock);

void putCell(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        qd::put(f.screen, 100, 100, f.cell, qd::RasterOp::Copy);
        benchmark::DoNotOptimize(f.screen.planeRow(100));
    }
}
BENCHMARK(putCell);

void memcpyCellBlock(benchmark::State& state) {
    memcpyBytes(state, 20);
}
BENCHMARK(memcpyCellBlock);

// ---- Text ----

void printMessageLine(benchmark::State& state) {
    Fixture f;
    const std::string line = qd::cp437("║" + std::string(69, ' ') + "║");
    for (auto _ : state) {
        f.screen.locate(5, 6);
        f.screen.print(line, true);
        benchmark::DoNotOptimize(f.screen.planeRow(32));
    }
}
BENCHMARK(printMessageLine);

void memsetMessageLineCells(benchmark::State& state) {
    // The 71 cells of the line: 8 rows of 568 pixels.
    std::vector<unsigned char> plane(kPlaneBytes);
    for (auto _ : state) {
        for (int r = 0; r < 8; ++r) std::memset(plane.data() + (32 + r) * 640 + 40, 0, 568);
        benchmark::DoNotOptimize(plane.data());
    }
}
BENCHMARK(memsetMessageLineCells);

// ---- The Exploded Canvas: 64 x 40 cells, each a plot and a turtle string ----

void paintCanvasCells(benchmark::State& state) {
    Fixture f;
    int colour = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 40; ++j) {
                f.screen.plot(25 + 4 * i, 25 + 4 * j, colour);
                qd::drawTurtleString(f.screen, "r3d1l3d1r3d1l3");
            }
        colour = (colour + 1) % 16;
        benchmark::DoNotOptimize(f.screen.planeRow(25));
    }
}
BENCHMARK(paintCanvasCells);

// ---- The window's frame: colour numbers to window pixels ----

void screenToWindowPixels(benchmark::State& state) {
    Fixture f;
    std::vector<std::uint32_t> argb(kPlaneBytes);
    for (auto _ : state) {
        qd::coloursToArgb(f.screen.planeRow(0), argb.data(), kPlaneBytes, simdOf(state));
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPlaneBytes);
}
BENCHMARK(screenToWindowPixels)->Apply(simdArgs);

// The stores alone: the 512,000 bytes of a frame, one pixel over and over, aligned, with stores of
// the form's register width (simd 0: the stores of the compiler's own loop). Faster than that
// screenToWindowPixels in the form cannot be.
void fillFramePortable(std::uint32_t* argb) {
    std::fill_n(argb, kPlaneBytes, qd::kWindowPalette[9]);
}

#if QD_X86_KERNELS
__attribute__((target("avx2"))) void fillFrameAvx2(std::uint32_t* argb) {
    const __m256i pixels = _mm256_set1_epi32(static_cast<int>(qd::kWindowPalette[9]));
    for (int i = 0; i < kPlaneBytes; i += 8)
        _mm256_store_si256(reinterpret_cast<__m256i*>(argb + i), pixels);
}

QD_TARGET_AVX512 void fillFrameAvx512(std::uint32_t* argb) {
    const __m512i pixels = _mm512_set1_epi32(static_cast<int>(qd::kWindowPalette[9]));
    for (int i = 0; i < kPlaneBytes; i += 16) _mm512_store_si512(argb + i, pixels);
}
#endif

void fillWindowPixels(benchmark::State& state) {
    std::vector<std::uint32_t> frame(kPlaneBytes + 16);
    // The first pixel on a 64-byte boundary.
    std::uint32_t* argb =
        frame.data() + (64 - reinterpret_cast<std::uintptr_t>(frame.data()) % 64) % 64 / 4;
    auto fill = fillFramePortable;
#if QD_X86_KERNELS
    if (qd::withoutGfni(simdOf(state)) == qd::Simd::Avx2) fill = fillFrameAvx2;
    if (simdOf(state) == qd::Simd::Avx512) fill = fillFrameAvx512;
#endif
    for (auto _ : state) {
        fill(argb);
        benchmark::DoNotOptimize(argb);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPlaneBytes);
}
BENCHMARK(fillWindowPixels)->Apply(simdArgs);

void memcpyWholeScreenPlane(benchmark::State& state) {
    memcpyBytes(state, kPlaneBytes);
}
BENCHMARK(memcpyWholeScreenPlane);

}  // namespace

BENCHMARK_MAIN();
