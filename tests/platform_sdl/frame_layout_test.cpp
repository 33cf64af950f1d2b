// The picture's place in the window.
#include "platform/sdl/frame_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace qd {
namespace {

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
