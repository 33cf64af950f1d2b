// The opening picture: a landscape in a gilt frame, a quill pen trailing a line of coloured dots,
// and the program's name on a plaque. It becomes the first painting, so everything the opening
// later clears lies where the program expects it:
//   - the top eight rows, which the opening blanks, are left black;
//   - the name fills the strip (220,79)-(420,93), which blinks with the second set of colours;
//   - the words along the bottom sit in a band below a line of colour 9, so that a fill from
//     (0,190) bounded by colour 9 blacks out the band and nothing else;
//   - the sign asking for F1 goes over (484,72)-(563,150), so nothing is drawn there but sky and
//     hills.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string_view>

#include "resources/draw_common.h"
#include "resources/draw_pictures.h"
#include "screen/image_block.h"

namespace qd::art {

namespace {

constexpr int kW = Screen::kWidth;
constexpr int kH = Screen::kHeight;

constexpr int kFrameTop = 8;
constexpr int kBandLine = 183;  // the colour-9 line over the words of the opening
constexpr int kFrameBottom = kBandLine - 1;
constexpr int kSceneLeft = 6, kSceneRight = kW - 7, kSceneTop = kFrameTop + 3,
              kSceneBottom = kFrameBottom - 3;

constexpr int kTitleX = 220, kTitleY = 79, kTitleW = 201;
constexpr TitleColours kTitleColours = {15, 14, 12, 4};
constexpr TitleColours kBlinkColours = {15, 11, 9, 1};

// A vertical run of colour stops; between two stops the colours are dithered.
struct Stop {
    int y;
    int colour;
};

int gradientColour(const Stop* stops, int count, int x, int y) {
    if (y <= stops[0].y) return stops[0].colour;
    for (int i = 1; i < count; ++i) {
        if (y <= stops[i].y) {
            const int level = 16 * (y - stops[i - 1].y) / (stops[i].y - stops[i - 1].y);
            return ditherPicks(x, y, level) ? stops[i].colour : stops[i - 1].colour;
        }
    }
    return stops[count - 1].colour;
}

void drawSky(Screen& s) {
    static constexpr Stop kSky[] = {{kSceneTop, 1}, {52, 9}, {100, 11}, {128, 15}};
    for (int y = kSceneTop; y <= kSceneBottom; ++y) {
        for (int x = kSceneLeft; x <= kSceneRight; ++x) {
            s.setPixel(x, y, gradientColour(kSky, 4, x, y));
        }
    }
}

void drawSun(Screen& s, int cx, int cy) {
    for (int y = cy - 16; y <= cy + 16; ++y) {
        for (int x = cx - 40; x <= cx + 40; ++x) {
            const double dx = (x - cx) / kPixelTallness, dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 7.5) {
                s.setPixel(x, y, r < 6.5 ? 14 : 15);
            } else if (r < 15 && ditherPicks(x, y, static_cast<int>(16 - r))) {
                s.setPixel(x, y, r < 10 ? 14 : 15);
            }
        }
    }
}

void drawCloud(Screen& s, int cx, int cy, int size) {
    // Puffs: offset across, offset up, radius, all in units of the size.
    const int puffs[][3] = {{-5, 0, 3}, {-2, 2, 4}, {2, 3, 5}, {6, 1, 4}, {9, 0, 3}, {2, 0, 5}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& p : puffs) {
            const int x = cx + p[0] * size * 2, y = cy - p[1] * size / 2 + (pass == 0 ? 1 : 0);
            fillEllipse(s, x, y, p[2] * size * 2, p[2] * size * 2 / 5, pass == 0 ? 7 : 15);
        }
    }
}

struct HillLayer {
    double base, a1, f1, p1, a2, f2, p2;
    int crest, body;
    bool grassy;  // tufts of darker grass
};

constexpr HillLayer kFarHills = {116, 6, 1 / 47.0, 0, 4, 1 / 19.0, 1, 11, 3, false};
constexpr HillLayer kMiddleHills = {136, 8, 1 / 71.0, 2, 3, 1 / 23.0, 0, 10, 2, false};
constexpr HillLayer kNearHills = {158, 6, 1 / 90.0, 0.5, 3, 1 / 31.0, 0, 10, 10, true};

int hillTop(const HillLayer& h, int x) {
    return static_cast<int>(h.base + h.a1 * std::sin(x * h.f1 + h.p1) +
                            h.a2 * std::sin(x * h.f2 + h.p2));
}

