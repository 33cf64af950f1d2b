// A new painting on a chosen canvas colour.
#pragma once

namespace qd {

struct Program;

// Offers to save unsaved work, then lets the user choose one of the 16 colours with the screen
// around the list showing the highlighted one. Enter fills the screen with it: the new painting,
// unnamed and unsaved. Esc gives the previous painting back and sets operationCancelled.
void newPainting(Program& p);

}  // namespace qd
