// What Tint shows: the painting combined with the tint colour over the whole screen, and the
// status lines with the two values at the bottom left.
#pragma once

#include "screen/image_block.h"

namespace qd {

struct Program;

struct TintChoice {
    int colour = 1;  // 1..15
    int option = 1;  // 1 Or, 2 Xor, 3 And
};

// The raster operation with which the painting is put over the tint colour.
RasterOp tintRasterOp(int option);

// Which status lines go with a render: those shown on entry, or those of every later render with
// the arrow on the line whose value the last key changed (none after the help page).
enum class TintStatus { OnEntry, NoMarker, ColourMarked, OptionMarked };

// The tinted painting: the screen cleared, filled with the tint colour, and screenSave put over it
// with the option's raster operation.
void drawTintedPainting(Program& p, const TintChoice& choice);
void drawTintStatus(Program& p, const TintChoice& choice, TintStatus status);
// One whole render of the preview: the tinted painting, then the status lines.
void renderTintPreview(Program& p, const TintChoice& choice, TintStatus status);

}  // namespace qd
