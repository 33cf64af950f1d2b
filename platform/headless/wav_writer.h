// Mono 16-bit 44,100 Hz WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qd {

bool writeWav(const std::string& file, const std::vector<std::int16_t>& samples,
              std::string& error);

}  // namespace qd
