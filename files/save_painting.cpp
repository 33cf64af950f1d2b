#include "files/save_painting.h"

#include "modes/program.h"

namespace qd {

// Not there yet: nothing is written.
void savePainting(Program&) {}

}  // namespace qd
