/*
 * Forwards the ModeOverlay calls to the free functions of the two modes, so that code holding only
 * a Program, such as the save prompt, can reach them.
 */
#include "modes/attach_modes.h"

#include <memory>

#include "modes/exploded_canvas.h"
#include "modes/select_area_mode.h"
#include "program/mode_overlay.h"
#include "program/program.h"

namespace qd {

namespace {

class PaintingModes final : public ModeOverlay {
public:
    // Without qd:: the name would find this member first and call itself without end.
    void hideMagicBox(Program& p) override { qd::hideMagicBox(p); }
    void drawMagicBox(Program& p) override { qd::drawMagicBox(p); }
    void hideExplodedCanvas(Program& p) override { qd::hideExplodedCanvas(p); }
    void reshowExplodedCanvas(Program& p) override { qd::reshowExplodedCanvas(p); }
    void exhibit(Program& p) override { qd::exhibit(p); }
    void takeOverlayOffCopy(Program& p, Screen& copy) override {
        const ModeState& s = p.state;
        if (s.topMode == TopMode::SelectArea) {
            // Either flag leaves the copy as it is; askSaveCurrentWork sets boxAlreadyHidden
            // around its exhibit call.
            if (!s.boxAlreadyHidden && !s.namingBeforeSave) takeMagicBoxOff(p, copy);
        } else if (!s.canvasHidden) {
            // Puts the saved panelUnder and marker strips into the copy, not into p.screen.
            uncoverPainting(p, copy);
        }
    }
};

}  // namespace

void attachPaintingModes(Program& p) {
    p.attachModeOverlay(std::make_unique<PaintingModes>());
}

}  // namespace qd
