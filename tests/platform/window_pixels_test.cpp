// The window's pixels: the sixteen colours, and every form of the conversion against one lookup a
// pixel.
#include "platform/window_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ega_palette.h"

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
        const std::uint32_t dark = kWindowPalette[c];
        const std::uint32_t bright = kWindowPalette[c + 8];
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
    for (int c = 0; c < 256; ++c) EXPECT_EQ(argb[c], kWindowPalette[c % 16]) << c;
}

TEST(Palette, EveryFormConvertsLikeOneLookupAPixelAtAnyLengthAndAlignment) {
    // Every byte value at every position, so the wide forms' lanes and tails all see each colour.
    std::vector<std::uint8_t> colours(720);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<std::uint8_t>(i * 37 + i / 256);
    for (const Simd simd : availableSimds()) {
        for (int offset = 0; offset < 16; ++offset) {
            for (const int count :
                 {0, 1, 2, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 79, 80, 81, 100, 640, 691}) {
                // Room around the output, which must stay untouched; the output starts at every
                // place within a cache line.
                std::vector<std::uint32_t> out(static_cast<std::size_t>(count) + 20, 0x12345678);
                coloursToArgb(colours.data() + offset, out.data() + 1 + offset, count, simd);
                const std::size_t start = 1 + static_cast<std::size_t>(offset);
                for (std::size_t i = 0; i < out.size(); ++i) {
                    const bool inside = i >= start && i < start + static_cast<std::size_t>(count);
                    const std::uint32_t expected =
                        inside
                            ? kWindowPalette[colours[i - start + static_cast<std::size_t>(offset)] %
                                             16]
                            : 0x12345678;
                    ASSERT_EQ(out[i], expected) << simdName(simd) << " offset " << offset
                                                << " count " << count << " at " << i;
                }
            }
        }
    }
}

TEST(Palette, TheWindowsColoursAreThoseOfThePicturesAndFiles) {
    for (std::size_t c = 0; c < 16; ++c) {
        const Rgb& rgb = kEgaPalette[c];
        EXPECT_EQ(kWindowPalette[c],
                  0xFF000000u | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b)
            << c;
    }
}

}  // namespace
}  // namespace qd
