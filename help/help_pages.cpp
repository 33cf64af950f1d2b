#include "help/help_pages.h"

#include "modes/program.h"
#include "screen/image_block.h"

namespace qd {

// Not there yet: the screen is captured as on entry to help, so the caller's restore is exact.
void showHelp(Program& p) {
    if (p.state.topMode == 1)
        put(p.screen, p.state.boxX, p.state.boxY, p.buffers.boxUnder, RasterOp::Copy);
    capture(p.screen, 0, 0, 639, 199, p.buffers.screenSave);
}

}  // namespace qd
