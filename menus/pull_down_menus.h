// The General Menus and the Files Menu.
#pragma once

namespace qd {

struct Program;

void runSelectAreaMenu(Program& p);
void runPaintMenu(Program& p);

}  // namespace qd
