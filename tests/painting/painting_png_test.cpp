// Paintings out to PNG pictures and back: the sizes and rows of an export, the round trip at
// every scale, pictures written by other means, and the colour rules of an import.
#include "painting/painting_png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "painting/painting_file.h"
#include "platform/ega_palette.h"
#include "resources/builtin_resources.h"
#include "screen/block_file.h"
#include "tests/support/test_files.h"
#include "tests/temp_folder.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kW = 640, kH = 200;

// The sample painting's block.
Bytes sampleBlock() {
    const BuiltinFile eyes = builtinResource("EYES.QD1");
    // Skips the 7-byte file header, so the result begins with the width and height words, as the
    // data of an ImageBuffer does.
    return Bytes(eyes.bytes + 7, eyes.bytes + eyes.size);
}

// Packs one byte per pixel, row after row, into the block form. Comparing blocks rather than
// pixels lets a test cover the size words and the plane layout at the same time.
Bytes blockOf(const Bytes& pixels) {
    ImageBuffer block("painting", kPaintingBlockBytes);
    paintingFromPixels(pixels, block);
    return Bytes(block.data(), block.data() + kPaintingBlockBytes);
}

Bytes pixelsOfBlock(const Bytes& bytes) {
    ImageBuffer block("painting", kPaintingBlockBytes);
    // A new ImageBuffer has no memory yet, so it must be allocated before the bytes are copied in.
    // The copy takes its length from the argument, which therefore must not be larger than
    // kPaintingBlockBytes.
    block.allocate();
    std::copy(bytes.begin(), bytes.end(), block.data());
    return paintingPixels(block);
}

Bytes randomPixels(std::uint32_t seed) {
    // The fixed seed gives the same sequence on each run, as the standard defines mt19937's
    // output, so a failure can be repeated. The remainder by 16 keeps the values within the EGA
    // colours 0 to 15.
    std::mt19937 rng(seed);
    Bytes pixels(static_cast<std::size_t>(kW) * kH);
    for (auto& p : pixels) p = static_cast<std::uint8_t>(rng() % 16);
    return pixels;
}

// Export, encode, decode and import again: the painting's block as it comes back.
Bytes roundTrip(const Bytes& pixels, int scale) {
    const ExportPicture picture = exportPicture(pixels, scale);
    std::string png, error;
    // EXPECT and not ASSERT, here and below: ASSERT leaves the function with a plain return, which
    // does not compile in one that returns a value.
    EXPECT_TRUE(encodePng(picture.png(), png, error)) << error;
    RgbPicture read;
    const PngReadResult result = decodePng(reinterpret_cast<const std::uint8_t*>(png.data()),
                                           png.size(), importSizeAccepted, read);
    EXPECT_TRUE(result.ok()) << result.detail;
    // With false no colour is replaced by a near one, so the count of 0 below shows that the
    // export wrote exact palette colours.
    const ImportedPixels imported = importPixels(read, false);
    EXPECT_EQ(imported.offColour, 0);
    return blockOf(imported.pixels);
}

TEST(PaintingPng, APaintingsPixelsAndItsBlockAreOneAnother) {
    const Bytes block = sampleBlock();
    const Bytes pixels = pixelsOfBlock(block);
    // The block's first plane strip byte holds bit 0 of pixels 0..7 of row 0.
    std::uint8_t plane0 = 0;
    // Each step shifts the earlier pixels up, so pixel 0 ends in the top bit: if only pixels 0 and
    // 7 have an odd colour, the byte is 10000001, or 0x81. In the block it stands at index 4,
    // behind the two size words.
    for (int x = 0; x < 8; ++x) plane0 = static_cast<std::uint8_t>(plane0 << 1 | (pixels[x] & 1));
    EXPECT_EQ(block[4], plane0);
    // The way back: packing the unpacked pixels must give the same block, size words included.
    EXPECT_EQ(blockOf(pixels), block);
}

