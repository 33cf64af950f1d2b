// The pixels of a straight line, one step at a time: the pointer dragged across the picture goes
// through them, and so does a drag across the canvas.
#pragma once

#include <cstdlib>

namespace qd {

// Calls step(x, y) for every point of the line from (x1, y1) to (x2, y2) after the first, the
// last one included; each point touches the one before it, sideways or corner to corner.
template <typename Step>
void walkStraightLine(int x1, int y1, int x2, int y2, Step step) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
        step(x, y);
    }
}

}  // namespace qd
