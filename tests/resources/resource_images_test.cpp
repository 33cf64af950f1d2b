// The resource pictures: their sizes, and the places in them that the program relies on (the
// cursor's tip, the swatches under the pointer, the band the opening blacks out, the blinking
// title), checked by putting the blocks back on a screen and reading its pixels.
#include "resources/resource_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/builtin_resources.h"
#include "resources/resource_loader.h"
#include "screen/block_file.h"
#include "screen/flood_fill.h"
#include "screen/image_block.h"
#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace qd {
namespace {

// Draws the resource pictures once and keeps them in a static vector, which the tests read through
// images() or look up by name with image(). Two kinds of test work on them. The plain ones compare
// bytes, sizes and limits without a screen. The PictureTest ones copy a block into an ImageBuffer,
// put it on an offscreen screen and read the pixels back, so they check what a picture looks like
// rather than how it is packed. Each PictureTest test starts with a fresh screen already in
// graphics mode.
const std::vector<ResourceImage>& images() {
    static const std::vector<ResourceImage> drawn = drawResourceImages();
    return drawn;
}

// The reference points into the static vector, so it stays valid for the whole run. A misspelt
// name throws and fails the test instead of handing back some other picture.
const ResourceImage& image(const std::string& name) {
    for (const ResourceImage& i : images()) {
        if (i.fileName == name) return i;
    }
    throw std::runtime_error("no image " + name);
}

// Copies everything from offset to the end, so for a cursor slot the buffer also holds the slots
// after it; the block's own width and height say where the picture stops. The offset must not
// exceed the size, or the unsigned subtraction wraps round.
ImageBuffer bufferOf(const std::vector<std::uint8_t>& bytes, std::size_t offset = 0) {
    ImageBuffer buffer("test", bytes.size() - offset);
    buffer.allocate();
    std::memcpy(buffer.data(), bytes.data() + offset, bytes.size() - offset);
    return buffer;
}

class PictureTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test draws on a
    // screen without graphics.
    void SetUp() override { ASSERT_TRUE(screen.setGraphicsMode()); }

    // Puts the block at (x, y) with Copy and returns its width and height.
    std::pair<int, int> show(const std::vector<std::uint8_t>& bytes, int x = 0, int y = 0,
                             std::size_t offset = 0) {
        const ImageBuffer buffer = bufferOf(bytes, offset);
        put(screen, x, y, buffer, RasterOp::Copy);
        return {buffer.width(), buffer.height()};
    }

    // A copy of the whole screen, row after row: pixel (x, y) is at index y * Screen::kWidth + x.
    // Tests take one before and one after a step to see what it changed.
    std::vector<std::uint8_t> plane() const {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < Screen::kHeight; ++y) {
            out.insert(out.end(), screen.planeRow(y), screen.planeRow(y) + Screen::kWidth);
        }
        return out;
    }

    // Must stay above the screen: members are built in the order they are declared, and the screen
    // is built on this display.
    OffscreenDisplay display;
    Screen screen{display};
};

struct Expected {
    const char* name;
    int width, height;
    std::size_t bytes;
};

// The sizes follow from the dimensions: 4 bytes, then for each row four times the width in whole
// bytes. C1.QD is 403 wide, so 51 bytes, and 4 + 58 * 4 * 51 = 11836. A width of 0 marks the
// cursor file, which holds many blocks rather than one.
constexpr Expected kExpected[] = {
    {"P0.QD", 0, 0, 4672},      {"C1.QD", 403, 58, 11836},  {"C2.QD", 64, 40, 1284},
    {"C3.QD", 157, 8, 644},     {"C4.QD", 256, 160, 20484}, {"C5.QD", 80, 79, 3164},
    {"C6.QD", 640, 200, 64004}, {"C7.QD", 201, 15, 1564},   {"EYES.QD1", 640, 200, 64004},
};

TEST(ResourceImagesTest, DrawsTheNineFilesInOrderWithTheirSizes) {
    ASSERT_EQ(images().size(), std::size(kExpected));
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        const Expected& e = kExpected[i];
        const ResourceImage& im = images()[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(im.fileName, e.name);
        ASSERT_EQ(im.data.size(), e.bytes);
        if (e.width == 0) continue;  // the cursors: slots, checked below
        const ImageBuffer buffer = bufferOf(im.data);
        EXPECT_EQ(buffer.width(), e.width);
        EXPECT_EQ(buffer.height(), e.height);
        EXPECT_EQ(buffer.blockBytes(), e.bytes);
    }
}

