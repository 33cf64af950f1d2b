// Small helpers shared by the Paint Mode side: the panel's side of the screen, waiting for a key,
// copying a cursor picture.
#pragma once

#include <algorithm>
#include <cstring>

#include "modes/program.h"

namespace qd {

// The panel goes on the side away from the selected area: on the left when the area lies in the
// right half (boxX 283 and more), on the right otherwise.
inline bool panelOnLeft(const ModeState& s) {
    return s.boxX >= 283;
}

// The mode loops poll until a keystroke arrives; there is no delay between polls.
inline KeyString pollUntilKey(Program& p) {
    KeyString key;
    while (key.empty()) key = p.keyboard.pollKey();
    return key;
}

// Copies one cursor picture (a whole slot) into another buffer, such as cursorImage.
inline void copyCursorPicture(const ImageBuffer& from, ImageBuffer& to) {
    if (!from.allocated()) return;
    if (!to.allocated()) to.allocate();
    std::memcpy(to.data(), from.data(), std::min(from.capacity(), to.capacity()));
}

}  // namespace qd
