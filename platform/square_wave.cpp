#include "platform/square_wave.h"

#include <cmath>

namespace qd {

void SquareWave::advance(const Tone& tone, std::int64_t& soundEnd, std::int64_t& silentEnd) {
    time_ += tone.soundSeconds;
    soundEnd = std::llround(time_ * kSampleRate);
    time_ += tone.silentSeconds;
    silentEnd = std::llround(time_ * kSampleRate);
}

void SquareWave::render(const Tone& tone, std::vector<std::int16_t>& out) {
    const std::int64_t start = samples_;
    std::int64_t soundEnd = 0, silentEnd = 0;
    advance(tone, soundEnd, silentEnd);
    for (std::int64_t i = start; i < soundEnd; ++i) {
        if (tone.frequencyHz <= 0) {
            out.push_back(0);
            continue;
        }
        // Which half period sample i falls in, in whole numbers so that every run is identical.
        const std::int64_t half = (i - start) * 2 * tone.frequencyHz / kSampleRate;
        out.push_back(half % 2 == 0 ? amplitude_ : static_cast<std::int16_t>(-amplitude_));
    }
    for (std::int64_t i = soundEnd; i < silentEnd; ++i) out.push_back(0);
    samples_ = silentEnd > soundEnd ? silentEnd : soundEnd;
}

std::int64_t SquareWave::skip(const Tone& tone) {
    const std::int64_t start = samples_;
    std::int64_t soundEnd = 0, silentEnd = 0;
    advance(tone, soundEnd, silentEnd);
    samples_ = silentEnd > soundEnd ? silentEnd : soundEnd;
    return (soundEnd > start ? soundEnd - start : 0) +
           (silentEnd > soundEnd ? silentEnd - soundEnd : 0);
}

}  // namespace qd
