#include "platform/headless/wav_writer.h"

#include <fstream>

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

bool writeWav(const std::string& file, const std::vector<std::int16_t>& samples,
              std::string& error) {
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
    std::ofstream f(file, std::ios::binary);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    f.close();
    if (!f) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace qd
