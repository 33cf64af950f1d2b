// The opening notice, the opening picture with its tune, and the initial painting.
#pragma once

namespace qd {

struct Program;

void showOpening(Program& p);

// Start-up without the opening, when recovered work takes the place of the initial painting:
// the graphics mode, the blank strip and the piece of the opening picture that Paste puts before
// the first Cut are made as the opening makes them, and the screen is left cleared. Nothing of
// it is on view: the caller draws the painting before the program next waits.
void startWithoutOpening(Program& p);

}  // namespace qd
