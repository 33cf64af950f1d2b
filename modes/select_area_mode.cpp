#include "modes/select_area_mode.h"

#include <algorithm>

#include "effects/tint.h"
#include "files/file_name_entry.h"
#include "files/load_painting.h"
#include "files/new_painting.h"
#include "files/save_painting.h"
#include "help/exit_screens.h"
#include "help/help_pages.h"
#include "menus/pull_down_menus.h"
#include "modes/exploded_canvas.h"
#include "modes/main_loop.h"
#include "modes/mode_helpers.h"
#include "modes/program.h"
#include "screen/image_block.h"
#include "screen/turtle.h"

namespace qd {

namespace {

bool isKey(const ModeState& s, int code) {
    return s.key == keyChar(code);
}

// The box moves by the key; it never leaves the screen.
void moveMagicBox(ModeState& s) {
    const KeyString& k = s.key;
    if (k == keyExtended(72)) s.boxY -= 1;
    if (k == keyExtended(80)) s.boxY += 1;
    if (k == keyExtended(75)) s.boxX -= 1;
    if (k == keyExtended(77)) s.boxX += 1;
    if (k == keyExtended(115)) s.boxX -= 32;
    if (k == keyExtended(116)) s.boxX += 32;
    if (k == keyChar('-')) s.boxY -= 10;
    if (k == keyChar('+')) s.boxY += 10;
    s.boxX = std::clamp(s.boxX, 0, 576);
    s.boxY = std::clamp(s.boxY, 0, 160);
}

void captureBoxUnder(Program& p) {
    capture(p.screen, p.state.boxX, p.state.boxY, p.state.boxX + 63, p.state.boxY + 39,
            p.buffers.boxUnder);
}

void captureWholeScreen(Program& p) {
    capture(p.screen, 0, 0, 639, 199, p.buffers.screenSave);
}

// Runs the commands of one key; false when the mode ends (Enter).
bool dispatch(Program& p) {
    ModeState& s = p.state;
    ImageBuffers& b = p.buffers;
    if (isKey(s, 18)) {  // Reverse: every colour c becomes 15 - c
        s.workChanged = 1;
        hideMagicBox(p);
        captureWholeScreen(p);
        put(p.screen, 0, 0, b.screenSave, RasterOp::InvertCopy);
        captureWholeScreen(p);
        captureBoxUnder(p);
    }
    if (isKey(s, 20)) {  // Tint
        hideMagicBox(p);
        captureWholeScreen(p);
        tint(p);
    }
    if (isKey(s, kHelpCode)) {
        showHelp(p);
        put(p.screen, 0, 0, b.screenSave, RasterOp::Copy);
    }
    if (isKey(s, kNewCode)) {
        newPainting(p);
        s.operationCancelled = 0;
        captureBoxUnder(p);
    }
    if (isKey(s, kLoadFileCode)) {
        loadPainting(p);
        captureBoxUnder(p);
    }
    if (isKey(s, kSaveFileAsCode)) {
        hideMagicBox(p);
        s.boxAlreadyHidden = 1;
        enterFileName(p);
        s.key = keyChar(kSaveFileCode);  // the Save row below now finds the name set
    }
    if (isKey(s, kSaveFileCode)) {
        if (s.fileName.empty()) {
            s.namingBeforeSave = 1;
            enterFileName(p);
        }
        s.saveRequested = 1;
        exhibit(p);
        s.saveRequested = 0;
        s.namingBeforeSave = 0;
    }
    if (isKey(s, 5)) exhibit(p);
    // Every key that gets here takes the box off; it is drawn again at the end of the pass.
    hideMagicBox(p);
    if (isKey(s, 17)) {
        confirmExit(p);
        s.operationCancelled = 0;
        return true;
    }
    if (isKey(s, 13)) return false;
    if (isKey(s, 3)) {  // Cut
        s.workChanged = 1;
        capture(p.screen, s.boxX, s.boxY, s.boxX + 63, s.boxY + 39, b.clipboard);
        put(p.screen, s.boxX, s.boxY, b.cutFill, RasterOp::Copy);
    }
    if (isKey(s, 16)) {  // Paste
        s.workChanged = 1;
        put(p.screen, s.boxX, s.boxY, b.clipboard, RasterOp::Copy);
    }
    moveMagicBox(s);
    return true;
}

}  // namespace

void drawMagicBox(Program& p) {
    const ModeState& s = p.state;
    captureBoxUnder(p);
    p.screen.plot(s.boxX, s.boxY, 1);
    drawTurtleString(p.screen, "D10  C2 D10  C3 D10 C4 D9");
    drawTurtleString(p.screen, "C5 r31  C6 R32");
    drawTurtleString(p.screen, "C7 u10  C9 U10  C10 U10 C11 U9");
    drawTurtleString(p.screen, "C12 l31  C13 L32");
}

void hideMagicBox(Program& p) {
    put(p.screen, p.state.boxX, p.state.boxY, p.buffers.boxUnder, RasterOp::Copy);
}

void selectAreaMode(Program& p) {
    ModeState& s = p.state;
    s.topMode = 1;
    drawMagicBox(p);
    while (true) {
        if (s.selectMenuShown == 0) {
            // The menu opens by itself the first time the mode is entered in a run.
            s.selectMenuShown = 1;
            s.key = keyChar(kMenuKey);
        } else {
            s.key = pollUntilKey(p);
        }
        if (isKey(s, kMenuKey)) runSelectAreaMenu(p);
        if (isOneOf(s.key, "2468")) {
            showNumLockWarning(p);
            continue;
        }
        if (!dispatch(p)) return;
        drawMagicBox(p);
    }
}

void exhibit(Program& p) {
    ModeState& s = p.state;
    if (s.topMode == 2 && s.canvasHidden == 0) hideExplodedCanvas(p);
    if (s.topMode == 1 && s.boxAlreadyHidden == 0 && s.namingBeforeSave == 0) hideMagicBox(p);
    s.boxAlreadyHidden = 0;
    if (s.saveRequested == 1) {
        savePainting(p);
        s.saveRequested = 0;
    } else {
        p.keyboard.waitKeyPress();  // the painting stays on view until a key is pressed
    }
    if (s.topMode == 2 && s.noCanvasRedraw == 0 && s.exitInProgress == 0) {
        s.canvasRedrawOnly = 1;
        reshowExplodedCanvas(p);
    }
    // The key that ended the exhibit, and anything typed during a save, is dropped.
    p.keyboard.flushKeyboard();
}

}  // namespace qd
