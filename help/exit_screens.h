// Leaving the program: the exit question, the offer to save unsaved work, and the exit note.
#pragma once

namespace qd {

struct Program;

// Asks whether to leave. No or Esc puts the screen back as it was and returns (Esc sets
// operationCancelled); Yes offers to save unsaved work, and Esc at that question returns too,
// with the painting as it was. Otherwise the exit note follows and the program ends with
// status 0 (ProgramExit). The caller has taken its overlay off the screen.
void confirmExit(Program& p);

}  // namespace qd
