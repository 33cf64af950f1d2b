#include "modes/main_loop.h"

#include <string>

#include "help/opening.h"
#include "help/recovery_offer.h"
#include "help/video_message.h"
#include "modes/attach_modes.h"
#include "modes/banner.h"
#include "modes/exploded_canvas.h"
#include "modes/mode_helpers.h"
#include "modes/paint_cursor.h"
#include "modes/paint_mode.h"
#include "modes/select_area_mode.h"
#include "platform/key_codes.h"
#include "program/program.h"
#include "resources/resource_loader.h"
#include "screen/image_block.h"

namespace qd {

namespace {

void startUp(Program& p, const StartPainting* start) {
    // F1 delivers the menu key; F2 to F4 deliver nothing but themselves.
    p.keyboard.setSoftKey(1, keyChar(kMenuKey));
    p.keyboard.setSoftKey(2, "");
    p.keyboard.setSoftKey(3, "");
    p.keyboard.setSoftKey(4, "");

    // The video test: the graphics mode is entered for good when the opening notice ends.
    if (!p.screen.setGraphicsMode()) {
        showVideoMessage(p);
        throw ProgramExit{1};
    }
    p.screen.setTextMode();

    p.state.paintColor = 15;
    loadCursorImages(p);
    p.buffers.allocateFixed();
    loadResourceImage(p.directory, "C1.QD", p.buffers.paletteImage, p.errors);
    loadResourceImage(p.directory, "C2.QD", p.buffers.cutFill, p.errors);
    loadResourceImage(p.directory, "C3.QD", p.buffers.menuBar, p.errors);
    loadResourceImage(p.directory, "C4.QD", p.buffers.canvasPicture, p.errors);
    p.keyboard.flushKeyboard();
    p.state.boxX = 576;
    p.state.boxY = 0;
    // Work a program left unsaved when it was stopped without warning is offered first; taken
    // back, it is the painting instead of the opening's or the one named on the command line.
    if (!takeBackUnsavedWork(p)) {
        if (start != nullptr) {
            startOnPainting(p, *start);
        } else {
            showOpening(p);
        }
    }
    copyCursorPicture(p.buffers.cursorImages[14], p.buffers.cursorImage);
}

}  // namespace

void loadCursorImages(Program& p) {
    ImageBuffers& b = p.buffers;
    b.cursorLoad.allocate();
    loadResourceImage(p.directory, "P0.QD", b.cursorLoad, p.errors);
    for (std::size_t k = 0; k < b.cursorImages.size(); ++k) {
        ImageBuffer& slot = b.cursorImages[k];
        slot.allocate();
        std::copy(b.cursorLoad.data() + k * slot.capacity(),
                  b.cursorLoad.data() + (k + 1) * slot.capacity(), slot.data());
    }
    b.cursorLoad.release();
}

void runProgram(Program& p, const StartPainting* start) {
    attachPaintingModes(p);
    startUp(p, start);
    while (true) {
        selectAreaMode(p);
        if (openExplodedCanvas(p)) {
            showCursor(p);
            paintMode(p);
        }
    }
}

}  // namespace qd
