#include "files/new_painting.h"

#include "modes/program.h"
#include "modes/select_area_mode.h"

namespace qd {

// Not there yet: a new painting is cancelled, so the painting stays as it is.
void newPainting(Program& p) {
    if (p.state.topMode == 2) {
        p.state.operationCancelled = 1;
    } else {
        hideMagicBox(p);  // the mode captures the painting under the box again afterwards
    }
}

}  // namespace qd
