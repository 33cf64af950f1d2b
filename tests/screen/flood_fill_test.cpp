// Flood fill: border handling, runs already in the paint colour, and the filled region of every
// form compared with a plain pixel-by-pixel search over many shapes.
#include "screen/flood_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/simd.h"
#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace qd {
namespace {

using Plane = std::vector<std::uint8_t>;

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y * Screen::kWidth + x);
}

// The region by definition: every pixel reachable by left, right, up and down steps without
// entering the border colour, one pixel at a time.
Plane naiveFill(Plane plane, int seedX, int seedY, int paint, int border) {
    if (plane[at(seedX, seedY)] == border) return plane;
    std::vector<bool> seen(plane.size(), false);
    std::deque<std::pair<int, int>> queue{{seedX, seedY}};
    seen[at(seedX, seedY)] = true;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        plane[at(x, y)] = static_cast<std::uint8_t>(paint);
        const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || nx >= Screen::kWidth || ny < 0 || ny >= Screen::kHeight) continue;
            if (seen[at(nx, ny)] || plane[at(nx, ny)] == border) continue;
            seen[at(nx, ny)] = true;
            queue.emplace_back(nx, ny);
        }
    }
    return plane;
}

// The fill as it was first written, one pixel a step, kept to check the faster scans against:
// the same runs in the same order, so the same pixels even where the order matters (a run that is
// already entirely in the paint colour acts as a border).
class ReferenceFill {
public:
    ReferenceFill(Plane& plane, int paint, int border)
        : plane_(plane), paint_(paint), border_(border) {}

    void fill(int seedX, int seedY) {
        if (at(seedX, seedY) == border_) return;
        int left = seedX;
        int right = seedX;
        extend(seedY, left, right);
        paintRun(seedY, left, right);
        queue_.push_back({seedY, left, right, -1});
        queue_.push_back({seedY, left, right, +1});
        while (!queue_.empty()) {
            const Run run = queue_.back();
            queue_.pop_back();
            follow(run);
        }
    }

private:
    struct Run {
        int y, left, right, direction;
    };

    int at(int x, int y) const { return plane_[static_cast<std::size_t>(y * Screen::kWidth + x)]; }

    void extend(int y, int& left, int& right) const {
        while (left > 0 && at(left - 1, y) != border_) --left;
        while (right < Screen::kWidth - 1 && at(right + 1, y) != border_) ++right;
    }

    void paintRun(int y, int left, int right) {
        for (int x = left; x <= right; ++x)
            plane_[static_cast<std::size_t>(y * Screen::kWidth + x)] =
                static_cast<std::uint8_t>(paint_);
    }

    bool alreadyPainted(int y, int left, int right) const {
        for (int x = left; x <= right; ++x)
            if (at(x, y) != paint_) return false;
        return true;
    }

    void follow(const Run& run) {
        const int y = run.y + run.direction;
        if (y < 0 || y >= Screen::kHeight) return;
        int x = run.left;
        while (x <= run.right) {
            if (at(x, y) == border_) {
                ++x;
                continue;
            }
            int left = x;
            int right = x;
            extend(y, left, right);
            if (!alreadyPainted(y, left, right)) {
                paintRun(y, left, right);
                queue_.push_back({y, left, right, run.direction});
                if (left < run.left) queue_.push_back({y, left, run.left - 1, -run.direction});
                if (right > run.right) queue_.push_back({y, run.right + 1, right, -run.direction});
            }
            x = right + 2;
        }
    }

    Plane& plane_;
    int paint_;
    int border_;
    std::vector<Run> queue_;
};

Plane referenceFill(Plane plane, int x, int y, int paint, int border) {
    ReferenceFill(plane, paint, border).fill(x, y);
    return plane;
}

class FloodFillTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screen.setGraphicsMode()); }

    Plane plane() const {
        Plane out;
        for (int y = 0; y < Screen::kHeight; ++y)
            out.insert(out.end(), screen.planeRow(y), screen.planeRow(y) + Screen::kWidth);
        return out;
    }

    void fillRect(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) screen.setPixel(x, y, colour);
    }

    // Fills with floodFill in every form this processor has and checks the result against the
    // pixel-by-pixel search; the screen is left as the last form filled it.
    void expectSameAsNaive(int x, int y, int paint, int border, const std::string& what) {
        expectEveryFormGives(naiveFill(plane(), x, y, paint, border), x, y, paint, border, what);
    }

    void expectEveryFormGives(const Plane& expected, int x, int y, int paint, int border,
                              const std::string& what) {
        const Plane before = plane();
        for (const Simd simd : availableSimds()) {
            std::copy(before.begin(), before.end(), screen.planeRow(0));
            screen.setSimd(simd);
            floodFill(screen, x, y, paint, border);
            const Plane actual = plane();
            for (int py = 0; py < Screen::kHeight; ++py)
                for (int px = 0; px < Screen::kWidth; ++px)
                    ASSERT_EQ(actual[at(px, py)], expected[at(px, py)])
                        << simdName(simd) << " " << what << ": pixel (" << px << "," << py << ")";
        }
    }

    OffscreenDisplay display;
    Screen screen{display};
};

TEST_F(FloodFillTest, ASeedOnTheBorderColourChangesNothing) {
    std::mt19937 rng(1);
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            screen.setPixel(x, y, static_cast<int>(rng() % 16));
    screen.setPixel(200, 100, 9);
    screen.setPixel(0, 0, 4);
    const Plane before = plane();
    floodFill(screen, 200, 100, 3, 9);
    EXPECT_EQ(plane(), before);
    // Without a border colour the paint colour is the border.
    floodFill(screen, 0, 0, 4);
    EXPECT_EQ(plane(), before);
}

TEST_F(FloodFillTest, WholeScreenFills) {
    struct Case {
        const char* what;
        bool randomStart;  // colours 0..14 everywhere, otherwise a cleared screen
        int paint;
        std::optional<int> border;
        int expected;  // the colour of every pixel afterwards
    };
    const Case cases[] = {
        {"new painting start", false, 1, 15, 1},
        {"white on white border", false, 15, 15, 15},
        {"no border, chosen colour", false, 4, std::nullopt, 4},
        {"no border, colour 0 on black", false, 0, std::nullopt, 0},
        {"tint over many colours", true, 9, 15, 9},
        {"no border over many colours", true, 12, std::nullopt, 12},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(2);
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x)
                screen.setPixel(x, y, c.randomStart ? static_cast<int>(rng() % 15) : 0);
        // A colour equal to the (absent) border would stop the fill; keep it off the screen.
        if (c.randomStart && !c.border) {
            for (int y = 0; y < Screen::kHeight; ++y)
                for (int x = 0; x < Screen::kWidth; ++x)
                    if (screen.readPixel(x, y) == c.paint) screen.setPixel(x, y, 0);
        }
        floodFill(screen, 0, 0, c.paint, c.border);
        for (int y = 0; y < Screen::kHeight; ++y)
            for (int x = 0; x < Screen::kWidth; ++x)
                ASSERT_EQ(screen.readPixel(x, y), c.expected) << c.what << " at " << x << "," << y;
    }
}

TEST_F(FloodFillTest, ADiagonalGapDoesNotLetTheFillThrough) {
    // A diamond of single border pixels touching only at their corners.
    const int cx = 320, cy = 100, r = 40;
    for (int y = cy - r; y <= cy + r; ++y) {
        const int d = r - (y > cy ? y - cy : cy - y);
        screen.setPixel(cx - d, y, 15);
        screen.setPixel(cx + d, y, 15);
    }
    const Plane outline = plane();
    expectSameAsNaive(cx, cy, 3, 15, "inside");
    EXPECT_EQ(screen.readPixel(cx, cy), 3);
    EXPECT_EQ(screen.readPixel(cx - r, cy - 1), 0);  // just outside a diagonal edge
    EXPECT_EQ(screen.readPixel(0, 0), 0);

    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x) screen.setPixel(x, y, outline[at(x, y)]);
    expectSameAsNaive(0, 0, 6, 15, "outside");
    EXPECT_EQ(screen.readPixel(cx, cy), 0);
    EXPECT_EQ(screen.readPixel(cx, cy - r + 1), 0);
}

