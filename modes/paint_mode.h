// Paint Mode: painting single pixels of the selected area on the Exploded Canvas.
#pragma once

#include <span>

#include "menus/pull_down_menus.h"

namespace qd {

struct Program;

// The Paint Menu's items, built from the mode's command table.
std::span<const MenuItem> paintMenuItems();

void paintMode(Program& p);
void paintPixel(Program& p, int colour);

}  // namespace qd
