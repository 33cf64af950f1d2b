#include "platform/sdl/frame_layout.h"

#include <algorithm>

namespace qd {

const std::array<std::uint32_t, 16> kEgaPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

void coloursToArgb(const std::uint8_t* colours, std::uint32_t* argb, int count) {
    for (int i = 0; i < count; ++i) argb[i] = kEgaPalette[colours[i] & 0x0F];
}

PictureRect letterbox(int width, int height) {
    PictureRect r;
    if (width <= 0 || height <= 0) return r;
    // Compare width / height with 4 / 3 in whole numbers; round the other side to nearest.
    if (static_cast<long long>(width) * 3 <= static_cast<long long>(height) * 4) {
        r.width = width;
        r.height = std::min(height, static_cast<int>((static_cast<long long>(width) * 3 + 2) / 4));
    } else {
        r.height = height;
        r.width = std::min(width, static_cast<int>((static_cast<long long>(height) * 4 + 1) / 3));
    }
    r.x = (width - r.width) / 2;
    r.y = (height - r.height) / 2;
    return r;
}

}  // namespace qd
