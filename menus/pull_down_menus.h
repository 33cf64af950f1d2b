// The General Menus (one for each mode) and the Files Menu that drops out of either of them. A
// menu never acts itself: it hands the chosen item's code back in key, and the mode loop then
// dispatches it as if that key had been pressed. The screen is put back as it was on every close.
#pragma once

namespace qd {

struct Program;

// Opened by the mode loops when key holds the menu key (F1). On return key holds the chosen
// item's code, or still the menu key when the menu was left without a choice.
void runSelectAreaMenu(Program& p);
void runPaintMenu(Program& p);

}  // namespace qd
