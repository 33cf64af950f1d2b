// What a dialog needs from the painting modes. The modes lay their overlay over the painting (the
// Magic Box in Select Area Mode, the Exploded Canvas panels and the area marker in Paint Mode);
// a dialog that needs the bare painting takes it off, and the save path puts it back through
// exhibit. The modes implement this interface and attach it to the Program.
#pragma once

namespace qd {

struct Program;
class Screen;

class ModeOverlay {
public:
    virtual ~ModeOverlay() = default;

    // Select Area Mode: the Magic Box and the painting under it (boxUnder).
    virtual void hideMagicBox(Program& p) = 0;
    virtual void drawMagicBox(Program& p) = 0;
    // Paint Mode: the panels and the area marker, kept in canvasSave while they are off.
    virtual void hideExplodedCanvas(Program& p) = 0;
    virtual void reshowExplodedCanvas(Program& p) = 0;
    // Shows the whole painting without overlays until a key is pressed, or saves it when
    // saveRequested is set; every save goes this way.
    virtual void exhibit(Program& p) = 0;
    // Takes the overlay that the running mode shows while it waits for its next command off a
    // copy of the screen, leaving the screen itself alone (the bare painting, see barePainting).
    virtual void takeOverlayOffCopy(Program& p, Screen& copy) = 0;
};

// Takes the running mode's overlay off so that the screen shows the bare painting, by topMode:
// in Select Area Mode the Magic Box, unless boxAlreadyHidden says it is off already; in Paint
// Mode the panels, unless canvasHidden says so, and then canvasHidden notes that the mode must
// bring them back. The Select Area Mode loop draws the box again on every pass by itself.
void takeOverlayOff(Program& p);

}  // namespace qd
