// The 8 x 8 glyphs of code page 437, drawn by us.
#pragma once

#include <array>
#include <cstdint>

namespace qd {

// Eight rows, top first; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

const Glyph& glyph(std::uint8_t code);

}  // namespace qd
