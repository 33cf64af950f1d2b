// Running one Program from start-up until it ends.
#pragma once

namespace qd {

struct Program;

// The program ends only by throwing; a programming error ends it with a message on the
// program's error stream. Returns the exit status.
int runUntilEnd(Program& program);

}  // namespace qd
