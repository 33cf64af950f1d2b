// The pixel work of capture and put in every form this processor has: each form gives the same
// bytes as the portable loop for every raster operation, every width from 1 to 70 and widths on
// either side of the wide forms' steps at every x from 0 to 15, and whole screens; the portable
// loop itself is checked against a plain model.
#include "screen/plane_strips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/simd.h"
#include "raster_model.h"

namespace qd {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 640;
constexpr int kHeight = 200;
// Every width up to 70, then widths on either side of 128 and 256 pixels, the longest steps, and
// of 384, where a row's odd unit of 128 pairs with the next row's.
std::vector<int> testWidths() {
    std::vector<int> widths;
    for (int width = 1; width <= 70; ++width) widths.push_back(width);
    for (const int width :
         {127, 128, 129, 135, 136, 137, 191, 192, 255, 256, 257, 263, 383, 384, 385, 423})
        widths.push_back(width);
    return widths;
}

constexpr RasterOp kOps[] = {RasterOp::Or, RasterOp::And, RasterOp::InvertCopy, RasterOp::Copy,
                             RasterOp::Xor};

// A screen-sized plane of colours 0..15.
Bytes randomPlane(std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes plane(kWidth * kHeight);
    for (std::uint8_t& p : plane) p = static_cast<std::uint8_t>(rng() % 16);
    return plane;
}

// Random block rows, junk in the unused bits included.
Bytes randomStrips(int width, int height, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes strips(static_cast<std::size_t>(height) * 4 * ((width + 7) / 8));
    for (std::uint8_t& b : strips) b = static_cast<std::uint8_t>(rng());
    return strips;
}

Bytes pack(const Bytes& plane, int x, int y, int width, int height, Simd simd) {
    // One spare byte past the block, which no form may write.
    Bytes out(static_cast<std::size_t>(height) * 4 * ((width + 7) / 8) + 1, 0xA5);
    packPlaneStrips(plane.data() + y * kWidth + x, kWidth, width, height, out.data(), simd);
    EXPECT_EQ(out.back(), 0xA5) << "written past the block";
    out.pop_back();
    return out;
}

Bytes unpack(Bytes plane, const Bytes& strips, int x, int y, int width, int height, RasterOp op,
             Simd simd) {
    unpackPlaneStrips(strips.data(), width, height, plane.data() + y * kWidth + x, kWidth, op,
                      simd);
    return plane;
}

// The layout the long way: per row plane 0..3, pixel i in bit 7 - i % 8 of byte i / 8.
Bytes modelPack(const Bytes& plane, int x, int y, int width, int height) {
    const int strip = (width + 7) / 8;
    Bytes out(static_cast<std::size_t>(height) * 4 * strip, 0);
    for (int row = 0; row < height; ++row)
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < width; ++i)
                if ((plane[static_cast<std::size_t>((y + row) * kWidth + x + i)] >> k) & 1)
                    out[static_cast<std::size_t>((row * 4 + k) * strip + i / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> (i % 8));
    return out;
}

Bytes modelUnpack(Bytes plane, const Bytes& strips, int x, int y, int width, int height,
                  RasterOp op) {
    const int strip = (width + 7) / 8;
    for (int row = 0; row < height; ++row) {
        for (int i = 0; i < width; ++i) {
            int p = 0;
            for (int k = 0; k < 4; ++k)
                if (strips[static_cast<std::size_t>((row * 4 + k) * strip + i / 8)] &
                    (0x80 >> (i % 8)))
                    p |= 1 << k;
            std::uint8_t& s = plane[static_cast<std::size_t>((y + row) * kWidth + x + i)];
            s = static_cast<std::uint8_t>(modelCombine(s, p, op));
        }
    }
    return plane;
}

Bytes unpackOver(Bytes plane, const Bytes& strips, int x, int y, int width, int height, int colour,
                 RasterOp op, Simd simd) {
    unpackPlaneStripsOver(strips.data(), width, height, colour, plane.data() + y * kWidth + x,
                          kWidth, op, simd);
    return plane;
}

// A put over a colour by the model: the block's rectangle filled with the colour, then the put.
Bytes modelUnpackOver(Bytes plane, const Bytes& strips, int x, int y, int width, int height,
                      int colour, RasterOp op) {
    for (int row = 0; row < height; ++row)
        for (int i = 0; i < width; ++i)
            plane[static_cast<std::size_t>((y + row) * kWidth + x + i)] =
                static_cast<std::uint8_t>(colour);
    return modelUnpack(std::move(plane), strips, x, y, width, height, op);
}

std::string where(Simd simd, int x, int width, RasterOp op) {
    return std::string(simdName(simd)) + " x " + std::to_string(x) + " width " +
           std::to_string(width) + " op " + std::to_string(static_cast<int>(op));
}

TEST(PlaneStripsTest, ThePortableLoopMatchesTheModel) {
    const Bytes plane = randomPlane(1);
    for (int width = 1; width <= 70; ++width) {
        for (int x = 0; x < 16; x += 5) {
            const int y = width % 7;
            ASSERT_EQ(pack(plane, x, y, width, 3, Simd::Portable), modelPack(plane, x, y, width, 3))
                << where(Simd::Portable, x, width, RasterOp::Copy);
            const Bytes strips = randomStrips(width, 3, static_cast<std::uint32_t>(width));
            for (const RasterOp op : kOps)
                ASSERT_EQ(unpack(plane, strips, x, y, width, 3, op, Simd::Portable),
                          modelUnpack(plane, strips, x, y, width, 3, op))
                    << where(Simd::Portable, x, width, op);
        }
    }
}

TEST(PlaneStripsTest, EveryFormCapturesTheSameBytesAtEveryWidthAndAlignment) {
    const Bytes plane = randomPlane(2);
    for (const Simd simd : availableSimds()) {
        for (const int width : testWidths()) {
            for (int x = 0; x < 16; ++x) {
                const int y = (width + x) % 9;
                ASSERT_EQ(pack(plane, x, y, width, 3, simd),
                          pack(plane, x, y, width, 3, Simd::Portable))
                    << where(simd, x, width, RasterOp::Copy);
            }
        }
    }
}

TEST(PlaneStripsTest, EveryFormPutsTheSamePixelsForEveryOpWidthAndAlignment) {
    const Bytes plane = randomPlane(3);
    for (const Simd simd : availableSimds()) {
        for (const int width : testWidths()) {
            const Bytes strips = randomStrips(width, 3, static_cast<std::uint32_t>(100 + width));
            for (int x = 0; x < 16; ++x) {
                const int y = (width + 2 * x) % 11;
                for (const RasterOp op : kOps)
                    ASSERT_EQ(unpack(plane, strips, x, y, width, 3, op, simd),
                              unpack(plane, strips, x, y, width, 3, op, Simd::Portable))
                        << where(simd, x, width, op);
            }
        }
    }
}

TEST(PlaneStripsTest, EveryFormAgreesOnWholeScreensAndTheScreensRightEdge) {
    const Bytes plane = randomPlane(4);
    const Bytes whole = randomStrips(kWidth, kHeight, 5);
    for (const Simd simd : availableSimds()) {
        EXPECT_EQ(pack(plane, 0, 0, kWidth, kHeight, simd), modelPack(plane, 0, 0, kWidth, kHeight))
            << simdName(simd);
        for (const RasterOp op : kOps)
            EXPECT_EQ(unpack(plane, whole, 0, 0, kWidth, kHeight, op, simd),
                      modelUnpack(plane, whole, 0, 0, kWidth, kHeight, op))
                << simdName(simd) << " op " << static_cast<int>(op);
        // Blocks that end on the last pixel of the last row: nothing is read or written past it.
        for (const int width : {33, 64, 120, 128, 171, 278}) {
            const int x = kWidth - width;
            const int y = kHeight - 5;
            EXPECT_EQ(pack(plane, x, y, width, 5, simd), modelPack(plane, x, y, width, 5))
                << where(simd, x, width, RasterOp::Copy);
            const Bytes strips = randomStrips(width, 5, static_cast<std::uint32_t>(width));
            for (const RasterOp op : kOps)
                EXPECT_EQ(unpack(plane, strips, x, y, width, 5, op, simd),
                          modelUnpack(plane, strips, x, y, width, 5, op))
                    << where(simd, x, width, op);
        }
    }
}

TEST(PlaneStripsTest, EveryFormTakesBlocksOfOneOrTwoRows) {
    // The wide forms take their steps two at a time, pairing a row's odd step with the next
    // row's: here a row may have no next row to pair with.
    const Bytes plane = randomPlane(8);
    for (const Simd simd : availableSimds()) {
        for (const int height : {1, 2}) {
            for (const int width : {128, 200, 256, 384, 520, 640}) {
                const int x = kWidth - width;
                const int y = 7;
                EXPECT_EQ(pack(plane, x, y, width, height, simd),
                          modelPack(plane, x, y, width, height))
                    << where(simd, x, width, RasterOp::Copy) << " height " << height;
                const Bytes strips =
                    randomStrips(width, height, static_cast<std::uint32_t>(width + height));
                for (const RasterOp op : kOps)
                    EXPECT_EQ(unpack(plane, strips, x, y, width, height, op, simd),
                              modelUnpack(plane, strips, x, y, width, height, op))
                        << where(simd, x, width, op) << " height " << height;
            }
        }
    }
}

TEST(PlaneStripsTest, EveryFormPutsOverAColourAsOverAScreenFilledWithIt) {
    // Only the block's rectangle takes the colour; the pixels around it stay as they were.
    const Bytes plane = randomPlane(6);
    for (const Simd simd : availableSimds()) {
        for (const int width : testWidths()) {
            const Bytes strips = randomStrips(width, 3, static_cast<std::uint32_t>(200 + width));
            for (int x = 0; x < 16; x += 3) {
                const int y = (width + x) % 13;
                const int colour = (width + x) % 16;
                for (const RasterOp op : kOps)
                    ASSERT_EQ(unpackOver(plane, strips, x, y, width, 3, colour, op, simd),
                              modelUnpackOver(plane, strips, x, y, width, 3, colour, op))
                        << where(simd, x, width, op) << " colour " << colour;
            }
        }
        const Bytes whole = randomStrips(kWidth, kHeight, 7);
        for (const RasterOp op : kOps)
            EXPECT_EQ(unpackOver(plane, whole, 0, 0, kWidth, kHeight, 9, op, simd),
                      modelUnpackOver(plane, whole, 0, 0, kWidth, kHeight, 9, op))
                << simdName(simd) << " op " << static_cast<int>(op);
    }
}

}  // namespace
}  // namespace qd
