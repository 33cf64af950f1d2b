#include "modes/paint_mode.h"

#include "files/file_name_entry.h"
#include "files/load_painting.h"
#include "files/new_painting.h"
#include "help/exit_screens.h"
#include "help/help_pages.h"
#include "menus/pull_down_menus.h"
#include "modes/banner.h"
#include "modes/exploded_canvas.h"
#include "modes/line_fill.h"
#include "modes/main_loop.h"
#include "modes/mode_helpers.h"
#include "modes/paint_cursor.h"
#include "modes/palette.h"
#include "modes/program.h"
#include "modes/select_area_mode.h"
#include "screen/image_block.h"

namespace qd {

namespace {

constexpr int kNewArea = 1;       // Ctrl+A
constexpr int kDrag = 4;          // Ctrl+D
constexpr int kExhibit = 5;       // Ctrl+E
constexpr int kLineFill = 6;      // Ctrl+F
constexpr int kUndo = 8;          // Backspace
constexpr int kQuit = 17;         // Ctrl+Q
constexpr int kSelectColor = 19;  // Ctrl+S
constexpr int kEsc = 27;
constexpr int kSpace = 32;

bool is(const ModeState& s, int code) {
    return s.key == keyChar(code);
}

// The screen under the cursor is the same as when cursorUnder was captured: no new capture.
void putCursorBack(Program& p) {
    put(p.screen, p.state.cursorX, p.state.cursorY, p.buffers.cursorImage, RasterOp::Copy);
}

void showPaintBanner(Program& p) {
    p.state.bannerMode = BannerMode::Paint;
    showBanner(p);
}

// NEW and LOAD FILE: the dialog runs on the uncovered painting. True when it went through, and
// Select Area Mode follows with the new painting.
bool runFileDialog(Program& p, void (*dialog)(Program&)) {
    ModeState& s = p.state;
    hideExplodedCanvas(p);
    s.canvasHidden = 1;
    s.noCanvasRedraw = 1;
    dialog(p);
    s.canvasHidden = 0;
    s.noCanvasRedraw = 0;
    if (s.operationCancelled == 1) {
        s.operationCancelled = 0;
        reshowExplodedCanvas(p);
        showPaintBanner(p);
        return false;
    }
    return true;
}

// Save and Save As: a name is asked for on the uncovered painting when needed, then the painting
// is saved through exhibit, which brings the panels back.
void saveFromPaintMode(Program& p, bool askName) {
    ModeState& s = p.state;
    if (askName) {
        hideExplodedCanvas(p);
        s.canvasHidden = 1;
        enterFileName(p);
    }
    s.saveRequested = 1;
    exhibit(p);
    s.canvasHidden = 0;
    showPaintBanner(p);
}

// Paint while moving: every place the cursor stops at is painted, the starting place too.
void dragMode(Program& p) {
    ModeState& s = p.state;
    s.workChanged = 1;
    s.bannerMode = BannerMode::Drag;
    showBanner(p);
    for (;;) {
        // Keys typed while a step was drawn are dropped, so each step follows a fresh key.
        p.keyboard.flushKeyboard();
        hideCursor(p);
        paintPixel(p, s.paintColor);
        showCursor(p);
        s.key = pollUntilKey(p);
        hideCursor(p);
        if (is(s, kEsc)) {
            showPaintBanner(p);
            putCursorBack(p);
            return;
        }
        moveCursor(p);
        showCursor(p);
    }
}

}  // namespace

void paintPixel(Program& p, int colour) {
    ModeState& s = p.state;
    mapCursor(p);
    paintCell(p, s.cellX, s.cellY, colour);
    p.screen.plot(s.pixelX, s.pixelY, colour);
}

void paintMode(Program& p) {
    ModeState& s = p.state;
    // Undo only takes back a paint made on this canvas.
    s.undoAvailable = false;
    for (;;) {
        s.topMode = 2;
        s.key = pollUntilKey(p);
        hideCursor(p);
        if (is(s, kMenuKey)) runPaintMenu(p);  // may replace key by the chosen item
        if (isOneOf(s.key, "12346789")) {
            showNumLockWarning(p);
            putCursorBack(p);
            continue;
        }

        // The commands in this order; those that end the pass return or continue from here,
        // the others fall through to the cursor movement below.
        if (is(s, kHelpCode)) {
            hideExplodedCanvas(p);
            showHelp(p);
            put(p.screen, 0, 0, p.buffers.screenSave, RasterOp::Copy);
            s.canvasRedrawOnly = 1;
            reshowExplodedCanvas(p);
            showPaintBanner(p);
        }
        if (is(s, kNewCode)) {
            if (runFileDialog(p, newPainting)) return;
            putCursorBack(p);
            continue;
        }
        if (is(s, kLoadFileCode)) {
            if (runFileDialog(p, loadPainting)) return;
            putCursorBack(p);
            continue;
        }
        if (is(s, kSaveFileCode)) saveFromPaintMode(p, s.fileName.empty());
        if (is(s, kSaveFileAsCode)) saveFromPaintMode(p, true);
        if (is(s, kExhibit)) {
            exhibit(p);
            showPaintBanner(p);
        }
        if (is(s, kQuit)) {
            hideExplodedCanvas(p);
            s.canvasHidden = 1;
            confirmExit(p);  // ends the program when the user confirms
            s.canvasHidden = 0;
            s.operationCancelled = 0;
            reshowExplodedCanvas(p);
            showPaintBanner(p);
            putCursorBack(p);
            continue;
        }
        if (is(s, kSelectColor)) {
            s.bannerMode = BannerMode::SelectColor;
            showBanner(p);
            selectColor(p);
            put(p.screen, 107, 65, p.buffers.paletteUnder, RasterOp::Copy);
            putCursorBack(p);
            showPaintBanner(p);
            continue;
        }
        if (is(s, kDrag)) {
            dragMode(p);
            continue;
        }
        if (is(s, kNewArea)) {
            closeExplodedCanvas(p);
            return;
        }
        if (is(s, kSpace)) {
            s.workChanged = 1;
            s.undoX = s.cursorX;
            s.undoY = s.cursorY;
            // The tip lies on the canvas, so this is the colour of its cell.
            s.undoColor = p.screen.readPixel(s.cursorX, s.cursorY);
            s.undoAvailable = true;
            paintPixel(p, s.paintColor);
            showCursor(p);
            continue;
        }
        if (is(s, kLineFill)) {
            s.bannerMode = BannerMode::LineFill;
            showBanner(p);
            mapCursor(p);
            lineFill(p);
            showPaintBanner(p);
            showCursor(p);
            continue;
        }
        if (is(s, kUndo) && s.undoAvailable) {
            // Without a paint on this canvas the record may point anywhere: nothing to take back.
            s.workChanged = 1;
            s.cursorX = s.undoX;
            s.cursorY = s.undoY;
            paintPixel(p, s.undoColor);
        }

        moveCursor(p);
        showCursor(p);
    }
}

}  // namespace qd
