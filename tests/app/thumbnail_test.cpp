// The thumbnail's pixels: the painting's colours, each pixel the mean of the painting under it.
#include <gtest/gtest.h>

#include <vector>

#include "app/picture_commands.h"

namespace qd {
namespace {

std::vector<int> rgbAt(const Thumbnail& t, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * t.width + x) * 4;
    return {t.rgba[at], t.rgba[at + 1], t.rgba[at + 2], t.rgba[at + 3]};
}

TEST(Thumbnail, EachPixelIsTheMeanOfThePaintingUnderIt) {
    // Colour 4 (red) left of x 320, colour 1 (blue) from there.
    std::vector<std::uint8_t> painting(640 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) painting[y * 640 + x] = x < 320 ? 4 : 1;
    const Thumbnail t = thumbnailPicture(painting, 8);
    ASSERT_EQ(t.width, 8);
    ASSERT_EQ(t.height, 6);
    ASSERT_EQ(t.rgba.size(), 8u * 6u * 4u);
    EXPECT_EQ(rgbAt(t, 0, 0), (std::vector<int>{0xAA, 0, 0, 255}));
    EXPECT_EQ(rgbAt(t, 7, 0), (std::vector<int>{0, 0, 0xAA, 255}));
    // A pixel over the edge is the mean of both sides.
    const Thumbnail odd = thumbnailPicture(painting, 7);
    EXPECT_EQ(rgbAt(odd, 3, 0), (std::vector<int>{0x55, 0, 0x55, 255}));
    // Larger than the painting: each of its pixels is a few pixels of the thumbnail.
    const Thumbnail large = thumbnailPicture(painting, 1024);
    EXPECT_EQ(large.height, 768);
    EXPECT_EQ(rgbAt(large, 511, 767), (std::vector<int>{0xAA, 0, 0, 255}));
    EXPECT_EQ(rgbAt(large, 512, 767), (std::vector<int>{0, 0, 0xAA, 255}));
}

}  // namespace
}  // namespace qd
