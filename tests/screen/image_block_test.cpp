// Image blocks: the planar byte layout of a capture and the raster operations of a put, both
// checked against a plain pixel-by-pixel model written here.
#include "screen/image_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "raster_model.h"
#include "screen/fatal_error.h"
#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace qd {

// Names the operation in test output.
void PrintTo(RasterOp op, std::ostream* os) {
    // Indexed by the enumerator's numeric value, so the names must stay in the enum's order and a
    // new operation needs an entry here. opName() builds test names from the same text, which is
    // why each entry is a single word of letters.
    static const char* const kNames[] = {"Or", "And", "InvertCopy", "Copy", "Xor"};
    *os << kNames[static_cast<int>(op)];
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// The layout written out the long way: size words, then per row plane 0..3, eight pixels a byte,
// leftmost pixel in the top bit, unused bits 0.
Bytes naivePack(const Screen& screen, int x1, int y1, int width, int height) {
    // Low byte first: a width of 640 becomes 128, 2, since 2 * 256 + 128 = 640.
    Bytes out{static_cast<std::uint8_t>(width % 256), static_cast<std::uint8_t>(width / 256),
              static_cast<std::uint8_t>(height % 256), static_cast<std::uint8_t>(height / 256)};
    // Rounded up to whole bytes: 8 pixels take 1 byte, 9 take 2 and 17 take 3.
    const int strip = (width + 7) / 8;
    for (int row = 0; row < height; ++row) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int j = 0; j < strip; ++j) {
                int byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int i = 8 * j + bit;
                    // The width test comes first, so no pixel beyond the rectangle is read. For
                    // the 171-wide block at x = 469, bits 171 to 175 of the strip would otherwise
                    // ask for columns 640 to 644, which are off the screen.
                    if (i < width && ((screen.readPixel(x1 + i, y1 + row) >> plane) & 1))
                        byte |= 0x80 >> bit;
                }
                out.push_back(static_cast<std::uint8_t>(byte));
            }
        }
    }
    return out;
}

// A block of the given pixels (row by row) laid out by hand; the unused low bits of each strip's
// last byte are set to junk, which a put must ignore.
void packPixels(const std::vector<int>& pixels, int width, int height, std::uint32_t junk,
                ImageBuffer& buffer) {
    // The storage must exist before data() is asked for it. The caller sizes the buffer for 4 + 4
    // * strip * height bytes; nothing below checks that.
    buffer.allocate();
    std::uint8_t* out = buffer.data();
    *out++ = static_cast<std::uint8_t>(width % 256);
    *out++ = static_cast<std::uint8_t>(width / 256);
    *out++ = static_cast<std::uint8_t>(height % 256);
    *out++ = static_cast<std::uint8_t>(height / 256);
    const int strip = (width + 7) / 8;
    for (int row = 0; row < height; ++row) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int j = 0; j < strip; ++j) {
                int byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int i = 8 * j + bit;
                    if (i < width) {
                        if ((pixels[static_cast<std::size_t>(row * width + i)] >> plane) & 1)
                            byte |= 0x80 >> bit;
                    } else if ((junk >> ((plane * 8 + bit) % 32)) & 1) {
                        // Reached only in the last byte of a strip. plane * 8 + bit runs from 0 to
                        // 31, so each plane takes its junk from its own byte of the word, and
                        // every row repeats the same pattern.
                        byte |= 0x80 >> bit;
                    }
                }
                *out++ = static_cast<std::uint8_t>(byte);
            }
        }
    }
}

// Copies the whole capacity, not just the block the header describes, so a stray write behind the
// block shows up in a comparison too.
Bytes bufferBytes(const ImageBuffer& buffer) {
    return {buffer.data(), buffer.data() + buffer.capacity()};
}

class ImageBlockTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test draws on a screen that has
    // no graphics mode.
    void SetUp() override { ASSERT_TRUE(screen.setGraphicsMode()); }

    // The standard fixes the output of mt19937 for a given seed, so a failure repeats exactly.
    // Tests pass a different seed when they need a picture unlike the one before.
    void randomScreen(std::uint32_t seed) {
        std::mt19937 rng(seed);
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x)
                screen.setPixel(x, y, static_cast<int>(rng() % 16));
    }

    // One byte per pixel, row after row, so pixel (x, y) sits at y * kWidth + x. Comparing two of
    // these copies checks the whole screen.
    Bytes plane() const {
        Bytes out;
        for (int y = 0; y < Screen::kHeight; ++y)
            out.insert(out.end(), screen.planeRow(y), screen.planeRow(y) + Screen::kWidth);
        return out;
    }

    // Declared before the screen, which is constructed from it; members are initialised in
    // declaration order.
    OffscreenDisplay display;
    Screen screen{display};
};

