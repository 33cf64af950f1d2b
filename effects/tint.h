// Tint: every pixel of the painting combined with a tint colour by Or, Xor or And, chosen while
// a full-screen preview shows the result, then kept or dropped.
#pragma once

namespace qd {

struct Program;

// The caller has taken the Magic Box off and captured the painting into screenSave. On return the
// screen shows the painting, tinted when the user kept the tint (then screenSave and boxUnder
// hold it too and workChanged is set), and the caller draws the Magic Box again.
void tint(Program& p);

}  // namespace qd
