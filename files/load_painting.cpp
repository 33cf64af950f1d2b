#include "files/load_painting.h"

#include "modes/program.h"
#include "modes/select_area_mode.h"

namespace qd {

// Not there yet: loading is cancelled, so the painting stays as it is.
void loadPainting(Program& p) {
    if (p.state.topMode == 2) {
        p.state.operationCancelled = 1;
    } else {
        hideMagicBox(p);  // the mode captures the painting under the box again afterwards
    }
}

}  // namespace qd
