#include "modes/main_loop.h"

#include <string>

#include "help/opening.h"
#include "modes/attach_modes.h"
#include "modes/banner.h"
#include "modes/exploded_canvas.h"
#include "modes/mode_helpers.h"
#include "modes/paint_cursor.h"
#include "modes/paint_mode.h"
#include "modes/select_area_mode.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "program/message_box.h"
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
    if (start != nullptr) {
        startOnPainting(p, *start);
    } else {
        showOpening(p);
    }
    copyCursorPicture(p.buffers.cursorImages[14], p.buffers.cursorImage);
}

}  // namespace

void placeExplodedCanvas(Program& p) {
    ModeState& s = p.state;
    // The panel goes on the side of the screen away from the selected area.
    const bool panelLeft = panelOnLeft(s);
    s.canvasX = panelLeft ? 25 : 368;
    s.cursorMinX = panelLeft ? 26 : 371;
    s.cursorMaxX = panelLeft ? 277 : 622;
    s.cursorX = panelLeft ? 150 : 507;
    s.cursorY = 88;
}

bool openExplodedCanvas(Program& p) {
    ModeState& s = p.state;
    drawAreaMarker(p);
    s.bannerMode = BannerMode::Paint;
    placeExplodedCanvas(p);
    capture(p.screen, s.canvasX - 21, 0, s.canvasX + 256, 195, p.buffers.panelUnder);
    drawCanvasPanel(p);
    s.canvasBuildAborted = false;
    fillCanvas(p);
    p.keyboard.flushKeyboard();
    if (s.canvasBuildAborted) {
        closeExplodedCanvas(p);
        return false;
    }
    showBanner(p);
    return true;
}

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

void showNumLockWarning(Program& p) {
    constexpr int kWidth = 21;
    capture(p.screen, 0, 0, 184, 116, p.buffers.popupUnder);
    // The box stands at column 2; the blank in column 1 before each of its lower rows goes too.
    writeBoxLine(p, 3, 2, BoxLine::Top, kWidth);
    const std::string rows[] = {boxLine(BoxLine::Blank, kWidth),
                                messageLine(" <NUMLOCK> MUST BE", kWidth),
                                messageLine("       OFF!!!", kWidth),
                                boxLine(BoxLine::Blank, kWidth), boxLine(BoxLine::Bottom, kWidth)};
    int row = 4;
    for (const std::string& line : rows) writeAt(p, row++, 1, " " + line);
    put(p.screen, 0, 63, p.buffers.blankStrip, RasterOp::Copy);
    p.keyboard.waitKey();
    put(p.screen, 0, 0, p.buffers.popupUnder, RasterOp::Copy);
}

void showVideoMessage(Program& p) {
    static constexpr const char* kLines[] = {
        "Quilla-Dotwork is not supported by your Video system. The program requires",
        "EGA or VGA graphics and a monitor capable of supporting 640 X 200 resolution.",
        "Support for other graphics configurations is constantly in development. For",
        "the latest info on this product, please contact us at:",
        "",
        "Quilla-Dotwork Software",
        "12 Pixel Lane",
        "Dotford, DF1 4QD",
        "Tel. (555) 016-4016",
        "",
        "Thank you very much for trying this product. "};
    p.screen.setTextMode();
    p.screen.clear();
    for (const char* line : kLines) {
        p.screen.print(cp437(line), true);
        p.out << line << "\n";
    }
    p.out.flush();
}

}  // namespace qd
