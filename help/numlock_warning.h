// The warning that NumLock is on: the keypad then sends digits instead of moves.
#pragma once

namespace qd {

struct Program;

// With NumLock on the keypad sends digits; this tells the user to switch it off.
void showNumLockWarning(Program& p);

}  // namespace qd
