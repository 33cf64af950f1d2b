#include "menus/prompts.h"

#include "program/program.h"

namespace qd {

// Not there yet: the work is neither saved nor cancelled.
void askSaveCurrentWork(Program&) {}

}  // namespace qd
