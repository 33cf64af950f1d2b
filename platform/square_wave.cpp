#include "platform/square_wave.h"

#include <cmath>

namespace qd {

void SquareWave::render(const Tone& tone, std::vector<std::int16_t>& out) {
    const std::int64_t start = samples_;
    time_ += tone.soundSeconds;
    const std::int64_t soundEnd = std::llround(time_ * kSampleRate);
    for (std::int64_t i = start; i < soundEnd; ++i) {
        if (tone.frequencyHz <= 0) {
            out.push_back(0);
            continue;
        }
        // Which half period sample i falls in, in whole numbers so that every run is identical.
        const std::int64_t half = (i - start) * 2 * tone.frequencyHz / kSampleRate;
        out.push_back(half % 2 == 0 ? amplitude_ : static_cast<std::int16_t>(-amplitude_));
    }
    time_ += tone.silentSeconds;
    const std::int64_t silentEnd = std::llround(time_ * kSampleRate);
    for (std::int64_t i = soundEnd; i < silentEnd; ++i) out.push_back(0);
    samples_ = silentEnd > soundEnd ? silentEnd : soundEnd;
}

}  // namespace qd
