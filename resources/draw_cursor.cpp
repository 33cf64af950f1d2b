// The paint cursor: an arrow pointing up and to the left, its tip at the block's top-left pixel,
// in the colour being painted with and outlined so that it stands out from its black surround.
#include <array>
#include <string_view>

#include "resources/draw_common.h"
#include "resources/draw_pictures.h"
#include "screen/image_block.h"

namespace qd::art {

namespace {

// 'o' outline, '#' the arrow's colour, '.' black.
constexpr std::array<std::string_view, 12> kArrow = {
    "o...........",  //
    "oo..........",  //
    "o#o.........",  //
    "o##oo.......",  //
    "o####o......",  //
    "o#####oo....",  //
    "o#######o...",  //
    "o########oo.",  //
    "o###o##ooooo",  //
    "o#oo.o##o...",  //
    "oo...o##o...",  //
    "......oo....",  //
};

constexpr int kSlots = 16;
constexpr std::size_t kSlotBytes = 292;

// Light colours get a dark grey outline, dark ones a white one.
int outlineFor(int colour) {
    return colour == 7 || colour >= 9 ? 8 : 15;
}

}  // namespace

std::vector<std::uint8_t> drawCursors() {
    std::vector<std::uint8_t> bytes;
    Easel easel;
    Screen& screen = easel.screen();
    const int width = static_cast<int>(kArrow[0].size());
    const int height = static_cast<int>(kArrow.size());
    for (int slot = 0; slot < kSlots; ++slot) {
        const int colour = (slot + 1) % 16;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const char c = kArrow[y][x];
                screen.setPixel(x, y, c == '#' ? colour : c == 'o' ? outlineFor(colour) : 0);
            }
        }
        const auto slotBytes = captureBytes(screen, 0, 0, width - 1, height - 1, kSlotBytes);
        bytes.insert(bytes.end(), slotBytes.begin(), slotBytes.end());
    }
    return bytes;
}

}  // namespace qd::art
