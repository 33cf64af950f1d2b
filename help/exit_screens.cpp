#include "help/exit_screens.h"

#include "program/program.h"

namespace qd {

// Not there yet: the exit is declined (the window's close button ends the program).
void confirmExit(Program&) {}

}  // namespace qd
