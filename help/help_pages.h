// The help system.
#pragma once

namespace qd {

struct Program;

void showHelp(Program& p);

}  // namespace qd
