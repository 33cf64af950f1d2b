/*
 * Asks the attached modes to hide their overlay, and sets canvasHidden so that a second call
 * leaves the panels alone.
 */
#include "program/mode_overlay.h"

#include "program/program.h"

namespace qd {

void takeOverlayOff(Program& p) {
    ModeState& s = p.state;
    if (s.topMode == TopMode::SelectArea) {
        if (!s.boxAlreadyHidden) p.modeOverlay().hideMagicBox(p);
    } else if (!s.canvasHidden) {
        p.modeOverlay().hideExplodedCanvas(p);
        s.canvasHidden = true;
    }
}

}  // namespace qd