TEST(PaintingPng, AnExportWithoutScaleIsThePaintingWithTheScreensPixelShape) {
    const Bytes pixels = randomPixels(1);
    const ExportPicture picture = exportPicture(pixels, 0);
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 200);
    EXPECT_EQ(picture.pixels, pixels);
    // At scale 0 the rows are not stretched, so the picture has to carry the pixel shape itself; a
    // viewer that ignores it shows the painting flat. The ratio is compared by cross-multiplying,
    // which keeps it in whole numbers.
    ASSERT_TRUE(picture.shape.has_value());
    // Pixels 2.4 times as tall as wide: 12 across for 5 down.
    EXPECT_EQ(picture.shape->acrossPerUnit * 5, picture.shape->downPerUnit * 12);
}

TEST(PaintingPng, AScaledExportCoversEachRowFromFloorToFloor) {
    // Row y of the painting in colour y mod 16, so each output row tells its painting row.
    Bytes pixels(static_cast<std::size_t>(kW) * kH);
    // Neighbouring painting rows differ in colour, so a boundary that is off by one output row
    // shows up. The colours repeat after 16 rows, which does no harm because only the rows next to
    // a boundary are compared.
    for (int y = 0; y < kH; ++y)
        std::fill_n(pixels.begin() + y * kW, kW, static_cast<std::uint8_t>(y % 16));
    // At scale 1 painting row 2 begins at floor(4.8) = 4 and row 3 at floor(7.2) = 7, so row 2
    // covers 4 to 6, three rows where rows 0 and 1 have two. At scale 8 the last row begins at
    // floor(3820.8) = 3820 and ends with the picture at 3839.
    const struct {
        int scale;
        int paintingRow;
        int firstRow, lastRow;  // floor(2.4 N y) .. floor(2.4 N (y + 1)) - 1
    } cases[] = {
        {1, 0, 0, 1}, {1, 1, 2, 3},  {1, 2, 4, 6},   {1, 199, 477, 479}, {2, 0, 0, 3},
        {2, 1, 4, 8}, {3, 1, 7, 13}, {5, 1, 12, 23}, {8, 1, 19, 37},     {8, 199, 3820, 3839},
    };
    for (const auto& c : cases) {
        const ExportPicture picture = exportPicture(pixels, c.scale);
        ASSERT_EQ(picture.width, 640 * c.scale);
        ASSERT_EQ(picture.height, 480 * c.scale);
        EXPECT_FALSE(picture.shape.has_value());
        // Looks at column 0 only, as each row has a single colour. Outside the picture it gives
        // -1, which equals no colour, so the checks before the first row and after the last one
        // hold without a special case.
        auto rowColour = [&](int row) {
            return row < 0 || row >= picture.height
                       ? -1
                       : picture.pixels[static_cast<std::size_t>(row) * picture.width];
        };
        const int colour = c.paintingRow % 16;
        EXPECT_NE(rowColour(c.firstRow - 1), colour) << c.scale << " " << c.paintingRow;
        for (int row = c.firstRow; row <= c.lastRow; ++row)
            EXPECT_EQ(rowColour(row), colour) << c.scale << " row " << row;
        EXPECT_NE(rowColour(c.lastRow + 1), colour) << c.scale << " " << c.paintingRow;
    }
    // Each painting pixel is N pixels wide.
    const Bytes random = randomPixels(2);
    // Output row 0 belongs to painting row 0, so an index below 1920 is simply an x: 5 comes from
    // pixel 5 / 3 = 1, and 1919 from pixel 639, the last.
    const ExportPicture wide = exportPicture(random, 3);
    for (int x : {0, 1, 2, 3, 5, 1919})
        EXPECT_EQ(wide.pixels[static_cast<std::size_t>(x)], random[static_cast<std::size_t>(x / 3)])
            << x;
}

