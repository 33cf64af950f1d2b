// Select Area Mode: the Magic Box over the painting and the operations on the whole painting.
#pragma once

namespace qd {

struct Program;

void selectAreaMode(Program& p);
void drawMagicBox(Program& p);
void hideMagicBox(Program& p);
// Shows the whole painting without overlays until a key is pressed, or saves it when
// saveRequested is set.
void exhibit(Program& p);

}  // namespace qd
