#include "modes/line_fill.h"

#include "modes/exploded_canvas.h"
#include "modes/mode_helpers.h"
#include "platform/key_codes.h"
#include "program/key_wait.h"
#include "program/program.h"

namespace qd {

void lineFill(Program& p) {
    ModeState& s = p.state;
    const KeyString key = pollUntilKey(p);

    int dx = 0;
    int dy = 0;
    int most = 0;
    if (key == keyExtended(kUp)) {
        dy = -1, most = 40;
    } else if (key == keyExtended(kDown)) {
        dy = 1, most = 40;
    } else if (key == keyExtended(kLeft)) {
        dx = -1, most = 64;
    } else if (key == keyExtended(kRight)) {
        dx = 1, most = 64;
    } else {
        return;  // any other key, Esc and the diagonals too, cancels without painting
    }

    s.workChanged = true;
    int x = s.pixelX;
    int y = s.pixelY;
    int cx = s.cellX;
    int cy = s.cellY;
    // Colours are compared on the painting, not on the canvas.
    const int start = p.screen.readPixel(x, y);
    for (int n = 0; n < most; ++n) {
        if (p.screen.readPixel(x, y) != start) break;
        p.screen.plot(x, y, s.paintColor);
        paintCell(p, cx, cy, s.paintColor);
        x += dx, y += dy;
        cx += 4 * dx, cy += 4 * dy;
        // The run never leaves the selected area, so it never reaches the marker or the panel.
        if (y < s.boxY || y > s.boxY + 39 || x < s.boxX || x > s.boxX + 63) break;
    }
}

}  // namespace qd
