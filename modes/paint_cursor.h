// The Paint Cursor: showing, hiding, moving it, and mapping it to a cell and a painting pixel.
#pragma once

namespace qd {

struct Program;

void showCursor(Program& p);
void hideCursor(Program& p);
void moveCursor(Program& p);
void mapCursor(Program& p);

}  // namespace qd
