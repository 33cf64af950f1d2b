// 640 x 200 screenshots as 8-bit indexed PNG files with the EGA palette.
#pragma once

#include <cstdint>
#include <string>

namespace qd {

bool writeIndexedPng(const std::string& file, const std::uint8_t* pixels, int width, int height,
                     std::string& error);

}  // namespace qd
