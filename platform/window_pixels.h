// The window's pixels from the screen's colour numbers: 0xAARRGGBB in the colours of the colour
// graphics adapter.
#pragma once

#include <array>
#include <cstdint>

#include "platform/simd.h"

namespace qd {

// 0xAARRGGBB of colours 0..15.
inline constexpr std::array<std::uint32_t, 16> kWindowPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// Colour numbers to 0xAARRGGBB pixels. Only the low four bits of a colour count.
void coloursToArgb(const std::uint8_t* colours, std::uint32_t* argb, int count,
                   Simd simd = bestSimd());

}  // namespace qd
