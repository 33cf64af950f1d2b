#include "files/save_painting.h"

#include "program/program.h"

namespace qd {

// Not there yet: nothing is written.
void savePainting(Program&) {}

}  // namespace qd
