// Select Color: the palette of sixteen swatches.
#pragma once

namespace qd {

struct Program;

void selectColor(Program& p);

// Makes colour 0..15 the painting colour, and the Paint Cursor's picture that colour's, as
// choosing its swatch does.
void takePaintColour(Program& p, int colour);

}  // namespace qd
