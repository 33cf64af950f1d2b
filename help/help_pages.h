// The help system: a frame over the painting, a main menu of three areas, a sub-menu of topics
// for each, and a page of text for each topic.
#pragma once

#include "help/help_texts.h"

namespace qd {

struct Program;

// Reads the help from the menus until Esc in the main menu. The running mode's overlay is taken
// off and the screen captured into screenSave first; the caller puts screenSave back and draws its
// overlay again.
void showHelp(Program& p);

// The double-line frame of the help, rows 1 to 24 from column 5, blank inside.
void drawHelpFrame(Program& p);
// Blanks the inside of the frame, rows 2 to 23.
void clearHelpFrame(Program& p);
// Prints a page inside the blank frame and waits for any key.
void showHelpPage(Program& p, HelpPageId id);

}  // namespace qd
