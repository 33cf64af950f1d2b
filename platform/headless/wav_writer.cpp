#include "platform/headless/wav_writer.h"

#include <cstring>

#include "platform/replace_file.h"
#include "platform/square_wave.h"

namespace qd {

namespace {

void word32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void word16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string wavBytes(const std::vector<std::int16_t>& samples) {
    const std::uint32_t rate = SquareWave::kSampleRate;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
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
    for (std::int16_t s : samples) word16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool writeWav(const std::string& file, const std::vector<std::int16_t>& samples, std::string& error,
              FileOps& ops) {
    // The header counts the bytes in 32 bits.
    if (samples.size() > (0xFFFFFFFFu - 36) / 2) {
        error = "cannot write " + file + ": the sound is too long for a WAV file";
        return false;
    }
    if (const int failure = replaceFile(file, wavBytes(samples), ops)) {
        error = "cannot write " + file + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

}  // namespace qd
