#include "platform/headless/headless_platform.h"

#include <cstdint>
#include <iostream>
#include <utility>

#include "platform/headless/wav_writer.h"
#include "platform/png_file.h"

namespace qd {

HeadlessPlatform::HeadlessPlatform(Script script, bool graphics, FileOps& files)
    : script_(std::move(script)), graphics_(graphics), files_(files) {}

void HeadlessPlatform::collect(const KeyRequest& request, KeySink& sink) {
    // Looking for a signal costs a system call, so only every so many requests look; the run
    // still ends within a millisecond or so.
    if (stops_ != nullptr && ++requestsUnchecked_ >= kRequestsPerStopCheck) {
        requestsUnchecked_ = 0;
        if (const int signal = stops_->take()) {
            stoppedBy_ = signal;
            throw ProgramExit{128 + signal};
        }
    }
    if (!request.waiting || !sink.bufferEmpty()) return;
    // Screenshots and waits that come before the next key, pointer event or close request are
    // taken care of now.
    while (next_ < script_.size() && (script_.kind(next_) == Script::Kind::Png ||
                                      script_.kind(next_) == Script::Kind::Wait)) {
        if (script_.kind(next_) == Script::Kind::Png) {
            std::string error;
            if (!writeScreenshot(script_.file(next_), error)) {
                std::cerr << "quilla-dotwork: " << error << "\n";
                throw ProgramExit{3};
            }
        } else {
            const std::uint64_t ms = script_.waitMs(next_);
            pendingWaitMs_ = ms > UINT64_MAX - pendingWaitMs_ ? UINT64_MAX : pendingWaitMs_ + ms;
        }
        ++next_;
    }
    if (next_ >= script_.size()) throw ProgramExit{0};
    const double due = lastKeyTaken_ + static_cast<double>(pendingWaitMs_) / 1000.0;
    if (now_ < due) {
        // During music the key comes at the first key check after its time; a program that waits
        // without music lets the clock run on to it.
        if (request.afterMusic && !request.blocking) return;
        now_ = due;
    }
    // A close request comes instead of a key, so that the program sees it with nothing typed.
    if (script_.kind(next_) == Script::Kind::Close) closeRequested_ = true;
    if (script_.kind(next_) == Script::Kind::Pointer) sink.pointed(script_.pointer(next_));
    for (const KeyString& key : script_.keys(next_)) sink.typed(key);
    pendingWaitMs_ = 0;
    ++next_;
}

bool HeadlessPlatform::takeCloseRequest() {
    return std::exchange(closeRequested_, false);
}

void HeadlessPlatform::queue(const Tone& tone) {
    queued_ += tone.soundSeconds + tone.silentSeconds;
    if (!recording_ || soundTooLong_) return;
    samplesKept_ += static_cast<std::uint64_t>(counted_.skip(tone));
    if (samplesKept_ > kLongestWav) {
        soundTooLong_ = true;
        std::vector<Tone>().swap(played_);  // never written now
        return;
    }
    played_.push_back(tone);
}

std::vector<std::int16_t> HeadlessPlatform::samples() const {
    return wavSamples(played_);
}

void HeadlessPlatform::waitUntilPlayed() {
    now_ += queued_;
    queued_ = 0;
}

bool HeadlessPlatform::writeScreenshot(const std::string& file, std::string& error) {
    if (!frames_) {
        error = "nothing to take a screenshot of";
        return false;
    }
    const PngPicture picture{kFrameWidth, kFrameHeight, PngPicture::Pixels::EgaIndexed,
                             frames_->framePixels(), std::nullopt};
    std::string reason;
    if (writePngFile(file, picture, reason, files_)) return true;
    error = "cannot write " + file + ": " + reason;
    return false;
}

}  // namespace qd
