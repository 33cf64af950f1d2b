// The opening notice, the opening picture with its tune, and the initial painting.
#pragma once

namespace qd {

struct Program;

void showOpening(Program& p);

}  // namespace qd
