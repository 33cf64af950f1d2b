// Running one Program from start-up until it ends.
#pragma once

namespace qd {

struct Program;
struct StartPainting;

// The program ends only by throwing; a programming error ends it with a message on the
// program's error stream. Returns the exit status. With a start painting the program starts on
// it instead of the opening.
int runUntilEnd(Program& program, const StartPainting* start = nullptr);

}  // namespace qd
