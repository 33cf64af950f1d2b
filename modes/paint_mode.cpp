#include "modes/paint_mode.h"

#include <array>
#include <optional>
#include <span>

#include "files/file_name_entry.h"
#include "files/load_painting.h"
#include "files/new_painting.h"
#include "help/exit_screens.h"
#include "help/help_pages.h"
#include "help/numlock_warning.h"
#include "menus/pull_down_menus.h"
#include "modes/banner.h"
#include "modes/command_table.h"
#include "modes/exploded_canvas.h"
#include "modes/line_fill.h"
#include "modes/main_loop.h"
#include "modes/mode_helpers.h"
#include "modes/paint_cursor.h"
#include "modes/palette.h"
#include "modes/select_area_mode.h"
#include "platform/key_codes.h"
#include "platform/straight_line.h"
#include "program/key_wait.h"
#include "program/mode_overlay.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "screen/image_block.h"

namespace qd {

namespace {

// The screen under the cursor is the same as when cursorUnder was captured: no new capture.
void putCursorBack(Program& p) {
    put(p.screen, p.state.cursorX, p.state.cursorY, p.buffers.cursorImage, RasterOp::Copy);
}

void showPaintBanner(Program& p) {
    p.state.bannerMode = BannerMode::Paint;
    showBanner(p);
}

// The commands of the mode. Each returns false when Paint Mode ends.

bool help(Program& p) {
    ModeState& s = p.state;
    takeOverlayOff(p);
    showHelp(p);
    s.canvasHidden = false;
    putScreenSaveBack(p);
    s.canvasRedrawOnly = true;
    reshowExplodedCanvas(p);
    showPaintBanner(p);
    return true;
}

// NEW and LOAD FILE: the dialog runs on the uncovered painting. When it went through, Select Area
// Mode follows with the new painting.
bool runFileDialog(Program& p, void (*dialog)(Program&)) {
    ModeState& s = p.state;
    takeOverlayOff(p);
    s.noCanvasRedraw = true;
    dialog(p);
    s.canvasHidden = false;
    s.noCanvasRedraw = false;
    if (!s.operationCancelled) return false;
    s.operationCancelled = false;
    reshowExplodedCanvas(p);
    showPaintBanner(p);
    return true;
}

bool startNewPainting(Program& p) {
    return runFileDialog(p, newPainting);
}

bool load(Program& p) {
    return runFileDialog(p, loadPainting);
}

// Save and Save As: a name is asked for on the uncovered painting when needed, then the painting
// is saved through exhibit, which brings the panels back.
void saveFromPaintMode(Program& p, bool askName) {
    ModeState& s = p.state;
    if (askName) {
        takeOverlayOff(p);
        enterFileName(p);
    }
    s.saveRequested = true;
    exhibit(p);
    s.canvasHidden = false;
    showPaintBanner(p);
}

bool save(Program& p) {
    saveFromPaintMode(p, p.state.fileName.empty());
    return true;
}

bool saveAs(Program& p) {
    saveFromPaintMode(p, true);
    return true;
}

bool exhibitPainting(Program& p) {
    exhibit(p);
    showPaintBanner(p);
    return true;
}

bool quit(Program& p) {
    ModeState& s = p.state;
    takeOverlayOff(p);
    confirmExit(p);  // ends the program when the user confirms
    s.canvasHidden = false;
    s.operationCancelled = false;
    reshowExplodedCanvas(p);
    showPaintBanner(p);
    return true;
}

bool chooseColour(Program& p) {
    p.state.bannerMode = BannerMode::SelectColor;
    showBanner(p);
    selectColor(p);
    put(p.screen, 107, 65, p.buffers.paletteUnder, RasterOp::Copy);
    putCursorBack(p);
    showPaintBanner(p);
    return true;
}

// Paint while moving: every place the cursor stops at is painted, the starting place too.
bool dragMode(Program& p) {
    ModeState& s = p.state;
    s.workChanged = true;
    s.bannerMode = BannerMode::Drag;
    showBanner(p);
    for (;;) {
        // Keys typed while a step was drawn are dropped, so each step follows a fresh key.
        p.keyboard.flushKeyboard();
        hideCursor(p);
        paintPixel(p, s.paintColor);
        showCursor(p);
        s.key = pollPaintingKey(p);
        hideCursor(p);
        if (s.key == keyChar(kEsc)) {
            showPaintBanner(p);
            putCursorBack(p);
            return true;
        }
        moveCursor(p);
        showCursor(p);
    }
}

bool newArea(Program& p) {
    closeExplodedCanvas(p);
    return false;
}

bool paintUnderCursor(Program& p) {
    ModeState& s = p.state;
    s.workChanged = true;
    s.undoX = s.cursorX;
    s.undoY = s.cursorY;
    // The tip lies on the canvas, so this is the colour of its cell.
    s.undoColor = p.screen.readPixel(s.cursorX, s.cursorY);
    s.undoAvailable = true;
    paintPixel(p, s.paintColor);
    return true;
}

bool fillLine(Program& p) {
    p.state.bannerMode = BannerMode::LineFill;
    showBanner(p);
    mapCursor(p);
    lineFill(p);
    showPaintBanner(p);
    return true;
}

bool undo(Program& p) {
    ModeState& s = p.state;
    // Without a paint on this canvas the record may point anywhere: nothing to take back.
    if (!s.undoAvailable) return true;
    s.workChanged = true;
    s.cursorX = s.undoX;
    s.cursorY = s.undoY;
    paintPixel(p, s.undoColor);
    return true;
}

// How a row of the dispatch table ends the pass when its key matched.
enum class PassEnd {
    Continues,    // testing goes on with the next row; the pass ends with the cursor movement
    NextPass,     // the cursor picture is put back where it was; next key
    ShowsCursor,  // the cursor is shown afresh; next key
    NextKey,      // the command has put the cursor back itself; next key
};

struct PaintRow {
    int key;
    std::optional<MenuLine> menu;  // its item on the Paint Menu
    bool (*command)(Program&);
    PassEnd end;
};

// In this order, each row tested against the same key. NEW, LOAD FILE, SAVE FILE and SAVE FILE AS
// are on the Files Menu.
constexpr std::array<PaintRow, 13> kPaintRows{{
    {kHelpCode, kHelpLine, help, PassEnd::Continues},
    {kNewCode, std::nullopt, startNewPainting, PassEnd::NextPass},
    {kLoadFileCode, std::nullopt, load, PassEnd::NextPass},
    {kSaveFileCode, std::nullopt, save, PassEnd::Continues},
    {kSaveFileAsCode, std::nullopt, saveAs, PassEnd::Continues},
    {ctrlKey('E'), kExhibitLine, exhibitPainting, PassEnd::Continues},
    {ctrlKey('Q'), MenuLine{12, kQuitText}, quit, PassEnd::NextPass},
    {ctrlKey('S'), MenuLine{6, " SELECT COLOR   ^S  "}, chooseColour, PassEnd::NextKey},
    {ctrlKey('D'), MenuLine{8, " DRAG           ^D  "}, dragMode, PassEnd::NextKey},
    {ctrlKey('A'), MenuLine{11, " NEW AREA       ^A  "}, newArea, PassEnd::NextKey},
    {kSpace, MenuLine{7, " PAINT PIXEL <SPACE>"}, paintUnderCursor, PassEnd::ShowsCursor},
    {ctrlKey('F'), MenuLine{9, " LINE FILL      ^F  "}, fillLine, PassEnd::ShowsCursor},
    {kBackspace, MenuLine{10, " UNDO        <BKSPC>"}, undo, PassEnd::Continues},
}};

constexpr std::array kPaintItems = generalMenuItems<10>(kPaintRows);
static_assert(fitsGeneralMenu(kPaintItems));

enum class Pass { Done, ModeEnds };

// Runs the commands of one key, the cursor being off the screen.
Pass dispatch(Program& p) {
    for (const PaintRow& row : kPaintRows) {
        if (p.state.key != keyChar(row.key)) continue;
        if (!row.command(p)) return Pass::ModeEnds;
        switch (row.end) {
            case PassEnd::Continues:
                continue;
            case PassEnd::NextPass:
                putCursorBack(p);
                return Pass::Done;
            case PassEnd::ShowsCursor:
                showCursor(p);
                return Pass::Done;
            case PassEnd::NextKey:
                return Pass::Done;
        }
    }
    // Keys that are not movement keys leave the cursor where it is.
    moveCursor(p);
    showCursor(p);
    return Pass::Done;
}

// The left button held down in this mode, and the cell it painted last (none while the pointer
// is off the canvas).
struct PaintDrag {
    bool held = false;
    std::optional<CanvasCell> last;
};

// A held button paints the cells it enters as Drag Mode paints each stop, without an undo entry,
// and the cells between two places of the pointer too.
void paintDragStop(Program& p, CanvasCell cell) {
    ModeState& s = p.state;
    s.workChanged = true;
    hideCursor(p);
    placeCursorOn(s, cell);
    paintPixel(p, s.paintColor);
    showCursor(p);
}

void dragTo(Program& p, CanvasCell to, PaintDrag& drag) {
    if (!drag.last) {
        paintDragStop(p, to);
    } else {
        walkStraightLine(drag.last->column, drag.last->row, to.column, to.row,
                         [&](int column, int row) {
                             paintDragStop(p, CanvasCell{column, row});
                         });
    }
    drag.last = to;
}

// A left click on a cell puts the cursor there and paints it as Space does; a right click makes
// the cell's colour the painting colour as Select Color would. Other clicks do nothing.
void pointAt(Program& p, const PointerEvent& event, PaintDrag& drag) {
    ModeState& s = p.state;
    const std::optional<CanvasCell> cell = canvasCellAt(s, event.x, event.y);
    if (event.kind == PointerEvent::Kind::Release && event.button == PointerEvent::Button::Left)
        drag = PaintDrag{};
    if (event.kind == PointerEvent::Kind::Move && event.leftHeld && drag.held) {
        if (cell && cell != drag.last) dragTo(p, *cell, drag);
        if (!cell) drag.last.reset();
    }
    if (event.leftPress()) drag = PaintDrag{true, cell};
    if (event.kind != PointerEvent::Kind::Press || !cell) return;
    hideCursor(p);
    if (event.button == PointerEvent::Button::Right) {
        takePaintColour(p, p.screen.readPixel(s.boxX + cell->column, s.boxY + cell->row));
        putCursorBack(p);
        return;
    }
    placeCursorOn(s, *cell);
    s.key = keyChar(kSpace);
    dispatch(p);
}

}  // namespace

std::span<const MenuItem> paintMenuItems() {
    return kPaintItems;
}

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
    PaintDrag drag;
    for (;;) {
        s.topMode = TopMode::Paint;
        const Input input = pollCommandInput(p);  // a close request comes as Ctrl+Q
        if (input.pointer) {
            pointAt(p, *input.pointer, drag);
            continue;
        }
        s.key = input.key;
        hideCursor(p);
        if (s.key == keyChar(kMenuKey))
            runPaintMenu(p, kPaintItems);  // may replace key by the chosen item
        if (isOneOf(s.key, "12346789")) {
            showNumLockWarning(p);
            putCursorBack(p);
            continue;
        }
        if (dispatch(p) == Pass::ModeEnds) return;
    }
}

}  // namespace qd
