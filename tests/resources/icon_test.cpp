// The icon: square, opaque, framed in the Magic Box's colours around the sample painting's eyes
// with the white Paint Cursor.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/ega_palette.h"
#include "resources/draw_icon.h"

namespace qd {
namespace {

using Colour = std::tuple<int, int, int>;

Colour at(const std::vector<std::uint8_t>& icon, int size, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
    return {icon[i], icon[i + 1], icon[i + 2]};
}

Colour ega(int colour) {
    const Rgb& c = kEgaPalette[static_cast<std::size_t>(colour)];
    return {c.r, c.g, c.b};
}

TEST(Icon, IsFramedInTheMagicBoxColoursAroundTheEyesAndTheCursor) {
    for (int size : {48, 128, 256}) {
        const auto icon = art::drawIcon(size);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(size) * size * 4);
        for (std::size_t i = 3; i < icon.size(); i += 4) ASSERT_EQ(icon[i], 255) << size;
        const int last = size - 1, middle = size / 2;
        // The box's top row is 13 then 12, its bottom row 5 then 6; its left column runs 1, 2,
        // 3, 4 down and its right column 11, 10, 9, 7.
        EXPECT_EQ(at(icon, size, 0, 0), ega(13)) << size;
        EXPECT_EQ(at(icon, size, last, 0), ega(12)) << size;
        EXPECT_EQ(at(icon, size, 0, last), ega(5)) << size;
        EXPECT_EQ(at(icon, size, last, last), ega(6)) << size;
        EXPECT_EQ(at(icon, size, 0, size / 8 + size / 16), ega(1)) << size;
        EXPECT_EQ(at(icon, size, 0, size * 7 / 8 - size / 16), ega(4)) << size;
        EXPECT_EQ(at(icon, size, last, size / 8 + size / 16), ega(11)) << size;
        EXPECT_EQ(at(icon, size, last, size * 7 / 8 - size / 16), ega(7)) << size;
        // Inside: the blue of the box, the green of the irises, the cursor's white.
        std::set<Colour> inside;
        for (int y = size / 8; y < size * 7 / 8; ++y)
            for (int x = size / 8; x < size * 7 / 8; ++x) inside.insert(at(icon, size, x, y));
        for (int colour : {1, 10, 15})
            EXPECT_EQ(inside.count(ega(colour)), 1u) << size << " " << colour;
        EXPECT_EQ(at(icon, size, middle, size / 8), ega(1)) << size;
    }
}

}  // namespace
}  // namespace qd