// A scattering that looks random but is the same on every build.
bool scattered(int x, int y, int oneIn) {
    const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    return (h >> 7) % static_cast<unsigned>(oneIn) == 0;
}

void drawHills(Screen& s, const HillLayer& h) {
    for (int x = kSceneLeft; x <= kSceneRight; ++x) {
        const int top = hillTop(h, x);
        for (int y = std::max(top, kSceneTop); y <= kSceneBottom; ++y) {
            s.setPixel(x, y, y - top < 2 ? h.crest : h.body);
        }
        if (!h.grassy) continue;
        for (int y = top + 4; y <= kSceneBottom; ++y) {
            if (scattered(x, y, 29)) fillRect(s, x, y - 1, x, y, 2);
        }
    }
}

// A bird far off.
void drawBird(Screen& s, int x, int y) {
    static constexpr std::string_view kBird[] = {"###.....###", "...##.##...", ".....#....."};
    drawRows(s, x - 5, y - 1, kBird, 1);
}

void drawTree(Screen& s, int x, int groundY) {
    fillRect(s, x - 1, groundY - 4, x, groundY, 6);
    fillEllipse(s, x, groundY - 8, 5, 4, 2);
    fillEllipse(s, x - 1, groundY - 9, 3, 2, 10);
}

// The quill: a feather along the line from its nib to its top, measured in square units (a
// pixel's width) so that its shape does not depend on the screen's tall pixels.
class Quill {
public:
    Quill(double nibX, double nibY, double topX, double topY) : nibX_(nibX), nibY_(nibY) {
        dx_ = topX - nibX;
        dy_ = (topY - nibY) * kPixelTallness;
        length_ = std::hypot(dx_, dy_);
        dx_ /= length_;
        dy_ /= length_;
    }

    void draw(Screen& s) const {
        for (int y = kSceneTop; y <= kSceneBottom; ++y) {
            for (int x = kSceneLeft; x <= kSceneRight; ++x) {
                const int c = colourAt(x, y);
                if (c >= 0) s.setPixel(x, y, c);
            }
        }
    }

private:
    enum class Part { None, Vane, Barrel, Nib };

    // t: 0 at the nib, 1 at the top; d: signed distance from the shaft.
    void place(int x, int y, double& t, double& d) const {
        const double px = x - nibX_, py = (y - nibY_) * kPixelTallness;
        t = (px * dx_ + py * dy_) / length_;
        d = px * -dy_ + py * dx_;
    }

    Part partAt(int x, int y) const {
        double t, d;
        place(x, y, t, d);
        if (t < 0 || t > 1) return Part::None;
        if (t < 0.08) return std::abs(d) < 1.5 + 40 * t ? Part::Nib : Part::None;
        if (t < 0.24) return std::abs(d) < 3.5 ? Part::Barrel : Part::None;
        // The vane is widest a little above its middle, and the side away from the light is
        // the broader one.
        const double u = (t - 0.24) / 0.76;
        const double width =
            (d < 0 ? 30.0 : 40.0) * std::pow(std::sin(std::numbers::pi * std::pow(u, 0.75)), 0.6);
        return std::abs(d) < std::max(width, 3.5) ? Part::Vane : Part::None;
    }

    int colourAt(int x, int y) const {
        const Part part = partAt(x, y);
        if (part == Part::None) return -1;
        const bool edge = partAt(x - 1, y) != part || partAt(x + 1, y) != part ||
                          partAt(x, y - 1) != part || partAt(x, y + 1) != part;
        double t, d;
        place(x, y, t, d);
        switch (part) {
            case Part::Nib:
                if (edge) return 0;
                return std::abs(d) < 1.0 ? 0 : d < 0 ? 7 : 8;
            case Part::Barrel:
                if (edge) return 8;
                return d < 0 ? 15 : 7;
            case Part::Vane: {
                if (std::abs(d) < 1.5) return t > 0.9 ? 15 : 7;  // the shaft
                if (edge) return 8;
                // Barbs sweep up and out from the shaft; a few are parted on the broad side.
                const double slant = t * length_ - std::abs(d) * 0.7;
                const double split = std::abs(slant - 0.6 * length_);
                if (d > 10 && split < 2.5) return -1;
                if (d > 8 && split < 4) return 8;
                const bool barb = std::fmod(slant + 1000.0, 11.0) < 1.2;
                if (d < 0) return barb ? 7 : 15;
                return barb ? 8 : 7;
            }
            case Part::None:
                break;
        }
        return -1;
    }

