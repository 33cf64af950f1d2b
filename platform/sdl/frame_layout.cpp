/*
 * Fits the largest centred 4:3 picture into a window, and maps a window point back to frame
 * coordinates through such a rectangle.
 */
#include "platform/sdl/frame_layout.h"

#include <algorithm>

#include "platform/platform.h"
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
        // A height of 101 gives (404 + 1) / 3 = 135, the nearest to 134.67.
        r.width = std::min(width, static_cast<int>((static_cast<long long>(height) * 4 + 1) / 3));
    }
    r.x = (width - r.width) / 2;
    r.y = (height - r.height) / 2;
    return r;
}

std::optional<PlanePoint> planePointAt(const PictureRect& picture, int x, int y) {
    const long long px = x - picture.x;
    const long long py = y - picture.y;
    // A picture with no width or height turns every point away here, so the divisions below never
    // meet a zero.
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return std::nullopt;
    // px is at most width - 1, so rounding down keeps the result below kFrameWidth.
    return PlanePoint{static_cast<int>(px * kFrameWidth / picture.width),
                      static_cast<int>(py * kFrameHeight / picture.height)};
}

}  // namespace qd
