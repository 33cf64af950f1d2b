// Reading PNG files that a writer would never make: the picture is refused whole instead of
// read in part, and what it holds beside its pixels cannot make the reader take much.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "platform/png_file.h"
#include "tests/support/png_chunks.h"

namespace qd {
namespace {

using namespace support;

constexpr std::uint32_t kW = 640;
constexpr std::uint32_t kH = 200;
constexpr int kPaletteColours = 3;

PngReadResult decoded(const std::string& png, RgbPicture& picture) {
    return decodePng(
        reinterpret_cast<const std::uint8_t*>(png.data()), png.size(),
        [](int width, int height) { return width == 640 && height == 200; }, picture);
}

// A 640 x 200 palette picture of 16 colours, every pixel colour 9.
std::string picture(const std::string& palette = pngPalette(16), char value = 9,
                    const std::string& end = pngEnd()) {
    return kPngSignature + pngHeader(kW, kH, 8, kPaletteColours) + palette +
           pngRows(kW, kH, value) + end;
}

TEST(PngRead, AWholePictureIsRead) {
    RgbPicture read;
    const PngReadResult result = decoded(picture(), read);
    ASSERT_TRUE(result.ok()) << result.detail;
    ASSERT_EQ(read.rgb.size(), 3u * kW * kH);
    EXPECT_EQ(read.rgb[0], 9 * 16);
    EXPECT_EQ(read.rgb[3 * kW * kH - 1], 9 * 16);
}

TEST(PngRead, APictureBrokenAfterItsPixelsIsRefused) {
    const struct {
        const char* name;
        std::string png;
    } cases[] = {
        {"pixels beyond a palette of two colours", picture(pngPalette(2), 15)},
        {"no end chunk", picture(pngPalette(16), 9, "")},
        {"an end chunk with a wrong check sum",
         picture(pngPalette(16), 9, pngChunk("IEND", "", true))},
        {"an end chunk that holds bytes", picture(pngPalette(16), 9, pngChunk("IEND", "data"))},
        {"an end chunk cut short", picture().substr(0, picture().size() - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RgbPicture read;
        const PngReadResult result = decoded(c.png, read);
        EXPECT_EQ(result.status, PngReadResult::Status::Damaged);
        EXPECT_FALSE(result.detail.empty());
        EXPECT_TRUE(read.rgb.empty());
    }
}

// The header's size is looked at before anything else: a picture of another size is refused as
// such even when what follows the header is broken.
TEST(PngRead, ASizeNotWantedIsRefusedBeforeAnyChunkIsRead) {
    const std::string png = kPngSignature + pngHeader(100000, 100000, 8, kPaletteColours) +
                            pngChunk("zTXt", "broken", true) + pngEnd();
    RgbPicture read;
    const PngReadResult result = decoded(png, read);
    EXPECT_EQ(result.status, PngReadResult::Status::SizeRefused);
    EXPECT_EQ(result.width, 100000);
    EXPECT_EQ(result.height, 100000);
}

// The most memory this process has taken so far, in kilobytes.
long peakMemoryKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Compressed text that unpacks to a few megabytes a chunk (400 MB in all), and unknown chunks by
// the hundred: the picture is read as if they were not there, without taking the memory.
TEST(PngRead, ChunksBesideThePixelsAreNotUnpacked) {
    std::string text = "comment";
    text += '\0';
    text += '\0';  // deflate
    text += deflated(std::string(4 << 20, 'x'));
    const std::string zText = pngChunk("zTXt", text);
    std::string extra;
    for (int i = 0; i < 50; ++i) extra += zText + pngChunk("quIl", std::string(1000, 'q'));
    const std::string png = kPngSignature + pngHeader(kW, kH, 8, kPaletteColours) + pngPalette(16) +
                            extra + pngRows(kW, kH, 9) + extra + pngEnd();
    const long before = peakMemoryKb();
    RgbPicture read;
    const PngReadResult result = decoded(png, read);
    ASSERT_TRUE(result.ok()) << result.detail;
    EXPECT_EQ(read.rgb[0], 9 * 16);
    EXPECT_LT(peakMemoryKb() - before, 64 * 1024);
}

}  // namespace
}  // namespace qd