TEST(PaintingPng, ExportAndImportGiveThePaintingBackAtEveryScale) {
    const Bytes sample = sampleBlock();
    const Bytes samplePixels = pixelsOfBlock(sample);
    // Scale 0 is the unscaled 640 x 200 form; the others are stretched to 4:3, and the import has
    // to pick one output row for each painting row again.
    for (int scale = 0; scale <= kLargestExportScale; ++scale) {
        EXPECT_EQ(roundTrip(samplePixels, scale), sample) << "sample at scale " << scale;
        // The seed changes with the scale, so each scale gets a different picture. Random pixels
        // have no block of their own to compare with, so blockOf makes the expected one.
        const Bytes random = randomPixels(100 + static_cast<std::uint32_t>(scale));
        EXPECT_EQ(roundTrip(random, scale), blockOf(random)) << "random at scale " << scale;
    }
}

TEST(PaintingPng, OnlyThePaintingsSizeAndTheExportSizesAreTaken) {
    // A taken size is 640 x 200 itself or N times 640 x 480 up to N = 8, which is 5120 x 3840.
    // Nine times is refused, and so are 1280 x 400, the painting doubled without the stretch, and
    // 320 x 240, which has the right proportions but is too small.
    const struct {
        int width, height;
        bool taken;
    } cases[] = {
        {640, 200, true},    {640, 480, true},   {1280, 960, true}, {5120, 3840, true},
        {5760, 4320, false}, {1280, 400, false}, {640, 201, false}, {1280, 480, false},
        {320, 240, false},   {0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importSizeAccepted(c.width, c.height), c.taken) << c.width << " x " << c.height;
}

// ---- PNG files made without libpng: the chunks by hand, the pixels through zlib ----

void appendWord(std::string& out, std::uint32_t v) {
    // PNG stores its numbers high byte first: 640 = 0x280 is written as 00 00 02 80.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void appendChunk(std::string& out, const std::string& type, const std::string& data) {
    // The length counts the data alone, while the checksum below covers the type and the data but
    // not the length. Mixing these up gives a file that a decoder refuses.
    appendWord(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    appendWord(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                     static_cast<uInt>(body.size()))));
}

// rows: the filtered scanlines (each starting with its filter byte 0).
std::string handMadePng(int width, int height, int bitDepth, int colourType,
                        const std::string& rows, const std::string& palette = "") {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendWord(header, static_cast<std::uint32_t>(width));
    appendWord(header, static_cast<std::uint32_t>(height));
    header += static_cast<char>(bitDepth);
    header += static_cast<char>(colourType);
    // The three zero bytes that end IHDR: deflate compression, the standard filter method and no
    // interlacing.
    header += std::string(3, '\0');
    appendChunk(png, "IHDR", header);
    // The palette has to stand before IDAT, because the indices in the pixel data refer to it.
    if (!palette.empty()) appendChunk(png, "PLTE", palette);
    // compressBound gives the largest size the packed rows could need. compress then puts the real
    // size into the same variable, and the string is cut to it before it goes into the chunk;
    // otherwise unused zero bytes would follow the zlib data.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    EXPECT_EQ(
        compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                 reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size())),
        Z_OK);
    packed.resize(size);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

// Feeds a finished file through the decoder and the colour step, with the same size rule as
// roundTrip. With nearest set, colours off the palette are replaced instead of only counted.
ImportedPixels importBytes(const std::string& png, bool nearest = false) {
    RgbPicture read;
    const PngReadResult result = decodePng(reinterpret_cast<const std::uint8_t*>(png.data()),
                                           png.size(), importSizeAccepted, read);
    EXPECT_TRUE(result.ok()) << result.detail;
    return importPixels(read, nearest);
}

