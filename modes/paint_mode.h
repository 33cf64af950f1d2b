// Paint Mode: painting single pixels of the selected area on the Exploded Canvas.
#pragma once

namespace qd {

struct Program;

void paintMode(Program& p);
void paintPixel(Program& p, int colour);

}  // namespace qd
