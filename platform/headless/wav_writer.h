// Mono 16-bit 44,100 Hz WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/platform.h"

namespace qd {

// The header counts the bytes in 32 bits: no WAV file holds more samples than this.
constexpr std::uint64_t kLongestWav = (0xFFFFFFFFu - 36) / 2;

// The samples the tones make, as the headless tone generator plays them, and how many they are.
std::vector<std::int16_t> wavSamples(const std::vector<Tone>& tones);
std::uint64_t wavSampleCount(const std::vector<Tone>& tones);

// The WAV file of the tones. It is written whole or leaves an older one as it was, in pieces
// of a note each, so that a long one is never held whole; a pipe or a terminal is written into.
// False with the reason in error; a sound longer than a WAV file holds is refused before anything
// is written.
// The refusal of a sound longer than a WAV file holds.
std::string wavTooLong(const std::string& file);
bool writeWav(const std::string& file, const std::vector<Tone>& tones, std::string& error,
              FileOps& ops = systemFileOps());

}  // namespace qd
