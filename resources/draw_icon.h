// The program's icon, for the window and the desktop: a pair of eyes from the sample painting
// with the Paint Cursor pointing at one, framed in the colours of the Magic Box.
#pragma once

#include <cstdint>
#include <vector>

namespace qd::art {

// size x size pixels of red, green, blue, alpha, row by row.
std::vector<std::uint8_t> drawIcon(int size);

}  // namespace qd::art
