// The cost of one update of the recovery copy beside a plain save of the 64,011-byte painting
// file, both through the safe writer into the same kind of folder; what of it the program waits
// for; and the parts of an update: working out the bare painting, and the look at the painting
// when nothing has changed (made at every wait for a key).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "modes/main_loop.h"
#include "painting/painting_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/recovery_folder.h"
#include "program/bare_painting.h"
#include "program/program.h"
#include "program/recovery_copy.h"

namespace {

namespace fs = std::filesystem;

// A program waiting in Paint Mode with unsaved work: the panel, the marker and the cursor up.
struct Waiting {
    fs::path folder =
        fs::temp_directory_path() / ("qd_recovery_bench_" + std::to_string(::getpid()));
    qd::HeadlessPlatform platform{qd::parseScript(
        "<Space> <F1> <F1> <Esc> <Ctrl+C> <Ctrl+Left> <Enter> <Space> <Right> <Space>")};
    qd::Program program{platform, prepared(folder)};
    qd::RecoveryFolder store{folder / "state", folder};
    Waiting() {
        program.useRecoveryStore(store);
        try {
            qd::runProgram(program);
        } catch (const qd::ProgramExit&) {
        }
    }
    ~Waiting() {
        store.discard();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    static fs::path prepared(const fs::path& folder) {
        fs::create_directories(folder / "state");
        return folder;
    }
    // Changes one pixel of the painting, away from the panel and the marker.
    void change(int n) { program.screen.plot(600, 150, n & 15); }
};

// The whole update, until the copy is on the disk.
void recoveryUpdate(benchmark::State& state) {
    Waiting w;
    int n = 0;
    for (auto _ : state) {
        w.change(++n);
        qd::keepRecoveryCopy(w.program);
        w.store.flush();
    }
    if (!w.program.recovery.copyKept) state.SkipWithError("no copy was kept");
}
BENCHMARK(recoveryUpdate)->Unit(benchmark::kMillisecond);

// What the program itself waits for: the copy is written by the store's own thread.
void recoveryUpdateHandedOver(benchmark::State& state) {
    Waiting w;
    int n = 0;
    for (auto _ : state) {
        w.change(++n);
        qd::keepRecoveryCopy(w.program);
        state.PauseTiming();
        w.store.flush();
        state.ResumeTiming();
    }
}
BENCHMARK(recoveryUpdateHandedOver)->Unit(benchmark::kMicrosecond);

void plainSave(benchmark::State& state) {
    Waiting w;
    std::string error;
    for (auto _ : state) {
        if (!qd::writePaintingFile(w.folder / "PIC.QD1", w.program.buffers.screenSave, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(plainSave)->Unit(benchmark::kMillisecond);

void barePainting(benchmark::State& state) {
    Waiting w;
    qd::ImageBuffer painting{"painting", 64004};
    painting.allocate();
    for (auto _ : state) {
        qd::barePainting(w.program, painting);
        benchmark::DoNotOptimize(painting.data());
    }
}
BENCHMARK(barePainting)->Unit(benchmark::kMicrosecond);

void recoveryLookWithoutChange(benchmark::State& state) {
    Waiting w;
    qd::keepRecoveryCopy(w.program);
    for (auto _ : state) qd::keepRecoveryCopy(w.program);
}
BENCHMARK(recoveryLookWithoutChange)->Unit(benchmark::kMicrosecond);

}  // namespace