TEST_F(ImageBlockTest, BlockSizesFollowTheStripWidth) {
    struct Case {
        int width, height;
        std::size_t bytes;
    };
    // Each size is 4 header bytes plus 4 planes * strip * height. For 17 x 12 the strip is 3
    // bytes, giving 4 + 4 * 3 * 12 = 148; for 171 x 5 it is 22 bytes, giving 4 + 440 = 444.
    for (const Case c : {Case{64, 40, 1284}, Case{640, 200, 64004}, Case{17, 12, 148},
                         Case{171, 5, 444}, Case{1, 1, 8}, Case{8, 1, 8}, Case{9, 1, 12}}) {
        EXPECT_EQ(blockSize(c.width, c.height), c.bytes) << c.width << "x" << c.height;
        // The capacity is exactly the expected size, so this also shows that a block filling its
        // buffer to the last byte is accepted.
        ImageBuffer buffer("test", c.bytes);
        buffer.allocate();
        capture(screen, 0, 0, c.width - 1, c.height - 1, buffer);
        EXPECT_EQ(buffer.width(), c.width);
        EXPECT_EQ(buffer.height(), c.height);
        EXPECT_EQ(buffer.blockBytes(), c.bytes);
        // The screen is black, so every pixel byte is 0.
        const Bytes block = buffer.block();
        ASSERT_EQ(block.size(), c.bytes);
        // Starts behind the four bytes of the size words, which are not 0.
        for (std::size_t i = 4; i < block.size(); ++i)
            ASSERT_EQ(block[i], 0) << c.width << "x" << c.height << " byte " << i;
    }
}

TEST_F(ImageBlockTest, CaptureLaysOutPlaneStripsWithTheLeftmostPixelInTheTopBit) {
    randomScreen(1);
    ImageBuffer buffer("test", 64004);
    buffer.allocate();
    // These widths give strips of 1, 2 and 3 bytes with every possible number of unused bits. The
    // one buffer is reused throughout, so block() has to follow the newest header and leave out
    // whatever an earlier, larger capture left behind.
    for (int width = 1; width <= 20; ++width) {
        for (const int height : {1, 3}) {
            const int x = 2 * width + 1;  // odd positions, so bytes never line up with the screen's
            const int y = 3 * width + 1;
            capture(screen, x, y, x + width - 1, y + height - 1, buffer);
            ASSERT_EQ(buffer.block(), naivePack(screen, x, y, width, height))
                << width << "x" << height << " at (" << x << "," << y << ")";
        }
    }
    // Large and edge-touching rectangles.
    capture(screen, 0, 0, 639, 199, buffer);
    EXPECT_EQ(buffer.block(), naivePack(screen, 0, 0, 640, 200));
    // 469 + 170 = 639 and 195 + 4 = 199, so the rectangle ends in the bottom right corner of the
    // screen.
    capture(screen, 469, 195, 639, 199, buffer);
    EXPECT_EQ(buffer.block(), naivePack(screen, 469, 195, 171, 5));
}

TEST_F(ImageBlockTest, UnusedBitsOfAWidth17BlockAreZero) {
    // Colour 15 has all four bits set, so the same strip is expected in every plane.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 17; ++x) screen.setPixel(100 + x, 50 + y, 15);
    // Twice the 148 bytes needed: the size of the block must come from the captured rectangle, not
    // from the capacity.
    ImageBuffer buffer("cursorUnder", 296);
    buffer.allocate();
    capture(screen, 100, 50, 116, 61, buffer);
    const Bytes block = buffer.block();
    ASSERT_EQ(block.size(), 148u);
    for (int row = 0; row < 12; ++row) {
        for (int plane = 0; plane < 4; ++plane) {
            // A plane strip is 3 bytes and a row of four planes 12. Row 1, plane 2 therefore
            // starts at 4 + 12 + 6 = 22.
            const std::size_t strip = 4 + static_cast<std::size_t>(row * 12 + plane * 3);
            EXPECT_EQ(block[strip], 0xFF);
            EXPECT_EQ(block[strip + 1], 0xFF);
            // The third byte holds only the 17th pixel, in its top bit; the other seven bits are
            // unused.
            EXPECT_EQ(block[strip + 2], 0x80) << "row " << row << " plane " << plane;
        }
    }
}

class RasterOpTest : public ImageBlockTest, public ::testing::WithParamInterface<RasterOp> {};

