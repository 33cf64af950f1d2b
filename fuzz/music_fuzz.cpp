// The music-string player: any text, in several calls that share the music state, queues only
// notes of the scale's pitches and rests, each lasting what a length of 1 to 64 at a tempo of 32 to
// 255 can, and the state stays in its ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/music.h"

namespace {

class CheckedTones : public qd::ToneGenerator {
public:
    void queue(const qd::Tone& tone) override {
        const double time = tone.soundSeconds + tone.silentSeconds;
        if (!std::isfinite(time) || tone.soundSeconds < 0 || tone.silentSeconds < 0 ||
            time < 240.0 / (64 * 255) - 1e-12 || time > 240.0 / 32 + 1e-12)
            std::abort();
        if (tone.frequencyHz != 0 && !pitch(tone.frequencyHz)) std::abort();
    }
    void waitUntilPlayed() override {}

private:
    static bool pitch(int hz) {
        for (const char letter : {'A', 'B', 'C', 'D', 'E', 'F', 'G'})
            for (int octave = 0; octave <= 6; ++octave)
                if (qd::MusicPlayer::noteFrequency(letter, octave) == hz) return true;
        return false;
    }
};

void checkState(const qd::MusicPlayer& music) {
    if (music.tempo() < 32 || music.tempo() > 255 || music.defaultLength() < 1 ||
        music.defaultLength() > 64 || music.octave() < 0 || music.octave() > 6)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckedTones tones;
    qd::MusicPlayer music(tones);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A line end separates one call from the next.
    while (true) {
        const std::size_t end = text.find('\n');
        music.playMusic(text.substr(0, end));
        checkState(music);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
