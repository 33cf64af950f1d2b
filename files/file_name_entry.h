// Typing the name a painting is saved under.
#pragma once

#include <string>
#include <string_view>

namespace qd {

struct Program;

enum class NameCheck { Accepted, Invalid, TooLong };

// The checks of a name without blanks around it, in their order. Invalid: empty, or holding a
// point, a blank, a character that is not printable ASCII, or one that a file system refuses or
// reads as part of a path (/ \ : * ? " < > |); so an accepted name never leaves the folder.
// TooLong: more than 8 characters.
NameCheck checkFileName(std::string_view name);

// The one-line text input at a text cell: each typed character is shown in the next cell,
// Backspace takes the last one away, Enter ends the line. Typing stops at the last cell inside
// the name box. Returns the line without its leading blanks.
std::string readLine(Program& p, int row, int column);

// Asks for the name in a message box over the bare painting until a valid one is typed, and sets
// fileName to it. It cannot be cancelled. The box stays on the screen: the save that follows
// takes it off. Holds the screen capture unless one is held already.
void enterFileName(Program& p);

}  // namespace qd
