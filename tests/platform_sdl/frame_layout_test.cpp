// The picture's colours and its place in the window.
#include "platform/sdl/frame_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qd {
namespace {

TEST(Palette, ColoursAreTheSixteenOfTheColourAdapter) {
    struct Entry {
        std::uint8_t colour;
        std::uint32_t argb;
    };
    // Black, the dark blue, brown (not dark yellow), light grey, dark grey, yellow, white.
    const Entry entries[] = {{0, 0xFF000000}, {1, 0xFF0000AA},  {6, 0xFFAA5500}, {7, 0xFFAAAAAA},
                             {8, 0xFF555555}, {14, 0xFFFFFF55}, {15, 0xFFFFFFFF}};
    for (const Entry& e : entries) {
        std::uint32_t out = 0;
        coloursToArgb(&e.colour, &out, 1);
        EXPECT_EQ(out, e.argb) << int(e.colour);
    }
}

TEST(Palette, BrightColoursAreTheDarkOnesWithIntensity) {
    // Colours 8..15 add 0x55 to every channel of colours 0..7, except brown (6), whose green is
    // half of the others: its bright partner, yellow, gains 0xAA there.
    for (int c = 0; c < 8; ++c) {
        const std::uint32_t dark = kEgaPalette[c];
        const std::uint32_t bright = kEgaPalette[c + 8];
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = (dark >> shift) & 0xFF;
            const int b = (bright >> shift) & 0xFF;
            const int gain = (c == 6 && shift == 8) ? 0xAA : 0x55;
            EXPECT_EQ(b - d, gain) << c << " channel " << shift;
        }
        EXPECT_EQ(dark >> 24, 0xFFu);
        EXPECT_EQ(bright >> 24, 0xFFu);
    }
}

TEST(Palette, OnlyTheLowFourBitsCount) {
    std::vector<std::uint8_t> colours;
    for (int c = 0; c < 256; ++c) colours.push_back(static_cast<std::uint8_t>(c));
    std::vector<std::uint32_t> argb(colours.size());
    coloursToArgb(colours.data(), argb.data(), static_cast<int>(colours.size()));
    for (int c = 0; c < 256; ++c) EXPECT_EQ(argb[c], kEgaPalette[c % 16]) << c;
}

TEST(Palette, EveryFormConvertsLikeOneLookupAPixelAtAnyLengthAndAlignment) {
    // Every byte value at every position, so the wide forms' lanes and tails all see each colour.
    std::vector<std::uint8_t> colours(700);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<std::uint8_t>(i * 37 + i / 256);
    for (const Simd simd : availableSimds()) {
        for (int offset = 0; offset < 8; ++offset) {
            for (const int count : {0, 1, 2, 7, 31, 32, 33, 63, 64, 65, 100, 640, 691}) {
                // Room around the output, which must stay untouched.
                std::vector<std::uint32_t> out(static_cast<std::size_t>(count) + 10, 0x12345678);
                coloursToArgb(colours.data() + offset, out.data() + 1 + offset % 3, count, simd);
                const std::size_t start = 1 + static_cast<std::size_t>(offset % 3);
                for (std::size_t i = 0; i < out.size(); ++i) {
                    const bool inside = i >= start && i < start + static_cast<std::size_t>(count);
                    const std::uint32_t expected =
                        inside ? kEgaPalette[colours[i - start + static_cast<std::size_t>(offset)] %
                                             16]
                               : 0x12345678;
                    ASSERT_EQ(out[i], expected) << simdName(simd) << " offset " << offset
                                                << " count " << count << " at " << i;
                }
            }
        }
    }
}

struct LetterboxCase {
    int width, height;
    PictureRect expected;
};

TEST(Letterbox, FitsTheLargestCentredFourByThree) {
    const LetterboxCase cases[] = {
        {960, 720, {0, 0, 960, 720}},  // the default window: no bars
        {640, 480, {0, 0, 640, 480}},
        {1280, 720, {160, 0, 960, 720}},  // wide: bars left and right
        {1920, 1080, {240, 0, 1440, 1080}},
        {800, 1000, {0, 200, 800, 600}},  // tall: bars above and below
        {1000, 600, {100, 0, 800, 600}},
        {961, 720, {0, 0, 960, 720}},  // one spare column goes to the right
        {101, 100, {0, 12, 101, 76}},  // 101 * 3 / 4 = 75.75 rounds to 76
    };
    for (const LetterboxCase& c : cases) {
        const PictureRect r = letterbox(c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(r.height, c.expected.height) << c.width << "x" << c.height;
    }
}

TEST(Letterbox, AlwaysInsideFourByThreeAndCentredForManySizes) {
    for (int w = 1; w <= 400; w += 7) {
        for (int h = 1; h <= 400; h += 11) {
            const PictureRect r = letterbox(w, h);
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_LE(r.x + r.width, w);
            ASSERT_LE(r.y + r.height, h);
            // One side fills the output, the other is within rounding of 4:3.
            EXPECT_TRUE(r.width == w || r.height == h) << w << "x" << h;
            EXPECT_LE(std::abs(r.width * 3 - r.height * 4), 4) << w << "x" << h;
            EXPECT_LE(std::abs((w - r.width) - 2 * r.x), 1);
            EXPECT_LE(std::abs((h - r.height) - 2 * r.y), 1);
        }
    }
}

TEST(Letterbox, NothingForAnEmptyOutput) {
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 100}, std::pair{100, 0}}) {
        const PictureRect r = letterbox(w, h);
        EXPECT_EQ(r.width, 0);
        EXPECT_EQ(r.height, 0);
    }
}

}  // namespace
}  // namespace qd
