// Tint: combining every pixel of the painting with a tint colour.
#pragma once

namespace qd {

struct Program;

void tint(Program& p);

}  // namespace qd