TEST(ResourceImagesTest, EveryFileHasTheShapeTheLoaderAccepts) {
    for (const ResourceImage& im : images()) {
        SCOPED_TRACE(im.fileName);
        const ResourceShape shape = resourceShape(im.fileName);
        // A file with a single picture counts as one slot as long as the file. The cursor file is
        // cut into equal slots, and the check below makes sure they fill it exactly, so no offset
        // in the loop runs past the end.
        const std::size_t slot = shape.slots > 1 ? shape.slotSize : im.data.size();
        ASSERT_EQ(slot * static_cast<std::size_t>(shape.slots), im.data.size());
        for (int k = 0; k < shape.slots; ++k) {
            const ImageBuffer buffer = bufferOf(im.data, static_cast<std::size_t>(k) * slot);
            EXPECT_GE(buffer.width(), shape.minWidth);
            EXPECT_LE(buffer.width(), shape.maxWidth);
            EXPECT_GE(buffer.height(), shape.minHeight);
            EXPECT_LE(buffer.height(), shape.maxHeight);
            EXPECT_LE(buffer.blockBytes(), slot);
        }
    }
}

TEST(ResourceImagesTest, TheBuiltInCopiesAreTheDrawnPictures) {
    for (const ResourceImage& im : images()) {
        SCOPED_TRACE(im.fileName);
        const BuiltinFile builtin = builtinResource(im.fileName);
        // The built-in copies are stored as complete files, so the drawn block is wrapped the same
        // way before comparing. Changing a drawing without its built-in copy fails here.
        const std::string expected = blockFileBytes(im.data.data(), im.data.size());
        ASSERT_EQ(builtin.size, expected.size());
        EXPECT_EQ(std::memcmp(builtin.bytes, expected.data(), expected.size()), 0);
    }
}

// Sixteen slots of this size make up the 4672 bytes of P0.QD.
constexpr std::size_t kCursorSlot = 292;

TEST_F(PictureTest, EveryCursorSlotHoldsOneSmallBlockAndZeros) {
    const auto& bytes = image("P0.QD").data;
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const std::size_t at = static_cast<std::size_t>(k) * kCursorSlot;
        const ImageBuffer buffer = bufferOf(bytes, at);
        EXPECT_GE(buffer.width(), 2);
        EXPECT_LE(buffer.width(), 17);
        EXPECT_GE(buffer.height(), 2);
        EXPECT_LE(buffer.height(), 12);
        // The rest of the slot after the block must be zero. A 17 x 12 block takes 4 + 12 * 4 * 3
        // = 148 bytes, which leaves 144 zeros.
        const std::size_t used = buffer.blockBytes();
        EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at + used),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + kCursorSlot),
                                [](std::uint8_t b) { return b == 0; }));
    }
}

