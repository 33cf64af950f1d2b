/*
 * Copies the whole screen to and from one shared buffer; only holdScreenSave checks the held flag,
 * so a direct captureScreenSave call overwrites a held capture.
 */
#include "program/screen_save.h"

#include "program/program.h"
#include "screen/image_block.h"

namespace qd {

void captureScreenSave(Program& p) {
    capture(p.screen, 0, 0, Screen::kWidth - 1, Screen::kHeight - 1, p.buffers.screenSave);
}

void putScreenSaveBack(Program& p) {
    put(p.screen, 0, 0, p.buffers.screenSave, RasterOp::Copy);
}

void holdScreenSave(Program& p) {
    if (p.state.screenSaveHeld) return;
    captureScreenSave(p);
    p.state.screenSaveHeld = true;
}

void releaseScreenSave(Program& p) {
    putScreenSaveBack(p);
    p.state.screenSaveHeld = false;
}

}  // namespace qd
