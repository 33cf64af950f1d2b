// The bare painting: what a save would write now, the 640 x 200 pixels with the running mode's
// overlay (the Magic Box, or the panels and the area marker) taken off, worked out without
// touching the screen the user sees.
#pragma once

namespace qd {

struct Program;
class ImageBuffer;

// Fills the buffer (which holds a whole-screen block) with the bare painting. While a prompt of a
// pending save holds the clean capture, or the screen is in text mode, that is screenSave;
// otherwise it is the screen as the mode loops leave it while they wait for the next command,
// with the overlay taken off a copy.
void barePainting(Program& p, ImageBuffer& painting);

}  // namespace qd
