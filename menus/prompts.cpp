#include "menus/prompts.h"

#include "modes/program.h"

namespace qd {

// Not there yet: the work is neither saved nor cancelled.
void askSaveCurrentWork(Program&) {}

}  // namespace qd