TEST(PaintingPng, PicturesOfEveryColourTypeFromElsewhereAreImportedExactly) {
    // The colour each pixel should come back as.
    auto expected = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 3) % 16); };
    // The three strings are filled in one pass and hold the same picture in different encodings,
    // so one function can check all of them.
    std::string rgb8, rgba16, palette4;
    for (int y = 0; y < kH; ++y) {
        rgb8 += '\0';
        rgba16 += '\0';
        palette4 += '\0';
        // The palette form packs two pixels into a byte, the even x in the high half and the odd x
        // in the low. In row 0 pixel 0 has colour 0, index 15, and pixel 1 has colour 7, index 8,
        // so the first byte is 0xF8.
        for (int x = 0; x < kW; ++x) {
            const Rgb& c = kEgaPalette[expected(x, y)];
            rgb8 += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
            // 16-bit samples repeat the byte; alpha is not looked at.
            for (std::uint8_t v : {c.r, c.g, c.b, static_cast<std::uint8_t>(x % 2 ? 0 : 255)})
                rgba16 += {static_cast<char>(v), static_cast<char>(v)};
            // The palette lists the colours backwards: index i is colour 15 - i.
            if (x % 2 == 0)
                palette4 += static_cast<char>((15 - expected(x, y)) << 4);
            else
                palette4.back() = static_cast<char>(palette4.back() | (15 - expected(x, y)));
        }
    }
    std::string backwards;
    // Counting down makes a decoder that takes the index for the colour itself fail, since no
    // index equals its colour here: 15 - i is never i.
    for (int i = 15; i >= 0; --i)
        backwards += {static_cast<char>(kEgaPalette[i].r), static_cast<char>(kEgaPalette[i].g),
                      static_cast<char>(kEgaPalette[i].b)};
    // Grey at 2 bits: the four levels are black, dark grey, grey and white.
    constexpr std::uint8_t kGreys[] = {0, 8, 7, 15};
    std::string grey2;
    for (int y = 0; y < kH; ++y) {
        grey2 += '\0';
        for (int x = 0; x < kW; x += 4) {
            // Four pixels go into a byte, the leftmost in the top two bits. In row 0 they have
            // levels 0, 1, 2 and 3, which gives 00011011, or 0x1B. A level stands for 85 times its
            // number, hence the EGA greys 0x00, 0x55, 0xAA and 0xFF.
            int b = 0;
            for (int i = 0; i < 4; ++i) b = b << 2 | ((x + i + y) % 4);
            grey2 += static_cast<char>(b);
        }
    }
    const struct {
        const char* what;
        std::string png;
        std::function<std::uint8_t(int, int)> colour;
    } cases[] = {
        {"RGB, 8 bits", handMadePng(kW, kH, 8, 2, rgb8), expected},
        {"RGB with alpha, 16 bits", handMadePng(kW, kH, 16, 6, rgba16), expected},
        {"palette, 4 bits", handMadePng(kW, kH, 4, 3, palette4, backwards), expected},
        {"grey, 2 bits", handMadePng(kW, kH, 2, 0, grey2),
         [&](int x, int y) { return kGreys[(x + y) % 4]; }},
    };
    for (const auto& c : cases) {
        const ImportedPixels imported = importBytes(c.png);
        EXPECT_EQ(imported.offColour, 0) << c.what;
        // Adds up the mismatches, so that a broken decoder gives one failure per picture and not
        // up to 128,000.
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                wrong += imported.pixels[static_cast<std::size_t>(y) * kW + x] != c.colour(x, y);
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST(PaintingPng, OtherColoursAreCountedOrTakeTheNearestEgaColour) {
    // Starts from an all-black picture, so that only the pixels set below can be off the palette.
    std::string rgb;
    for (int y = 0; y < kH; ++y) {
        rgb += '\0';
        for (int x = 0; x < kW; ++x) rgb += std::string(3, '\0');
    }
    // Three pixels off the palette: rows start at 1 + y * (1 + 3 * 640).
    auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // The first 1 skips the filter byte of row 0, and each full row adds 1 + 1,920 bytes. For
        // (17, 3) this is 1 + 3 * 1,921 + 51 = 5,815, the red byte of that pixel.
        const std::size_t at = 1 + static_cast<std::size_t>(y) * (1 + 3 * kW) + 3 * x;
        rgb[at] = static_cast<char>(r), rgb[at + 1] = static_cast<char>(g),
        rgb[at + 2] = static_cast<char>(b);
    };
    set(17, 3, 0xA0, 0x50, 0x08);   // next to brown
    set(5, 9, 0xF0, 0xF0, 0xF0);    // next to white
    set(600, 9, 0xFF, 0xFF, 0xFF);  // white itself
    set(9, 150, 0x40, 0x40, 0x40);  // next to dark grey
    const std::string png = handMadePng(kW, kH, 8, 2, rgb);
    const ImportedPixels counted = importBytes(png);
    // Three and not four, because pure white is a palette colour. The first one is meant in
    // reading order, row by row: (17, 3) comes before (5, 9) although its x is larger.
    EXPECT_EQ(counted.offColour, 3);
    EXPECT_EQ(counted.firstX, 17);
    EXPECT_EQ(counted.firstY, 3);
    EXPECT_EQ(counted.firstRgb[0], 0xA0);
    const ImportedPixels nearest = importBytes(png, true);
    // The same three pixels are now changed, and white at (600, 9) and the black background keep
    // their colours without being counted.
    EXPECT_EQ(nearest.changed, 3);
    EXPECT_EQ(nearest.pixels[3 * kW + 17], 6);
    EXPECT_EQ(nearest.pixels[9 * kW + 5], 15);
    EXPECT_EQ(nearest.pixels[9 * kW + 600], 15);
    EXPECT_EQ(nearest.pixels[150 * kW + 9], 8);
    EXPECT_EQ(nearest.pixels[0], 0);
}