TEST_F(FloodFillTest, ALineAlreadyInThePaintColourStopsTheFill) {
    struct Case {
        int seedY;
        int firstFilled, lastFilled;
    };
    for (const Case c : {Case{0, 0, 99}, Case{199, 101, 199}, Case{120, 101, 199}}) {
        ASSERT_TRUE(screen.setGraphicsMode());
        fillRect(0, 100, 639, 100, 5);
        floodFill(screen, 37, c.seedY, 5, 15);
        for (int y = 0; y < Screen::kHeight; ++y) {
            const int expected = y == 100 || (y >= c.firstFilled && y <= c.lastFilled) ? 5 : 0;
            for (int x = 0; x < Screen::kWidth; ++x)
                ASSERT_EQ(screen.readPixel(x, y), expected)
                    << "seed row " << c.seedY << " at " << x << "," << y;
        }
    }
}

TEST_F(FloodFillTest, TheSeedRunIsFollowedEvenWhenItIsAlreadyInThePaintColour) {
    fillRect(0, 100, 639, 100, 5);
    floodFill(screen, 300, 100, 5, 15);
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            ASSERT_EQ(screen.readPixel(x, y), 5) << x << "," << y;
}

TEST_F(FloodFillTest, AWindingCorridorIsFilledUpAndDownAgain) {
    // A box split by walls hanging alternately from its top and standing on its bottom, so that
    // the corridor runs down, up, down, ... from the seed; the fill has to turn back at every wall.
    const int left = 100, top = 20, right = 300, bottom = 180;
    fillRect(left, top, right, top, 15);
    fillRect(left, bottom, right, bottom, 15);
    fillRect(left, top, left, bottom, 15);
    fillRect(right, top, right, bottom, 15);
    for (int k = 1, x = left + 10; x < right; ++k, x += 10) {
        if (k % 2 == 1) {
            fillRect(x, top, x, bottom - 9, 15);
        } else {
            fillRect(x, top + 9, x, bottom, 15);
        }
    }
    // A second shape: a U whose right arm is reached only by going back down.
    fillRect(400, 50, 500, 50, 15);
    fillRect(400, 50, 400, 150, 15);
    fillRect(500, 50, 500, 150, 15);
    fillRect(420, 70, 480, 150, 15);
    fillRect(400, 150, 500, 150, 15);

    expectSameAsNaive(105, 170, 2, 15, "corridor");
    for (int y = top + 1; y < bottom; ++y)
        for (int x = left + 1; x < right; ++x)
            if (screen.readPixel(x, y) != 15) {
                ASSERT_EQ(screen.readPixel(x, y), 2) << x << "," << y;
            }
    EXPECT_EQ(screen.readPixel(295, 100), 2);  // the far end of the corridor
    EXPECT_EQ(screen.readPixel(50, 100), 0);

    expectSameAsNaive(410, 140, 7, 15, "U");
    EXPECT_EQ(screen.readPixel(490, 140), 7);  // the far arm's bottom
    EXPECT_EQ(screen.readPixel(450, 100), 15);
    EXPECT_EQ(screen.readPixel(450, 160), 0);
}

TEST_F(FloodFillTest, RandomShapesFillLikeThePixelByPixelSearch) {
    // Border densities around the point where the open pixels stop being one connected sea, so the
    // regions branch and turn back on themselves everywhere.
    const int densities[] = {30, 38, 42, 46, 55};
    std::uint32_t seed = 10;
    for (const int density : densities) {
        for (int pass = 0; pass < 2; ++pass, ++seed) {
            std::mt19937 rng(seed);
            for (int y = 0; y < Screen::kHeight; ++y) {
                for (int x = 0; x < Screen::kWidth; ++x) {
                    int colour =
                        static_cast<int>(rng() % 100) < density ? 15 : static_cast<int>(rng() % 14);
                    if (colour == 3) colour = 14;  // no pixel starts in the paint colour
                    screen.setPixel(x, y, colour);
                }
            }
            int x = 0, y = 0;
            do {
                x = static_cast<int>(rng() % Screen::kWidth);
                y = static_cast<int>(rng() % Screen::kHeight);
            } while (screen.readPixel(x, y) == 15);
            expectSameAsNaive(
                x, y, 3, 15,
                "density " + std::to_string(density) + " seed " + std::to_string(seed));
        }
    }
}

