// The yes/no prompts and notices that are shown in message boxes over the painting.
#pragma once

#include <string>
#include <vector>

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

// A notice in a message box at column, from firstRow: top border, blank line, the lines (each
// broken between words to fit the box), blank line, bottom border. It stays on the screen until
// a key is pressed after it appeared; the caller takes it off.
void showNoticeUntilKey(Program& p, int column, int firstRow,
                        const std::vector<std::string>& lines);

// The box of the lists of paintings and canvas colours: the message-box lines at column 5, top
// border at row 3, blank lines at rows 4 to 17, bottom border at row 18.
void writeListingBox(Program& p);

}  // namespace qd