TEST_P(RasterOpTest, PutCombinesEveryBlockPixelAndTouchesNothingElse) {
    const RasterOp op = GetParam();
    std::mt19937 rng(7 + static_cast<int>(op));
    // Enough for every pass: the largest block, 19 x 4, needs 4 + 4 * 3 * 4 = 52 bytes.
    ImageBuffer buffer("test", 400);
    for (int width = 1; width <= 20; ++width) {
        // Heights cycle through 2, 3, 4, 1 as the width grows.
        const int height = 1 + width % 4;
        randomScreen(static_cast<std::uint32_t>(100 * width + static_cast<int>(op)));
        // Must be taken before the put, because the model needs the colour each pixel had on the
        // screen.
        const Bytes before = plane();
        std::vector<int> pixels(static_cast<std::size_t>(width * height));
        for (int& p : pixels) p = static_cast<int>(rng() % 16);
        packPixels(pixels, width, height, rng(), buffer);
        // Modulo 8 the start runs through 3, 1, 7, 5, so blocks begin at different bit positions
        // within a byte.
        const int x0 = 5 + 6 * width;  // always odd
        const int y0 = 1 + 2 * width;
        put(screen, x0, y0, buffer, op);
        for (int y = 0; y < Screen::kHeight; ++y) {
            for (int x = 0; x < Screen::kWidth; ++x) {
                // Also the expected colour of every pixel outside the block, which the put must
                // leave alone.
                const int s = before[static_cast<std::size_t>(y * Screen::kWidth + x)];
                int expected = s;
                if (x >= x0 && x < x0 + width && y >= y0 && y < y0 + height) {
                    const int p = pixels[static_cast<std::size_t>((y - y0) * width + (x - x0))];
                    expected = modelCombine(s, p, op);
                }
                ASSERT_EQ(screen.readPixel(x, y), expected)
                    << "width " << width << " at (" << x << "," << y << ")";
            }
        }
    }
}

// Gives each instance a readable suffix such as Xor in place of an index. gtest requires these
// suffixes to be unique.
std::string opName(const ::testing::TestParamInfo<RasterOp>& info) {
    std::ostringstream name;
    PrintTo(info.param, &name);
    return name.str();
}

INSTANTIATE_TEST_SUITE_P(AllOps, RasterOpTest,
                         ::testing::Values(RasterOp::Or, RasterOp::And, RasterOp::InvertCopy,
                                           RasterOp::Copy, RasterOp::Xor),
                         opName);

TEST_F(ImageBlockTest, CaptureThenCopyPutsTheSamePixelsElsewhere) {
    randomScreen(3);
    ImageBuffer buffer("boxUnder", 1284);
    buffer.allocate();
    capture(screen, 13, 7, 76, 46, buffer);
    // Packed before the put. The target, columns 501 to 564 and rows 133 to 172, does not overlap
    // the source, and both packings start with the same size words, so only pixels can differ.
    const Bytes source = naivePack(screen, 13, 7, 64, 40);
    put(screen, 501, 133, buffer, RasterOp::Copy);
    EXPECT_EQ(naivePack(screen, 501, 133, 64, 40), source);
}

TEST_F(ImageBlockTest, XorTwiceLeavesTheScreenUnchanged) {
    randomScreen(4);
    ImageBuffer buffer("test", 2000);
    buffer.allocate();
    capture(screen, 0, 0, 36, 20, buffer);
    // Puts a different picture under the block, so that the put does not simply meet its own
    // pixels.
    randomScreen(5);
    const Bytes before = plane();
    put(screen, 301, 77, buffer, RasterOp::Xor);
    // Without this check a put that draws nothing would pass the final comparison. The second put
    // restores the screen because s ^ p ^ p = s.
    ASSERT_NE(plane(), before);
    put(screen, 301, 77, buffer, RasterOp::Xor);
    EXPECT_EQ(plane(), before);
}

TEST_F(ImageBlockTest, InvertCopyOfTheWholeScreenNegatesEveryColourAndTwiceRestores) {
    // The colour follows from the position, so the expected negative can be computed below without
    // looking up a saved picture.
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x) screen.setPixel(x, y, (x + 3 * y) % 16);
    const Bytes original = plane();
    ImageBuffer screenSave("screenSave", blockSize(640, 200));
    screenSave.allocate();
    capture(screen, 0, 0, 639, 199, screenSave);
    put(screen, 0, 0, screenSave, RasterOp::InvertCopy);
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            ASSERT_EQ(screen.readPixel(x, y), 15 - (x + 3 * y) % 16) << x << "," << y;
    // The examples named for Reverse.
    EXPECT_EQ(screen.readPixel(0, 0), 15);  // was 0
    EXPECT_EQ(screen.readPixel(1, 0), 14);  // was 1
    EXPECT_EQ(screen.readPixel(7, 0), 8);   // was 7
    // Captures the negative, so the second inversion starts from it and not from the original
    // still held in the buffer. 15 - (15 - c) = c brings each colour back.
    capture(screen, 0, 0, 639, 199, screenSave);
    put(screen, 0, 0, screenSave, RasterOp::InvertCopy);
    EXPECT_EQ(plane(), original);
}

