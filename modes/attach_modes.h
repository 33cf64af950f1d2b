// Gives the Program the painting modes' side of ModeOverlay, through which the dialogs take the
// Magic Box or the panels off and save by way of exhibit.
#pragma once

namespace qd {

struct Program;

void attachPaintingModes(Program& p);

}  // namespace qd
