// The tone generator's sound: a square wave, cut into exact sample counts from the running time so
// that long tunes do not drift.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace qd {

class SquareWave {
public:
    static constexpr int kSampleRate = 44100;

    explicit SquareWave(std::int16_t amplitude) : amplitude_(amplitude) {}

    // Appends the samples of one note (its sounding and silent parts) or rest.
    void render(const Tone& tone, std::vector<std::int16_t>& out);
    // Moves on as render would and says how many samples it would have appended.
    std::int64_t skip(const Tone& tone);
    // The exact time of everything rendered so far.
    double elapsedSeconds() const { return time_; }

private:
    // Moves the time on over the tone: where its sound ends and where its silence ends.
    void advance(const Tone& tone, std::int64_t& soundEnd, std::int64_t& silentEnd);

    std::int16_t amplitude_;
    double time_ = 0;
    std::int64_t samples_ = 0;
};

}  // namespace qd