// The first slot's arrow is in colour 1; every other slot must be the same drawing with colour 1
// replaced by its own colour and the outline by its own outline.
TEST_F(PictureTest, EveryCursorIsTheSameArrowInItsOwnColour) {
    const auto& bytes = image("P0.QD").data;
    const auto [w, h] = show(bytes, 0, 0, 0);
    std::vector<int> first;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) first.push_back(screen.readPixel(x, y));
    }
    // The tip is the block's top left pixel and belongs to the outline. It must differ from 0 and
    // 1, because all three colours are keys of the recolour map below and a repeated key would be
    // dropped.
    const int firstOutline = first[0];
    ASSERT_NE(firstOutline, 0) << "the tip must show against the black around the arrow";
    ASSERT_NE(firstOutline, 1);
    ASSERT_GE(std::count(first.begin(), first.end(), 1), 20) << "the arrow's body";

    for (int k = 1; k < 16; ++k) {
        SCOPED_TRACE(k);
        screen.clear();
        const auto [wk, hk] = show(bytes, 0, 0, static_cast<std::size_t>(k) * kCursorSlot);
        ASSERT_EQ(wk, w);
        ASSERT_EQ(hk, h);
        // Slot k shows colour k + 1, and the last one wraps round: slot 14 gives 15, slot 15 gives
        // 16 % 16 = 0. That arrow's body is black, so only its outline can show.
        const int body = (k + 1) % 16;
        const int outline = screen.readPixel(0, 0);
        EXPECT_NE(outline, 0);
        EXPECT_NE(outline, body);
        std::map<int, int> recolour = {{0, 0}, {1, body}, {firstOutline, outline}};
        int mismatches = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // A colour in the first arrow other than black, body and outline makes at() throw,
                // which also fails the test.
                if (screen.readPixel(x, y) != recolour.at(first[y * w + x])) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Where the program puts the pointer on the panel (the panel goes at (119,65)).
struct Swatch {
    // The pointer's position counted from the panel's top left corner, and the colour that must
    // lie there.
    int x, y, colour;
};

// Subtracting the panel's corner turns screen positions into panel positions. The columns run from
// 35 to 364 in steps of 47, with rows at 14 and 37. The upper row holds colours 1 to 8, the lower
// one 9 to 15 and then 0, since (9 + 7) % 16 is 0.
std::vector<Swatch> swatches() {
    std::vector<Swatch> out;
    for (int i = 0; i < 8; ++i) {
        const int x = 154 + 47 * i - 119;
        out.push_back({x, 79 - 65, i + 1});
        out.push_back({x, 102 - 65, (9 + i) % 16});
    }
    return out;
}

TEST_F(PictureTest, ThePointerOnEverySwatchSitsOnItsColour) {
    const ImageBuffer cursor = bufferOf(image("P0.QD").data);
    show(image("C1.QD").data);
    for (const Swatch& s : swatches()) {
        SCOPED_TRACE("colour " + std::to_string(s.colour));
        // The whole cursor block fits on the swatch.
        int off = 0;
        for (int y = s.y; y < s.y + cursor.height(); ++y) {
            for (int x = s.x; x < s.x + cursor.width(); ++x)
                off += screen.readPixel(x, y) != s.colour;
        }
        EXPECT_EQ(off, 0);
        // And the swatch has a visible edge of another colour just above and left of the tip.
        const auto edgeWithin = [&](int dx, int dy) {
            for (int i = 1; i <= 6; ++i) {
                if (screen.readPixel(s.x + i * dx, s.y + i * dy) != s.colour) return true;
            }
            return false;
        };
        EXPECT_TRUE(edgeWithin(-1, 0));
        EXPECT_TRUE(edgeWithin(0, -1));
    }
}

TEST_F(PictureTest, TheMenuBarColoursTheBlackAndKeepsTheLetters) {
    screen.locate(1, 1);
    screen.print("File  Edit  Colour", false);
    const auto before = plane();
    const ImageBuffer bar = bufferOf(image("C3.QD").data);
    // Or joins the colour bits: white 15 has all four set and stays 15, while black 0 takes on the
    // bar's colour. The bar itself must therefore be neither 0 nor 15, or it would be invisible or
    // swallow the letters.
    put(screen, 0, 0, bar, RasterOp::Or);
    std::set<int> barColours;
    int letters = 0;
    for (int y = 0; y < bar.height(); ++y) {
        for (int x = 0; x < bar.width(); ++x) {
            const int was = before[static_cast<std::size_t>(y * Screen::kWidth + x)];
            const int now = screen.readPixel(x, y);
            if (was == 15) {
                ++letters;
                EXPECT_EQ(now, 15);
            } else {
                barColours.insert(now);
            }
        }
    }
    EXPECT_GT(letters, 50);
    ASSERT_EQ(barColours.size(), 1u) << "a solid bar";
    EXPECT_NE(*barColours.begin(), 0);
    EXPECT_NE(*barColours.begin(), 15);
}

TEST_F(PictureTest, TheEnlargingPictureHasAGreyLeftColumn) {
    const auto [w, h] = show(image("C4.QD").data, 100, 20);
    for (int y = 20; y < 20 + h; ++y) EXPECT_EQ(screen.readPixel(100, y), 8) << "row " << y;
    // And it is a picture, not a grey block.
    std::set<int> colours;
    for (int x = 100; x < 100 + w; ++x) colours.insert(screen.readPixel(x, 20 + h / 2));
    EXPECT_GE(colours.size(), 3u);
}

TEST_F(PictureTest, TheOpeningFillBlacksOutTheBandAndNothingElse) {
    show(image("C6.QD").data);
    // The band's top edge: the first colour-9 pixel above the seed.
    int line = 190;
    while (line > 0 && screen.readPixel(0, line) != 9) --line;
    // The search stops at row 0 when it meets no line, so this also proves that one was found.
    ASSERT_GT(line, 100);
    const auto before = plane();
    int words = 0;
    for (int y = line + 1; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) words += screen.readPixel(x, y) != 0;
    }
    ASSERT_GT(words, 100) << "the band carries something to black out";

    // Starts at the seed (0, 190) and paints black, with colour 9 as the border that holds it in.
    floodFill(screen, 0, 190, 0, 9);
    const auto after = plane();
    // The index of the line's first pixel. Rows above it must be untouched; from the line down
    // only black and the border colour may remain, so lettering that the fill could not reach
    // fails the test.
    const auto split = static_cast<std::ptrdiff_t>(line * Screen::kWidth);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + split, after.begin()))
        << "the fill left the band";
    for (auto p = after.begin() + split; p != after.end(); ++p) {
        ASSERT_TRUE(*p == 0 || *p == 9) << "pixel " << (p - after.begin()) << " is " << int(*p);
    }
}