TEST_F(ImageBlockTest, CaptureOffTheScreenOrTooLargeForTheBufferThrowsAndWritesNothing) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
    };
    randomScreen(6);
    ImageBuffer buffer("boxUnder", 1284);
    buffer.allocate();
    // Fills header and pixel bytes alike with a known value, so that even a size word written
    // before the failure is noticed.
    for (std::size_t i = 0; i < buffer.capacity(); ++i) buffer.data()[i] = 0xA5;
    const Bytes before = bufferBytes(buffer);
    // Each case breaks one rule. The four off-screen rectangles are 64 x 40 and would fit the
    // buffer; the last two lie on the screen but need 4 + 4 * 8 * 41 = 1316 and 4 + 4 * 9 * 40 =
    // 1444 bytes.
    for (const Case c :
         {Case{"left of the screen", -1, 0, 62, 39}, Case{"above the screen", 0, -1, 63, 38},
          Case{"past the right edge", 577, 0, 640, 39}, Case{"past the bottom", 0, 161, 63, 200},
          Case{"corners swapped", 63, 39, 0, 0}, Case{"64 x 41 into 1,284 bytes", 0, 0, 63, 40},
          Case{"65 x 40 into 1,284 bytes", 0, 0, 64, 39}}) {
        EXPECT_THROW(capture(screen, c.x1, c.y1, c.x2, c.y2, buffer), FatalError) << c.what;
        EXPECT_EQ(bufferBytes(buffer), before) << c.what;
    }
    // The largest block that fits is taken.
    EXPECT_NO_THROW(capture(screen, 576, 160, 639, 199, buffer));
}

TEST_F(ImageBlockTest, PutOffTheScreenOrOverrunningItsBufferThrowsAndDrawsNothing) {
    struct Case {
        int x, y;
    };
    randomScreen(8);
    ImageBuffer buffer("boxUnder", 1284);
    buffer.allocate();
    capture(screen, 100, 100, 163, 139, buffer);
    // Changes the picture after the capture, so that a partly drawn block would differ from what
    // is there.
    randomScreen(9);
    const Bytes before = plane();
    // 577 + 64 = 641 and 161 + 40 = 201 are each one too far. A block that is partly visible is
    // refused as a whole, not clipped.
    for (const Case c : {Case{577, 0}, Case{0, 161}, Case{-1, 0}, Case{0, -1}, Case{639, 199},
                         Case{-64, -40}, Case{700, 10}}) {
        EXPECT_THROW(put(screen, c.x, c.y, buffer, RasterOp::Copy), FatalError)
            << c.x << "," << c.y;
        EXPECT_EQ(plane(), before) << c.x << "," << c.y;
    }
    // 576 + 64 = 640 and 160 + 40 = 200, the last position at which the block still fits.
    EXPECT_NO_THROW(put(screen, 576, 160, buffer, RasterOp::Xor));

    // A header that claims more bytes than the buffer holds.
    ImageBuffer small("small", 20);
    small.allocate();
    // With the high bytes 0 the header reads 17 x 12, which takes 148 bytes against a capacity of
    // 20. The block would fit the screen at (10, 10), so only the buffer's size can be the reason
    // to throw.
    small.data()[0] = 17;
    small.data()[2] = 12;
    // A new snapshot is needed, since the accepted Xor put above has changed the screen.
    const Bytes beforeSmall = plane();
    EXPECT_THROW(put(screen, 10, 10, small, RasterOp::Copy), FatalError);
    EXPECT_EQ(plane(), beforeSmall);
}

TEST_F(ImageBlockTest, APutMarksItsRowsAsDrawnAndACaptureNone) {
    randomScreen(10);
    ImageBuffer buffer("boxUnder", 1284);
    buffer.allocate();
    const std::uint64_t beforeCapture = screen.frameVersion();
    capture(screen, 13, 7, 76, 46, buffer);
    EXPECT_EQ(screen.frameVersion(), beforeCapture);
    const std::uint64_t before = screen.frameVersion();
    put(screen, 300, 120, buffer, RasterOp::Xor);
    // The block is 40 rows high, so rows 120 to 159 must be newer than the frame version read
    // before the put, and the rest must not be.
    for (int y = 0; y < Screen::kHeight; ++y)
        EXPECT_EQ(screen.rowVersion(y) > before, y >= 120 && y <= 159) << "row " << y;
}

}  // namespace
}  // namespace qd
