// The window's title names the painting and shows when it has unsaved changes.
#pragma once

namespace qd {

struct Program;

// Gives the display the title for the painting as it stands (name and unsaved changes), when it
// differs from the one shown last. The mode loops call it before they read their next command,
// which comes after every change of the name or of the painting; a save calls it at once.
void keepWindowTitle(Program& p);

}  // namespace qd
