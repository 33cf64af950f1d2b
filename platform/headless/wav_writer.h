// Mono 16-bit 44,100 Hz WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_ops.h"

namespace qd {

// The WAV file's bytes.
std::string wavBytes(const std::vector<std::int16_t>& samples);

// Writes the file whole or leaves an older one as it was; false with the reason in error.
bool writeWav(const std::string& file, const std::vector<std::int16_t>& samples, std::string& error,
              FileOps& ops = systemFileOps());

}  // namespace qd
