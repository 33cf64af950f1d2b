// The message shown instead of the program when the display has no 640 x 200 graphics mode.
#pragma once

namespace qd {

struct Program;

// The message shown when the display cannot provide the 640 x 200 graphics mode.
void showVideoMessage(Program& p);

}  // namespace qd
