#include "files/new_painting.h"

#include "program/mode_overlay.h"
#include "program/program.h"

namespace qd {

// Not there yet: a new painting is cancelled, so the painting stays as it is.
void newPainting(Program& p) {
    if (p.state.topMode == TopMode::Paint) {
        p.state.operationCancelled = true;
    } else {
        takeOverlayOff(p);  // the mode captures the painting under the box again afterwards
    }
}

}  // namespace qd
