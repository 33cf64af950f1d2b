#include "menus/pull_down_menus.h"

#include "program/program.h"

namespace qd {

// The menus are not there yet: F1 leaves the key as it is, so nothing is chosen.
void runSelectAreaMenu(Program&) {}
void runPaintMenu(Program&) {}

}  // namespace qd
