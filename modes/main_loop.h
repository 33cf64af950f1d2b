// Start-up and the main loop that alternates between the two modes.
#pragma once

namespace qd {

struct Program;
struct StartPainting;

// Runs the program from start-up, through the opening or, when one is given, on a painting
// instead; it ends only by throwing ProgramExit.
[[noreturn]] void runProgram(Program& p, const StartPainting* start = nullptr);
void loadCursorImages(Program& p);

}  // namespace qd
