#include "platform/sdl/frame_layout.h"

#include <algorithm>

#include "platform/window_pixels.h"

namespace qd {

const std::array<std::uint32_t, 16> kEgaPalette = kWindowPalette;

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
