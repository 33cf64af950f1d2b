// Typing the name a painting is saved under.
#pragma once

#include <string>
#include <string_view>

namespace qd {

struct Program;

// The one-line text input at a text cell: each typed character is shown in the next cell,
// Backspace takes the last one away, Enter ends the line. Typing stops at the last cell inside
// the name box. Returns the line without its leading blanks.
std::string readLine(Program& p, int row, int column);

// Asks for the name in a message box over the bare painting until a valid one is typed, and sets
// fileName to it. It cannot be cancelled. The box stays on the screen: the save that follows
// takes it off. Holds the screen capture unless one is held already.
void enterFileName(Program& p);

}  // namespace qd
