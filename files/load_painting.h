// Loading a saved painting chosen from the list of the folder's painting files.
#pragma once

namespace qd {

struct Program;

// Offers to save unsaved work, lists the painting files and loads the chosen one into screenSave
// and onto the screen, naming the painting after it; workChanged is then 0. Esc, a folder that
// cannot be listed, or a chosen file that cannot be read or is not a whole painting leave the
// screen, screenSave, fileName and workChanged as they were (the last two after a notice until a
// key); in Paint Mode operationCancelled then tells the mode to go on.
void loadPainting(Program& p);

}  // namespace qd
