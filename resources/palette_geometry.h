// Where the Select Color panel stands and where the cursor's tip goes on each of its sixteen
// swatches: the picture is drawn to these numbers and the palette's pointer moves by them.
#pragma once

namespace qd {

constexpr int kPaletteWidth = 403;
constexpr int kPaletteHeight = 58;
// The panel's top-left pixel on the screen.
constexpr int kPaletteScreenX = 119;
constexpr int kPaletteScreenY = 65;
// The cursor's tip on the swatches, in the panel's own coordinates: eight columns 47 pixels apart,
// two rows. The top row holds colours 1..8, the bottom row 9..15 and 0.
constexpr int kSwatchFirstTipX = 35;
constexpr int kSwatchTipStepX = 47;
constexpr int kSwatchTopTipY = 14;
constexpr int kSwatchBottomTipY = 37;
// A swatch with its frame reaches from this far left of and above its tip to this far right of
// and below it.
constexpr int kSwatchFrameBeforeTip = 3;
constexpr int kSwatchFrameRightOfTip = 33;
constexpr int kSwatchFrameBelowTip = 16;

}  // namespace qd
