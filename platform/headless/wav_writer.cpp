/*
 * Turns a list of tones into a WAV file without holding all its samples. A first pass counts the
 * samples, since the header that goes out first must state the size; a second renders them tone by
 * tone as the writer asks for pieces. Both passes start from a fresh wave of the same amplitude
 * and go through the tones in the same order.
 */
#include "platform/headless/wav_writer.h"

#include "platform/replace_file.h"
#include "platform/square_wave.h"

namespace qd {

namespace {

// The amplitude the headless tone generator plays at.
constexpr std::int16_t kAmplitude = 8000;

void word32(std::string& out, std::uint32_t v) {
    // Low byte first, as RIFF wants: 44100 (0xAC44) goes out as 44 AC 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void word16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::string header(std::uint32_t samples) {
    const std::uint32_t rate = SquareWave::kSampleRate;
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    out += "RIFF";
    // The RIFF size leaves out its own 8 bytes: the 44-byte header counts as 36.
    word32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    word32(out, 16);
    word16(out, 1);  // PCM
    word16(out, 1);  // mono
    word32(out, rate);
    word32(out, rate * 2);
    word16(out, 2);
    word16(out, 16);
    out += "data";
    word32(out, dataBytes);
    return out;
}

// The header, then each tone's samples in turn.
class WavPieces final : public ByteSource {
public:
    WavPieces(const std::vector<Tone>& tones, std::uint32_t samples)
        : tones_(tones), piece_(header(samples)) {}

    std::string_view next() override {
        if (headerGiven_) {
            piece_.clear();
            // A tone too short for a sample gives none; the next one is taken then.
            while (piece_.empty() && next_ < tones_.size()) {
                // render appends, so the previous tone's samples must go first.
                samples_.clear();
                wave_.render(tones_[next_++], samples_);
                for (const std::int16_t s : samples_) word16(piece_, static_cast<std::uint16_t>(s));
            }
        }
        headerGiven_ = true;
        // The view points into piece_, so it holds only until the next call. Once the tones run
        // out the piece is empty.
        return piece_;
    }

private:
    // Held by reference: the caller's tones must outlive this object.
    const std::vector<Tone>& tones_;
    std::size_t next_ = 0;
    bool headerGiven_ = false;
    SquareWave wave_{kAmplitude};
    std::vector<std::int16_t> samples_;
    std::string piece_;
};

}  // namespace

std::vector<std::int16_t> wavSamples(const std::vector<Tone>& tones) {
    SquareWave wave{kAmplitude};
    std::vector<std::int16_t> samples;
    for (const Tone& tone : tones) wave.render(tone, samples);
    return samples;
}

std::uint64_t wavSampleCount(const std::vector<Tone>& tones) {
    SquareWave wave{kAmplitude};
    std::uint64_t samples = 0;
    for (const Tone& tone : tones) samples += static_cast<std::uint64_t>(wave.skip(tone));
    return samples;
}

std::string wavTooLong(const std::string& file) {
    return "cannot write " + file + ": the sound is too long for a WAV file";
}

bool writeWav(const std::string& file, const std::vector<Tone>& tones, std::string& error,
              FileOps& ops) {
    const std::uint64_t samples = wavSampleCount(tones);
    if (samples > kLongestWav) {
        error = wavTooLong(file);
        return false;
    }
    // The check above makes the narrowing exact: at the limit of 2147483629 samples, the header's
    // 36 + 2 * samples is 4294967294, which still fits 32 bits.
    WavPieces pieces(tones, static_cast<std::uint32_t>(samples));
    if (const int failure = writeOutput(file, pieces, ops)) {
        error = "cannot write " + file + ": " + writeFailure(failure);
        return false;
    }
    return true;
}

}  // namespace qd
