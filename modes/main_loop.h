// Start-up and the main loop that alternates between the two modes.
#pragma once

namespace qd {

struct Program;

// Runs the program from start-up; it ends only by throwing ProgramExit.
[[noreturn]] void runProgram(Program& p);
void loadCursorImages(Program& p);

}  // namespace qd
