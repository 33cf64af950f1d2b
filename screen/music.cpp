/*
 * Parses a music string letter by letter and queues a tone for every note and pause it finds.
 * Reader supplies upper-cased letters and numbers with blanks skipped, while playMusic acts on
 * them, changing the player's settings or computing a tone from them. Tones are queued as they are
 * parsed, so a setting affects only what follows it. Any wait comes after the whole string.
 */
#include "screen/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qd {

namespace {

// Octave 6, C to B.
int octaveSixFrequency(char letter) {
    switch (letter) {
        case 'C':
            return 4186;
        case 'D':
            return 4699;
        case 'E':
            return 5274;
        case 'F':
            return 5588;
        case 'G':
            return 6272;
        case 'A':
            return 7040;
        case 'B':
            return 7902;
        default:
            return 0;
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool done() {
        skipBlanks();
        return i_ >= text_.size();
    }
    // Call only after done() has returned false, because the index is not checked here.
    char letter() {
        skipBlanks();
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[i_++])));
    }
    // The number after a command letter; blanks may stand between them.
    int number(int fallback) {
        skipBlanks();
        // With no digit next, only blanks are consumed and the fallback stands, so a bare T keeps
        // the current tempo.
        if (i_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[i_])))
            return fallback;
        int n = 0;
        while (i_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i_]))) {
            // Capping at every digit keeps a long run from overflowing int, and the surplus digits
            // are still consumed.
            n = std::min(n * 10 + (text_[i_++] - '0'), 100000);
        }
        return n;
    }

private:
    void skipBlanks() {
        while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == '\t')) ++i_;
    }
    std::string_view text_;
    std::size_t i_ = 0;
};

}  // namespace

MusicPlayer::MusicPlayer(ToneGenerator& tones) : tones_(tones) {}

int MusicPlayer::noteFrequency(char letter, int octave) {
    const int base = octaveSixFrequency(letter);
    // Each octave below 6 halves the frequency: D in octave 5 has divisor 2, and (2 * 4699 + 2) /
    // 4 gives 2350 for 2349.5.
    const int divisor = 1 << (6 - std::clamp(octave, 0, 6));
    // Rounded to the nearest hertz, halves up.
    return (2 * base + divisor) / (2 * divisor);
}

void MusicPlayer::playMusic(std::string_view commands) {
    Reader in(commands);
    bool queued = false;
    while (!in.done()) {
        const char c = in.letter();
        switch (c) {
            case 'M': {
                // An M that ends the string changes nothing.
                const char mode = in.done() ? ' ' : in.letter();
                if (mode == 'F') foreground_ = true;
                if (mode == 'B') foreground_ = false;
                if (mode == 'S') articulation_ = Articulation::Staccato;
                if (mode == 'N') articulation_ = Articulation::Normal;
                if (mode == 'L') articulation_ = Articulation::Legato;
                break;
            }
            case 'T':
                tempo_ = std::clamp(in.number(tempo_), 32, 255);
                break;
            case 'L':
                length_ = std::clamp(in.number(length_), 1, 64);
                break;
            case 'O':
                octave_ = std::clamp(in.number(octave_), 0, 6);
                break;
            case '<':
                octave_ = std::max(0, octave_ - 1);
                break;
            case '>':
                octave_ = std::min(6, octave_ + 1);
                break;
            case 'P': {
                // A pause without a number takes the current note length; one with a number leaves
                // length_ alone.
                const int n = std::clamp(in.number(length_), 1, 64);
                tones_.queue(Tone{0, 240.0 / (n * tempo_), 0});
                queued = true;
                break;
            }
            case 'A':
            case 'B':
            case 'C':
            case 'D':
            case 'E':
            case 'F':
            case 'G': {
                // At length 4 and tempo 120 this is 0.5, of which a Normal note sounds for 0.4375
                // and is silent for 0.0625.
                const double time = 240.0 / (length_ * tempo_);
                double sounding = time * 7 / 8;
                if (articulation_ == Articulation::Staccato) sounding = time * 3 / 4;
                if (articulation_ == Articulation::Legato) sounding = time;
                tones_.queue(Tone{noteFrequency(c, octave_), sounding, time - sounding});
                queued = true;
                break;
            }
            default:
                break;  // commands the program never uses are skipped
        }
    }
    // A string of settings alone neither counts nor waits, but a pause counts like a note. The
    // mode in force at the end decides the wait, even for tones queued before an MB or MF.
    if (queued) {
        ++playCount_;
        if (foreground_) tones_.waitUntilPlayed();
    }
}

}  // namespace qd
