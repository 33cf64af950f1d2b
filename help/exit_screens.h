// Leaving the program: the exit question and the exit note.
#pragma once

namespace qd {

struct Program;

void confirmExit(Program& p);

}  // namespace qd