TEST_F(FloodFillTest, RunsBeginningWhereTheLineBeforeBeganFillLikeThePixelByPixelSearch) {
    // A border pixel just left and just right of the run on every line, the two edges moving line
    // by line: runs as wide as the one before, wider, narrower, ending either side of every step
    // of the wide forms, and runs reaching further left than the line before.
    struct Case {
        const char* what;
        int (*left)(int y);   // the border pixel left of the run, -1 for none
        int (*right)(int y);  // the one right of it, 640 for none
    };
    const Case cases[] = {
        {"straight", [](int) { return 99; }, [](int) { return 400; }},
        {"wider each line", [](int) { return 99; }, [](int y) { return 300 + y; }},
        {"narrower each line", [](int) { return -1; }, [](int y) { return 630 - 3 * y; }},
        {"ends about the steps", [](int) { return 99; },
         [](int y) { return 100 + 16 * (y % 33) + (y % 3) - 1; }},
        {"to the right edge and back", [](int y) { return 600 + y % 7; },
         [](int y) { return y % 4 == 0 ? 640 : 610 + y % 30; }},
        {"left edge in and out", [](int y) { return 97 + y % 3; }, [](int) { return 500; }},
    };
    for (const Case& c : cases) {
        for (const int seedY : {0, Screen::kHeight - 1}) {
            ASSERT_TRUE(screen.setGraphicsMode());
            for (int y = 0; y < Screen::kHeight; ++y) {
                screen.setPixel(c.left(y), y, 15);
                screen.setPixel(c.right(y), y, 15);
            }
            const std::string what = std::string(c.what) + " from line " + std::to_string(seedY);
            expectSameAsNaive(c.left(seedY) + 1, seedY, 3, 15, what);
            EXPECT_EQ(screen.readPixel(c.left(100) + 1, 100), 3) << what;
        }
    }
}

TEST_F(FloodFillTest, ALineInThePaintColourButForOnePixelIsPaintedAndFollowed) {
    // Line 100 is in the paint colour from the run's first pixel to the right edge, but for one
    // pixel, anywhere from the first step of the wide forms to the last pixel; only that pixel
    // makes the run change, so only it lets the fill go on below the line.
    struct Case {
        int left;  // the run's first pixel (a border column just before it)
        int odd;   // the pixel of another colour, -1 for none
    };
    const Case cases[] = {{0, 0},     {0, 1},     {0, 31},  {0, 32},   {0, 63},    {0, 64},
                          {0, 127},   {0, 128},   {0, 200}, {0, 511},  {0, 512},   {0, 575},
                          {0, 576},   {0, 607},   {0, 608}, {0, 624},  {0, 639},   {0, -1},
                          {7, 8},     {7, 135},   {7, 639}, {17, 630}, {600, 639}, {610, 615},
                          {625, 625}, {630, 639}, {630, -1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(screen.setGraphicsMode());
        if (c.left > 0) fillRect(c.left - 1, 0, c.left - 1, Screen::kHeight - 1, 15);
        fillRect(c.left, 100, Screen::kWidth - 1, 100, 5);
        if (c.odd >= 0) screen.setPixel(c.odd, 100, 7);
        const std::string what =
            "left " + std::to_string(c.left) + " odd pixel " + std::to_string(c.odd);
        expectEveryFormGives(referenceFill(plane(), 639, 0, 5, 15), 639, 0, 5, 15, what);
        EXPECT_EQ(screen.readPixel(639, 199), c.odd >= 0 ? 5 : 0) << what;
    }
}

TEST_F(FloodFillTest, APrintedBoxFrameKeepsTheFillInsideOrOutside) {
    // "╔══════════╗", "║ LOADING  ║", "╚══════════╝" in code page 437, at rows 5..7 from column 10.
    const std::string rows[] = {"\xC9" + std::string(10, '\xCD') + "\xBB", "\xBA LOADING  \xBA",
                                "\xC8" + std::string(10, '\xCD') + "\xBC"};
    const auto drawBox = [&] {
        ASSERT_TRUE(screen.setGraphicsMode());
        for (int i = 0; i < 3; ++i) {
            screen.locate(5 + i, 10);
            screen.print(rows[i], true);
        }
    };
    const auto inBox = [](int x, int y) { return x >= 72 && x < 168 && y >= 32 && y < 56; };
    // The blank cells inside the frame (columns 11 and 19, 20 of row 6).
    const auto inBlank = [](int x, int y) {
        return y >= 40 && y < 48 && ((x >= 80 && x < 88) || (x >= 144 && x < 160));
    };

    drawBox();
    floodFill(screen, 83, 43, 3, 15);  // inside, on the blank after the frame
    for (int y = 0; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) {
            if (!inBox(x, y)) {
                ASSERT_EQ(screen.readPixel(x, y), 0) << "leaked out at " << x << "," << y;
            }
            if (inBlank(x, y)) {
                ASSERT_EQ(screen.readPixel(x, y), 3) << "not filled at " << x << "," << y;
            }
        }
    }

    drawBox();
    floodFill(screen, 0, 0, 3, 15);
    for (int y = 0; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) {
            if (!inBox(x, y)) {
                ASSERT_EQ(screen.readPixel(x, y), 3) << "not filled at " << x << "," << y;
            }
            if (inBlank(x, y)) {
                ASSERT_EQ(screen.readPixel(x, y), 0) << "leaked in at " << x << "," << y;
            }
        }
    }
}

