// The Paint Cursor: showing, hiding, moving it, and mapping it to a cell and a painting pixel.
#pragma once

#include <optional>

namespace qd {

struct Program;
struct ModeState;

// A cell of the Exploded Canvas: column 0..63, row 0..39.
struct CanvasCell {
    int column = 0;
    int row = 0;
    bool operator==(const CanvasCell&) const = default;
};

void showCursor(Program& p);
void hideCursor(Program& p);
void moveCursor(Program& p);
void mapCursor(Program& p);

// The cell whose pixels include (x, y) of the screen, if the point lies on the canvas.
std::optional<CanvasCell> canvasCellAt(const ModeState& s, int x, int y);
// Puts the cursor on the cell's top-left pixel, within the cursor's limits; mapCursor then finds
// that cell on either side of the screen.
void placeCursorOn(ModeState& s, CanvasCell cell);

}  // namespace qd
