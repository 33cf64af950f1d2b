// Flood fill by horizontal runs, with its own queue.
#pragma once

#include <optional>

namespace qd {

class Screen;

// Colours the region reachable from the seed by left, right, up and down steps without entering a
// pixel of the border colour (the paint colour when no border is given), with the screen's kind of
// vector instructions. Every kind fills the same pixels; the wide ones look for the border and
// paint in one pass.
void floodFill(Screen& screen, int x, int y, int paint, std::optional<int> border = std::nullopt);

}  // namespace qd
