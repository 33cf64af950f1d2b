// The offer of work that a program left unsaved when it ended without warning (a crash, a kill,
// a power cut), made at start-up before the opening.
#pragma once

namespace qd {

struct Program;

// Offers the orphaned recovery copies of the program's folder, newest first, one question each
// over the painting it holds. Y takes it back: true, with the painting on the screen and in
// screenSave, its name, workChanged set and the copy now this program's; Select Area Mode
// follows as after a Load, with no menu opening by itself. N deletes the copy and offers the
// next; false when none was taken, the screen in text mode for the opening. A copy that cannot
// be used is set aside with one line on the error stream. A close request at a question ends
// the program and keeps the copy.
bool takeBackUnsavedWork(Program& p);

}  // namespace qd
