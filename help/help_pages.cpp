#include "help/help_pages.h"

#include "program/mode_overlay.h"
#include "program/program.h"
#include "program/screen_save.h"

namespace qd {

// Not there yet: the screen is captured as on entry to help, so the caller's restore is exact.
void showHelp(Program& p) {
    takeOverlayOff(p);
    captureScreenSave(p);
}

}  // namespace qd
