// Small helpers shared by the mode loops: the panel's side of the screen, the NumLock digits,
// copying a cursor picture.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "program/program.h"

namespace qd {

// The panel goes on the side away from the selected area: on the left when the area lies in the
// right half (boxX 283 and more), on the right otherwise.
inline bool panelOnLeft(const ModeState& s) {
    return s.boxX >= 283;
}

// With NumLock on the keypad's arrows arrive as digits; only a one-character key can be one.
inline bool isOneOf(const KeyString& key, std::string_view digits) {
    return key.size() == 1 && key[0] != '\0' && digits.find(key[0]) != std::string_view::npos;
}

// Copies one cursor picture (a whole slot) into another buffer, such as cursorImage.
inline void copyCursorPicture(const ImageBuffer& from, ImageBuffer& to) {
    if (!from.allocated()) return;
    if (!to.allocated()) to.allocate();
    std::memcpy(to.data(), from.data(), std::min(from.capacity(), to.capacity()));
}

}  // namespace qd
