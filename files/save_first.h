// Saving first: the question before New, Load and the exit while the painting has unsaved changes.
#pragma once

namespace qd {

struct Program;

// "Save current work Y/N?" (or the question naming the painting), asked by New, Load and the
// exit while the painting has unsaved changes. Esc sets operationCancelled: the caller stops and
// leaves the painting as it was. Y saves (asking for a name first when the painting has none),
// N does not. A save that could not write its file counts as not done: operationCancelled is set
// and exitInProgress cleared, so that no caller goes on as if the work were safe.
void askSaveCurrentWork(Program& p);

// How New and Load begin: with unsaved work the Magic Box (in Select Area Mode) leaves the
// screen and askSaveCurrentWork asks. False when the user cancelled there or the save failed:
// the caller stops, the painting is as it was. In Select Area Mode operationCancelled is then
// taken back at once; in Paint Mode it stays for the mode to see.
bool offerToSaveFirst(Program& p);

}  // namespace qd
