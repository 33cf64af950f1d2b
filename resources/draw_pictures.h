// The resource pictures, each as the bytes of the buffer it is loaded into.
#pragma once

#include <cstdint>
#include <vector>

namespace qd::art {

// The sixteen paint cursors, one slot each, in colours 1..15 and then 0.
std::vector<std::uint8_t> drawCursors();
// The Select Color panel.
std::vector<std::uint8_t> drawPalettePanel();
// What is left where an area was cut.
std::vector<std::uint8_t> drawCutMark();
// The highlight bar of the menus.
std::vector<std::uint8_t> drawMenuBar();
// Shown on the enlarged canvas while it is being filled.
std::vector<std::uint8_t> drawEnlargingNotice();
// The sign that asks for F1 when the opening tune has ended.
std::vector<std::uint8_t> drawStartNotice();
// The opening picture and its title in the other colours.
struct OpeningPictures {
    std::vector<std::uint8_t> picture;
    std::vector<std::uint8_t> blinkTitle;
};
OpeningPictures drawOpening();
// The sample painting.
std::vector<std::uint8_t> drawEyesPainting();

}  // namespace qd::art