TEST_F(FloodFillTest, RandomScreensFillLikeTheOnePixelAStepReference) {
    // Screens of a few colours in blobs and specks, with stretches of the paint colour already on
    // them, so that runs are long and short, start and end at every alignment, and often consist
    // of the paint colour only. Paint, border (sometimes none) and seed vary with every case.
    std::mt19937 rng(77);
    for (int round = 0; round < 120; ++round) {
        const int paint = static_cast<int>(rng() % 16);
        const int border = round % 5 == 0 ? paint : static_cast<int>(rng() % 16);
        const int colours = 2 + static_cast<int>(rng() % 4);
        const int runLength = 1 + static_cast<int>(rng() % 40);
        int colour = 0;
        for (int y = 0; y < Screen::kHeight; ++y) {
            for (int x = 0; x < Screen::kWidth; ++x) {
                if (rng() % static_cast<unsigned>(runLength) == 0) {
                    const int pick = static_cast<int>(rng() % static_cast<unsigned>(colours + 1));
                    colour = pick == colours ? paint : (border + 1 + pick * 5) % 16;
                    if (rng() % 3 == 0) colour = border;
                }
                screen.setPixel(x, y, colour);
            }
        }
        const int x = static_cast<int>(rng() % Screen::kWidth);
        const int y = static_cast<int>(rng() % Screen::kHeight);
        const Plane before = plane();
        const Plane expected = referenceFill(before, x, y, paint, border);
        for (const Simd simd : availableSimds()) {
            std::copy(before.begin(), before.end(), screen.planeRow(0));
            screen.setSimd(simd);
            floodFill(screen, x, y, paint,
                      border == paint ? std::nullopt : std::optional<int>(border));
            const Plane actual = plane();
            for (int py = 0; py < Screen::kHeight; ++py)
                for (int px = 0; px < Screen::kWidth; ++px)
                    ASSERT_EQ(actual[at(px, py)], expected[at(px, py)])
                        << simdName(simd) << " round " << round << " seed (" << x << "," << y
                        << ") paint " << paint << " border " << border << ": pixel (" << px << ","
                        << py << ")";
        }
    }
}

TEST_F(FloodFillTest, OnlyTheRowsPaintedAreMarkedAsDrawn) {
    // A box of border colour 15 from row 50 to row 80; a fill inside changes rows 51..79 only.
    fillRect(100, 50, 200, 50, 15);
    fillRect(100, 80, 200, 80, 15);
    fillRect(100, 50, 100, 80, 15);
    fillRect(200, 50, 200, 80, 15);
    const std::uint64_t before = screen.frameVersion();
    floodFill(screen, 150, 60, 4, 15);
    EXPECT_GT(screen.frameVersion(), before);
    for (int y = 0; y < Screen::kHeight; ++y)
        EXPECT_EQ(screen.rowVersion(y) > before, y >= 51 && y <= 79) << "row " << y;

    // A fill that changes nothing marks no row.
    const std::uint64_t again = screen.frameVersion();
    floodFill(screen, 150, 60, 4, 15);
    for (int y = 0; y < Screen::kHeight; ++y) EXPECT_LE(screen.rowVersion(y), again) << y;
}

}  // namespace
}  // namespace qd
