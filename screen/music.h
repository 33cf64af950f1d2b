// Music strings played on the tone generator, with tempo, length, octave and articulation carried
// over from call to call.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace qd {

class MusicPlayer {
public:
    enum class Articulation { Normal, Legato, Staccato };

    explicit MusicPlayer(ToneGenerator& tones);

    void playMusic(std::string_view commands);

    // Frequency in hertz of a note letter ('A'..'G') in an octave 0..6.
    static int noteFrequency(char letter, int octave);

    int tempo() const { return tempo_; }
    int defaultLength() const { return length_; }
    int octave() const { return octave_; }
    Articulation articulation() const { return articulation_; }
    bool foreground() const { return foreground_; }
    // Counts the calls that played something; the keyboard uses it to see music has played.
    std::uint64_t playCount() const { return playCount_; }

private:
    ToneGenerator& tones_;
    int tempo_ = 120;
    int length_ = 4;
    int octave_ = 4;
    Articulation articulation_ = Articulation::Normal;
    bool foreground_ = true;
    std::uint64_t playCount_ = 0;
};

}  // namespace qd