TEST(PaintingPng, TheNearestEgaColourIsTheClosestByDistance) {
    // The rows around 0x55 sit on the border between black and blue, whose blue part is 0xAA =
    // 170. 85 is 85 away from both and goes to 0; 86 is 86 from black but 84 from blue and goes to
    // 1.
    const struct {
        std::uint8_t r, g, b;
        int colour;
    } cases[] =
        {
            {0x00, 0x00, 0x00, 0}, {0xAA, 0x55, 0x00, 6},  {0x80, 0x00, 0x00, 4},
            {0x50, 0x50, 0x50, 8}, {0xFA, 0xFA, 0xFA, 15}, {0x20, 0x20, 0xFF, 9},
            {0x00, 0x00, 0x55, 0},  // as far from black as from blue: the lower number
            {0x00, 0x00, 0x56, 1}, {0x00, 0x00, 0x54, 0},
        };
    for (const auto& c : cases)
        EXPECT_EQ(nearestEgaColour(c.r, c.g, c.b), c.colour)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// ---- The files: what an export and an import write and refuse ----

class PaintingPngFiles : public testing::Test {
protected:
    void SetUp() override {
        const BuiltinFile eyes = builtinResource("EYES.QD1");
        // Kept as a string because fileBytes returns one, so written files can be compared with it
        // directly.
        sample.assign(reinterpret_cast<const char*>(eyes.bytes), eyes.size);
        std::ofstream(dir / "EYES.QD1", std::ios::binary) << sample;
    }
    static std::string bytesOf(const fs::path& file) { return support::fileBytes(file); }

    TempFolder temp{"painting_png"};
    // Bound to the path inside temp, which therefore has to be declared first.
    const fs::path& dir = temp.path();
    std::string sample;
};

TEST_F(PaintingPngFiles, AnImportWritesThePaintingAsSaveDoes) {
    // BACK.QD1 is still there from the first pass when scale 2 comes round, so the import needs
    // its last field, force, to be true. The export has no such field and replaces eyes.png.
    for (int scale : {0, 2}) {
        ASSERT_EQ(exportPainting(dir / "EYES.QD1", dir / "eyes.png", scale).reason, "");
        const ImportOutcome outcome =
            importPainting({dir / "eyes.png", dir / "BACK.QD1", false, true});
        ASSERT_EQ(outcome.problem.reason, "") << scale;
        EXPECT_EQ(bytesOf(dir / "BACK.QD1"), sample) << scale;
    }
}

TEST_F(PaintingPngFiles, AnExistingPaintingIsReplacedOnlyWhenForced) {
    ASSERT_EQ(exportPainting(dir / "EYES.QD1", dir / "eyes.png", 0).reason, "");
    // The old content is not a painting on purpose: it is easy to tell from the import, and the
    // refusal must depend on the file being there, not on what it holds.
    std::ofstream(dir / "OLD.QD1") << "my old painting";
    const ImportOutcome refused = importPainting({dir / "eyes.png", dir / "OLD.QD1", false, false});
    EXPECT_EQ(refused.problem.file, dir / "OLD.QD1");
    EXPECT_NE(refused.problem.reason.find("--force"), std::string::npos) << refused.problem.reason;
    EXPECT_EQ(bytesOf(dir / "OLD.QD1"), "my old painting");
    // The same request with only force changed, so the refusal above can have had no other cause.
    EXPECT_EQ(importPainting({dir / "eyes.png", dir / "OLD.QD1", false, true}).problem.reason, "");
    EXPECT_EQ(bytesOf(dir / "OLD.QD1"), sample);
}

TEST_F(PaintingPngFiles, EveryRefusalNamesItsFileAndLeavesNothingBehind) {
    ASSERT_EQ(exportPainting(dir / "EYES.QD1", dir / "eyes.png", 0).reason, "");
    std::ofstream(dir / "notes.png") << "not a picture at all";
    {
        // A sound PNG in a valid colour, so its size is the only thing left to refuse.
        std::vector<std::uint8_t> pixels(320 * 200, 1);
        std::string small, error;
        ASSERT_TRUE(
            encodePng({320, 200, PngPicture::Pixels::EgaIndexed, pixels.data(), {}}, small, error));
        std::ofstream(dir / "small.png", std::ios::binary) << small;
    }
    // Half the file still has its signature and header, so it passes as a PNG of the right size
    // and fails only when the pixel data runs out.
    std::string cut = bytesOf(dir / "eyes.png");
    cut.resize(cut.size() / 2);
    std::ofstream(dir / "cut.png", std::ios::binary) << cut;
    // A plain file used as if it were a folder: nothing can be created below it, which makes a
    // write fail without changing any permissions.
    std::ofstream(dir / "afile") << "x";
    // Each row gives the file the refusal must name: the picture when it cannot be read or used,
    // the painting when it cannot be written.
    const struct {
        fs::path png, painting, named;
        const char* reason;
    } cases[] = {
        {dir / "none.png", dir / "A.QD1", dir / "none.png", "no such file"},
        {dir / "notes.png", dir / "A.QD1", dir / "notes.png", "not a PNG"},
        {dir / "small.png", dir / "A.QD1", dir / "small.png",
         "320 x 200 pixels; a painting is imported from 640 x 200 or from the 4:3 sizes of an "
         "export (640 x 480, 1280 x 960, 1920 x 1440, 2560 x 1920, 3200 x 2400, 3840 x 2880, 4480 "
         "x 3360, 5120 x 3840)"},
        {dir / "cut.png", dir / "A.QD1", dir / "cut.png", "damaged"},
        {dir / "eyes.png", dir / "afile" / "A.QD1", dir / "afile" / "A.QD1", "A.QD1"},
    };
    for (const auto& c : cases) {
        // Force is off, but no row has an existing target, so none of these refusals can be the
        // one about replacing a painting.
        const ImportOutcome outcome = importPainting({c.png, c.painting, false, false});
        EXPECT_EQ(outcome.problem.file, c.named) << c.png;
        EXPECT_NE(outcome.problem.reason.find(c.reason), std::string::npos)
            << c.png << ": " << outcome.problem.reason;
        // Checked after each row, so a painting left by one refusal cannot be hidden by the next.
        EXPECT_FALSE(fs::exists(dir / "A.QD1")) << c.png;
    }
    // An export names the painting it could not read and the picture it could not write.
    const FileProblem notPainting = exportPainting(dir / "notes.png", dir / "out.png", 0);
    EXPECT_EQ(notPainting.file, dir / "notes.png");
    EXPECT_NE(notPainting.reason.find("not a painting file"), std::string::npos);
    const FileProblem unwritable = exportPainting(dir / "EYES.QD1", dir / "afile" / "out.png", 0);
    EXPECT_EQ(unwritable.file, dir / "afile" / "out.png");
    EXPECT_NE(unwritable.reason.find("cannot be written"), std::string::npos) << unwritable.reason;
    // The first of the two exports had a target that could be written, so this shows that the
    // painting is checked before a picture is left there.
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

}  // namespace
}  // namespace qd
