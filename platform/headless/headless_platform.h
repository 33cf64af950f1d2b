// The headless machine: keys from a script, a virtual clock that only music and {wait} move,
// screenshots as PNG and the tone generator's output as WAV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/headless/script.h"
#include "platform/headless/stop_signals.h"
#include "platform/platform.h"
#include "platform/square_wave.h"

namespace qd {

class HeadlessPlatform : public Platform, public Display, public KeySource, public ToneGenerator {
public:
    // Screenshots are written through files.
    explicit HeadlessPlatform(Script script, bool graphics = true,
                              FileOps& files = systemFileOps());

    // Platform
    Display& display() override { return *this; }
    KeySource& keys() override { return *this; }
    ToneGenerator& tones() override { return *this; }
    FileStore& fileStore() override { return *store_; }

    // Display
    bool graphicsAvailable() override { return graphics_; }
    void attach(FrameSource& source) override { frames_ = &source; }
    // No title bar: the title is only kept, so that a run can be asked what it would show.
    void setTitle(const std::string& title) override { title_ = title; }
    const std::string& title() const { return title_; }

    // KeySource
    void collect(const KeyRequest& request, KeySink& sink) override;
    void keyTaken() override { lastKeyTaken_ = now_; }
    bool takeCloseRequest() override;

    // ToneGenerator
    void queue(const Tone& tone) override;
    void waitUntilPlayed() override;

    // The virtual clock: only music and {wait} move it.
    double nowSeconds() const { return now_; }

    // Whether the notes and rests played are kept, for a WAV file: from the start, until a run
    // says it needs none. What is kept stops at the longest sound a WAV file holds.
    void recordSound(bool on) { recording_ = on; }
    // The notes and rests played, in order, while the sound was recorded.
    const std::vector<Tone>& tonesPlayed() const { return played_; }
    // They as 44,100 mono 16-bit samples.
    std::vector<std::int16_t> samples() const;
    // More was played while recording than a WAV file holds.
    bool soundTooLong() const { return soundTooLong_; }
    bool scriptUsedUp() const { return next_ >= script_.size(); }
    // Where saved files are kept from now on, for tests of a storage that refuses them (the
    // platform's own store keeps what the disk has).
    void useFileStore(FileStore& store) { store_ = &store; }
    // Writes the screen as it is now; false when the file cannot be written.
    bool writeScreenshot(const std::string& file, std::string& error);
    // From now on a stop signal that has come ends the run, with status 128 + its number, the
    // next time the program asks for keys.
    void stopOn(StopSignals& signals) { stops_ = &signals; }
    // The signal that ended the run, or 0.
    int stoppedBy() const { return stoppedBy_; }

private:
    Script script_;
    std::size_t next_ = 0;
    bool graphics_;
    FileOps& files_;
    StopSignals* stops_ = nullptr;
    static constexpr int kRequestsPerStopCheck = 256;
    int requestsUnchecked_ = kRequestsPerStopCheck - 1;  // the first request looks
    int stoppedBy_ = 0;
    FrameSource* frames_ = nullptr;
    std::string title_;
    double now_ = 0;
    double lastKeyTaken_ = 0;
    double queued_ = 0;
    // The {wait} steps before the next key; it cannot overflow, it stops at the largest value.
    std::uint64_t pendingWaitMs_ = 0;
    bool closeRequested_ = false;
    bool recording_ = true;
    bool soundTooLong_ = false;
    // Counts the samples of what is kept, to know when a WAV file could hold no more.
    SquareWave counted_{0};
    std::uint64_t samplesKept_ = 0;
    std::vector<Tone> played_;
    DiskFileStore disk_;
    FileStore* store_ = &disk_;
};

}  // namespace qd