constexpr int kTitleX = 220, kTitleY = 79;

TEST_F(PictureTest, TheBlinkingTitleIsTheSameLetteringInOtherColours) {
    show(image("C6.QD").data);
    // The strip covers columns 0 to 200 and rows 0 to 14, clear of the title at (220, 79), so both
    // can be read from the same screen.
    const auto [w, h] = show(image("C7.QD").data, 0, 0);
    std::vector<int> blink, title;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            blink.push_back(screen.readPixel(x, y));
            title.push_back(screen.readPixel(kTitleX + x, kTitleY + y));
        }
    }
    // The strip's most common colour is its background.
    std::map<int, int> counts;
    for (int c : title) ++counts[c];
    const int background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                               return a.second < b.second;
                           })->first;
    ASSERT_GE(counts.size(), 3u) << "the strip carries lettering";
    int lettering = 0, differing = 0;
    for (std::size_t i = 0; i < title.size(); ++i) {
        // A pixel must be background in both strips or in neither. This fixes the letters' shapes
        // and also requires the same background colour, while leaving the letters' own colours
        // free.
        EXPECT_EQ(blink[i] == background, title[i] == background) << "pixel " << i;
        lettering += title[i] != background;
        differing += blink[i] != title[i];
    }
    EXPECT_GT(lettering, static_cast<int>(title.size()) / 5) << "large lettering fills the strip";
    // More than half of the lettering has to change colour, or the blinking would hardly show.
    EXPECT_GT(differing, lettering / 2);
}

TEST_F(PictureTest, TheSamplePaintingRepeatsOneMotifInEveryBox) {
    show(image("EYES.QD1").data);
    constexpr int kBoxW = 64, kBoxH = 40;
    // The motif's black and white parts are the same in every box; the other colours may change.
    const auto mask = [&](int bx, int by) {
        std::vector<int> m;
        for (int y = 0; y < kBoxH; ++y) {
            for (int x = 0; x < kBoxW; ++x) {
                const int c = screen.readPixel(bx * kBoxW + x, by * kBoxH + y);
                // Every colour but black and white becomes -1, so boxes that differ only in those
                // colours give equal masks.
                m.push_back(c == 0 || c == 15 ? c : -1);
            }
        }
        return m;
    };
    const auto first = mask(0, 0);
    EXPECT_GT(std::count(first.begin(), first.end(), 0), 40);
    EXPECT_GT(std::count(first.begin(), first.end(), 15), 40);
    std::set<int> backgrounds;
    // 200 / 40 by 640 / 64 makes 5 rows of 10 boxes, each compared with the top left one. Their
    // corner pixels must show at least two colours between them.
    for (int by = 0; by < Screen::kHeight / kBoxH; ++by) {
        for (int bx = 0; bx < Screen::kWidth / kBoxW; ++bx) {
            EXPECT_EQ(mask(bx, by), first) << "box " << bx << "," << by;
            backgrounds.insert(screen.readPixel(bx * kBoxW, by * kBoxH));
        }
    }
    EXPECT_GE(backgrounds.size(), 2u);
}

}  // namespace
}  // namespace qd
