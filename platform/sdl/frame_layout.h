// Where and in which colours the 640 x 200 picture goes on the window: the 16 colours of the
// colour graphics adapter, and the 4:3 rectangle, black bars around it, that the old monitors
// stretched the picture to.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qd {

// 0xAARRGGBB of colours 0..15.
extern const std::array<std::uint32_t, 16> kEgaPalette;

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 4:3 rectangle that fits an output of width x height pixels, centred.
PictureRect letterbox(int width, int height);

struct PlanePoint {
    int x = 0;
    int y = 0;
    bool operator==(const PlanePoint&) const = default;
};

// The pixel of the 640 x 200 picture shown at point (x, y) of the output, or nothing over the
// bars around it.
std::optional<PlanePoint> planePointAt(const PictureRect& picture, int x, int y);

}  // namespace qd
