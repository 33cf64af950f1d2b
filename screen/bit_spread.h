// Eight pixels from the eight bits of a byte, most significant bit leftmost.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

// The byte order of the words the pixels are moved through.
static_assert(std::endian::native == std::endian::little);

namespace qd {

// kSpread[b]: eight bytes, byte i holding bit (7 - i) of b.
inline constexpr std::array<std::uint64_t, 256> kSpread = [] {
    std::array<std::uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            if (b & (0x80 >> i)) v |= std::uint64_t{1} << (8 * i);
        }
        table[static_cast<std::size_t>(b)] = v;
    }
    return table;
}();

}  // namespace qd
