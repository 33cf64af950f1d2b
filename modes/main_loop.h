// Start-up, the main loop that alternates between the two modes, and the NumLock warning.
#pragma once

namespace qd {

struct Program;
struct StartPainting;

// Runs the program from start-up, through the opening or, when one is given, on a painting
// instead; it ends only by throwing ProgramExit.
[[noreturn]] void runProgram(Program& p, const StartPainting* start = nullptr);
void loadCursorImages(Program& p);
// Where the panel goes for the selected area: canvasX, and the Paint Cursor's limits and start.
void placeExplodedCanvas(Program& p);
// Opens the Exploded Canvas over the selected area: marker, panel, cursor limits, the fill and
// the banner. False when Esc stopped the fill and the panel was closed again.
bool openExplodedCanvas(Program& p);
// With NumLock on the keypad sends digits; this tells the user to switch it off.
void showNumLockWarning(Program& p);
// The message shown when the display cannot provide the 640 x 200 graphics mode.
void showVideoMessage(Program& p);

}  // namespace qd
