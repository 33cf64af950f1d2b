// The 16 colours of the standard EGA palette, as red, green, blue.
#pragma once

#include <array>
#include <cstdint>

namespace qd {

struct Rgb {
    std::uint8_t r, g, b;
};

// The index is the colour number. Bit 0 adds 0xAA of blue, bit 1 of green, bit 2 of red, and bit 3
// adds 0x55 to all three: 9 is blue plus bright, {0x55, 0x55, 0xFF}. Colour 6 departs from this,
// with its green halved to 0x55, which makes it brown instead of dark yellow.
constexpr std::array<Rgb, 16> kEgaPalette{{{0x00, 0x00, 0x00},
                                           {0x00, 0x00, 0xAA},
                                           {0x00, 0xAA, 0x00},
                                           {0x00, 0xAA, 0xAA},
                                           {0xAA, 0x00, 0x00},
                                           {0xAA, 0x00, 0xAA},
                                           {0xAA, 0x55, 0x00},
                                           {0xAA, 0xAA, 0xAA},
                                           {0x55, 0x55, 0x55},
                                           {0x55, 0x55, 0xFF},
                                           {0x55, 0xFF, 0x55},
                                           {0x55, 0xFF, 0xFF},
                                           {0xFF, 0x55, 0x55},
                                           {0xFF, 0x55, 0xFF},
                                           {0xFF, 0xFF, 0x55},
                                           {0xFF, 0xFF, 0xFF}}};

}  // namespace qd
