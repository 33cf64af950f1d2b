// Key-to-picture time of the window on a real display (run it with DISPLAY set, for example
// under Xvfb): from the moment a key reaches the program in Paint Mode to the moment its picture
// has been presented, for keys that alternately move the Paint Cursor and paint (so every other
// key has the recovery copy written after it), each key 20 ms after the picture of the one
// before. Runs without and with the recovery copy, side by side, twice.
//
// Usage: qd_key_to_picture [KEYS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "modes/main_loop.h"
#include "platform/key_codes.h"
#include "platform/recovery_folder.h"
#include "platform/sdl/sdl_platform.h"
#include "program/program.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

enum class Mode { NoCopy, CopyKept };
// Keys come this long after the picture of the one before, past the display's refresh interval,
// so that the time measured is the program's and not the wait for the next refresh.
constexpr auto kBetweenKeys = std::chrono::milliseconds(20);

// Notes when the picture of the key being measured has been presented: the window looks at the
// keys again, or waits for events, right after it presents.
class MeasuringClock final : public qd::Clock {
public:
    std::uint64_t nowMicroseconds() override { return inner.nowMicroseconds(); }
    void sleep(int ms) override { inner.sleep(ms); }
    bool waitForEvent(SDL_Event& event, int timeoutMs) override {
        noteIfShown();
        if (nextKey) {
            // The window wakes up for the key to come.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*nextKey - Steady::now())
                    .count();
            timeoutMs = static_cast<int>(std::clamp<long long>(left + 1, 0, timeoutMs));
        }
        return inner.waitForEvent(event, timeoutMs);
    }
    // The picture of the key is up: its time is taken.
    void noteIfShown() {
        if (display == nullptr || !awaiting || frames->frameVersion() == versionSent ||
            !display->pictureShown())
            return;
        latencies.push_back(
            std::chrono::duration<double, std::milli>(Steady::now() - sent).count());
        awaiting = false;
    }

    qd::SdlClock inner;
    qd::SdlDisplay* display = nullptr;
    const qd::FrameSource* frames = nullptr;
    bool awaiting = false;
    std::uint64_t versionSent = 0;
    std::optional<Steady::time_point> nextKey;
    Steady::time_point sent;
    std::vector<double> latencies;
};

// The window's keys, with the keys of the run typed into the program by the measurement.
class MeasuringKeys final : public qd::KeySource {
public:
    MeasuringKeys(qd::SdlKeys& inner, MeasuringClock& clock, int keys)
        : inner_(inner), clock_(clock), keys_(keys) {}

    void collect(const qd::KeyRequest& request, qd::KeySink& sink) override {
        sink_ = &sink;
        // A blocking wait returns at once when the buffer holds a key; a poll hands it over.
        if (request.blocking) typeOpening(sink);
        qd::KeyRequest asked = request;
        if (clock_.nextKey && Steady::now() >= *clock_.nextKey) {
            // As if the key had come through the window's queue: it is handed over at once.
            clock_.nextKey.reset();
            type();
            asked.waiting = false;
        }
        inner_.collect(asked, sink);
        if (request.waiting && !request.blocking) typeOpening(sink);
    }
    void keyTaken() override { inner_.keyTaken(); }
    bool takeCloseRequest() override { return inner_.takeCloseRequest(); }
    // The moment the program would write its copy: the next key comes now, or after the write.
    bool quiet() override {
        const bool quiet = inner_.quiet();
        if (quiet) clock_.noteIfShown();
        if (!quiet || !opening_.empty() || clock_.awaiting || clock_.nextKey ||
            program == nullptr || program->state.topMode != qd::TopMode::Paint)
            return quiet;
        if (typed_ >= keys_) throw qd::ProgramExit{0};
        clock_.nextKey = Steady::now() + kBetweenKeys;
        return quiet;
    }

    qd::Program* program = nullptr;

private:
    void typeOpening(qd::KeySink& sink) {
        if (opening_.empty() || !sink.bufferEmpty()) return;
        sink.typed(opening_.front());
        opening_.pop_front();
    }
    void type() {
        // Right, Space, Right, Space...: the cursor moves on and the next paint is a change.
        sink_->typed(typed_ % 2 == 0 ? qd::keyExtended(qd::kRight) : qd::KeyString(" "));
        ++typed_;
        clock_.sent = Steady::now();
        clock_.versionSent = program->screen.frameVersion();
        clock_.awaiting = true;
    }

    qd::SdlKeys& inner_;
    MeasuringClock& clock_;
    int keys_;
    int typed_ = 0;
    qd::KeySink* sink_ = nullptr;
    // The notice, the tune, the opening picture, the menu, the area.
    std::deque<qd::KeyString> opening_{" ", qd::keyExtended(qd::kF1), qd::keyExtended(qd::kF1),
                                       qd::keyChar(qd::kEsc), qd::keyChar(qd::kEnter)};
};

class MeasuringPlatform final : public qd::Platform {
public:
    explicit MeasuringPlatform(int keys) : keys_(sdl.keys(), clock, keys) {
        clock.display = &sdl.display();
    }
    qd::Display& display() override { return sdl.display(); }
    qd::KeySource& keys() override { return keys_; }
    qd::ToneGenerator& tones() override { return sdl.tones(); }
    qd::FileStore& fileStore() override { return sdl.fileStore(); }
    MeasuringKeys& measuringKeys() { return keys_; }

    MeasuringClock clock;
    qd::SdlPlatform sdl{clock};

private:
    MeasuringKeys keys_;
};

std::vector<double> measure(Mode mode, int keys, const fs::path& folder) {
    MeasuringPlatform platform(keys);
    qd::Program program(platform, folder);
    platform.measuringKeys().program = &program;
    platform.clock.frames = &program.screen;
    qd::RecoveryFolder copies(folder / "state", folder);
    if (mode != Mode::NoCopy) program.useRecoveryStore(copies);
    try {
        qd::runProgram(program);
    } catch (const qd::ProgramExit&) {
    }
    copies.discard();
    return platform.clock.latencies;
}

double at(std::vector<double> v, double fraction) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0
                     : v[static_cast<std::size_t>(fraction * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    const int keys = argc > 1 ? std::atoi(argv[1]) : 60;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "qd_key_to_picture: needs a display (DISPLAY), for example Xvfb\n");
        return 2;
    }
    const fs::path folder =
        fs::temp_directory_path() / ("qd_key_to_picture_" + std::to_string(::getpid()));
    fs::create_directories(folder / "state");
    std::printf("%-34s %8s %8s %8s %8s\n", "key to picture (ms)", "median", "p90", "max", "keys");
    const struct {
        Mode mode;
        const char* name;
    } runs[] = {{Mode::NoCopy, "no recovery copy"},
                {Mode::CopyKept, "recovery copy kept"},
                {Mode::NoCopy, "no recovery copy, again"},
                {Mode::CopyKept, "recovery copy kept, again"}};
    for (const auto& run : runs) {
        const std::vector<double> v = measure(run.mode, keys, folder);
        for (std::size_t i = 0; i < v.size(); ++i)
            if (const char* show = std::getenv("QD_SHOW_SLOW"); show && *show && v[i] > 5)
                std::printf("  key %zu: %.3f ms\n", i, v[i]);
        std::printf("%-34s %8.3f %8.3f %8.3f %8zu\n", run.name, at(v, 0.5), at(v, 0.9), at(v, 1.0),
                    v.size());
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