    double nibX_, nibY_, dx_, dy_, length_;
};

// A line of coloured dots running from the quill's nib across the foreground.
void drawDotTrail(Screen& s, int fromX, int toX, int baseY) {
    static constexpr int kColours[] = {12, 14, 11, 13, 15, 9, 4, 5, 1, 3, 6};
    int i = 0;
    for (int x = fromX; x <= toX; x += 13, ++i) {
        const int y = baseY + static_cast<int>(5 * std::sin((x - fromX) / 40.0));
        fillEllipse(s, x + 1, y + 1, 3, 1, 2);
        fillEllipse(s, x, y, 3, 1, kColours[i % std::size(kColours)]);
    }
}

void drawFrame(Screen& s) {
    // Gilt: brown and yellow, with a thin dark line next to the picture.
    frameRect(s, 0, kFrameTop, kW - 1, kFrameBottom, 6);
    fillRect(s, 1, kFrameTop + 1, 4, kFrameBottom - 1, 14);
    fillRect(s, kW - 5, kFrameTop + 1, kW - 2, kFrameBottom - 1, 14);
    fillRect(s, 1, kFrameTop + 1, kW - 2, kFrameTop + 1, 14);
    fillRect(s, 1, kFrameBottom - 1, kW - 2, kFrameBottom - 1, 14);
    fillRect(s, 3, kFrameTop + 1, 4, kFrameBottom - 1, 6);
    fillRect(s, kW - 5, kFrameTop + 1, kW - 4, kFrameBottom - 1, 6);
    frameRect(s, 5, kFrameTop + 2, kW - 6, kFrameBottom - 2, 0);
}

void drawPlaque(Screen& s) {
    fillRect(s, kTitleX - 12, kTitleY - 7, kTitleX + kTitleW + 11, kTitleY + 21, 0);
    frameRect(s, kTitleX - 11, kTitleY - 6, kTitleX + kTitleW + 10, kTitleY + 20, 14);
    frameRect(s, kTitleX - 9, kTitleY - 5, kTitleX + kTitleW + 8, kTitleY + 19, 6);
    for (int i = 0; i < 15; ++i) {
        const int x = kTitleX + 2 + i * 14;
        fillEllipse(s, x + 6, kTitleY + 17, 2, 0, i + 1);
    }
}

void drawTitleText(Screen& s, const TitleColours& colours) {
    fillRect(s, kTitleX, kTitleY, kTitleX + kTitleW - 1, kTitleY + kTitleHeight - 1, 0);
    const int x = kTitleX + (kTitleW - titleWidth("Quilla-Dotwork")) / 2;
    drawTitle(s, x, kTitleY, "Quilla-Dotwork", colours);
}

void drawBand(Screen& s) {
    fillRect(s, 0, kBandLine, kW - 1, kBandLine, 9);
    fillRect(s, 0, kBandLine + 1, kW - 1, kH - 1, 1);
    drawTextCentred(s, kW / 2, 188,
                    "A keyboard painting program  -  press any key to stop the music", 14);
}

}  // namespace

OpeningPictures drawOpening() {
    Easel easel;
    Screen& s = easel.screen();
    drawSky(s);
    drawSun(s, 592, 40);
    drawCloud(s, 300, 34, 3);
    drawCloud(s, 448, 22, 2);
    drawCloud(s, 170, 58, 2);
    drawBird(s, 236, 44);
    drawBird(s, 252, 50);
    drawBird(s, 380, 58);
    drawHills(s, kFarHills);
    drawHills(s, kMiddleHills);
    const int trees[] = {250, 268, 330, 405, 418, 600, 615};
    for (int x : trees) drawTree(s, x, hillTop(kMiddleHills, x) + 3);
    drawHills(s, kNearHills);
    drawDotTrail(s, 190, 620, 170);
    Quill(186, 168, 40, 20).draw(s);
    drawFrame(s);
    drawPlaque(s);
    drawTitleText(s, kTitleColours);
    drawBand(s);

    OpeningPictures pictures;
    pictures.picture = captureBytes(s, 0, 0, kW - 1, kH - 1, blockSize(kW, kH));
    drawTitleText(s, kBlinkColours);
    pictures.blinkTitle =
        captureBytes(s, kTitleX, kTitleY, kTitleX + kTitleW - 1, kTitleY + kTitleHeight - 1,
                     blockSize(kTitleW, kTitleHeight));
    return pictures;
}

}  // namespace qd::art
