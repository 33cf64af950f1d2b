// Speed of the screen services beside memset / memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "screen/flood_fill.h"
#include "screen/image_block.h"
#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace {

struct Fixture {
    qd::OffscreenDisplay display;
    qd::Screen screen{display};
    qd::ImageBuffer whole{"screenSave", 64004};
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

void floodFillWholeScreen(benchmark::State& state) {
    Fixture f;
    f.screen.clear();
    int colour = 1;
    for (auto _ : state) {
        qd::floodFill(f.screen, 0, 0, colour, 15);
        colour = colour % 14 + 1;
    }
    state.SetBytesProcessed(state.iterations() * 640 * 200);
}
BENCHMARK(floodFillWholeScreen);

void memsetWholeScreen(benchmark::State& state) {
    std::vector<unsigned char> plane(640 * 200);
    int colour = 1;
    for (auto _ : state) {
        std::memset(plane.data(), colour, plane.size());
        benchmark::DoNotOptimize(plane.data());
        colour = colour % 14 + 1;
    }
    state.SetBytesProcessed(state.iterations() * 640 * 200);
}
BENCHMARK(memsetWholeScreen);

void captureWholeScreen(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        qd::capture(f.screen, 0, 0, 639, 199, f.whole);
        benchmark::DoNotOptimize(f.whole.data());
    }
    state.SetBytesProcessed(state.iterations() * 64004);
}
BENCHMARK(captureWholeScreen);

void putWholeScreen(benchmark::State& state) {
    Fixture f;
    const auto op = static_cast<qd::RasterOp>(state.range(0));
    for (auto _ : state) {
        qd::put(f.screen, 0, 0, f.whole, op);
        benchmark::DoNotOptimize(f.screen.planeRow(0));
    }
    state.SetBytesProcessed(state.iterations() * 64004);
}
BENCHMARK(putWholeScreen)->DenseRange(0, 4)->ArgName("op");

void memcpyWholeScreenBlock(benchmark::State& state) {
    std::vector<unsigned char> from(64004, 7), to(64004);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * 64004);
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
    std::vector<unsigned char> from(20, 7), to(20);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(memcpyCellBlock);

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
    std::vector<unsigned char> plane(640 * 200);
    for (auto _ : state) {
        for (int r = 0; r < 8; ++r) std::memset(plane.data() + (32 + r) * 640 + 40, 0, 568);
        benchmark::DoNotOptimize(plane.data());
    }
}
BENCHMARK(memsetMessageLineCells);

}  // namespace

BENCHMARK_MAIN();
