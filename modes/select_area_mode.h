// Select Area Mode: the Magic Box over the painting and the operations on the whole painting.
#pragma once

#include <span>

#include "menus/pull_down_menus.h"

namespace qd {

struct Program;
class Screen;

// The Select Area Menu's items, built from the mode's command table.
std::span<const MenuItem> selectAreaMenuItems();

void selectAreaMode(Program& p);
void drawMagicBox(Program& p);
void hideMagicBox(Program& p);
// Puts the painting under the Magic Box (boxUnder) on the screen given: the window's, or a copy.
void takeMagicBoxOff(Program& p, Screen& screen);
// Shows the whole painting without overlays until a key is pressed, or saves it when
// saveRequested is set.
void exhibit(Program& p);

}  // namespace qd
