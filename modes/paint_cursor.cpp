#include "modes/paint_cursor.h"

#include <array>

#include "modes/mode_helpers.h"
#include "modes/step_table.h"
#include "platform/key_codes.h"
#include "program/program.h"
#include "screen/image_block.h"

namespace qd {

namespace {

constexpr int kCursorMinY = 25;
constexpr int kCursorMaxY = 181;
// Outside the canvas interior no cell is found; this value says so.
constexpr int kNoCell = 1000;

const std::array<Step, 16>& cursorSteps() {
    static const std::array<Step, 16> steps{{
        {keyExtended(kUp), 0, -4},
        {keyExtended(kDown), 0, 4},
        {keyExtended(kLeft), -4, 0},
        {keyExtended(kRight), 4, 0},
        {keyExtended(kHome), -4, -4},
        {keyExtended(kPgUp), 4, -4},
        {keyExtended(kEnd), -4, 4},
        {keyExtended(kPgDn), 4, 4},
        {keyExtended(kCtrlHome), -8, -8},
        {keyExtended(kCtrlPgUp), 8, -8},
        {keyExtended(kCtrlEnd), -8, 8},
        {keyExtended(kCtrlPgDn), 8, 8},
        {keyExtended(kCtrlLeft), -16, 0},
        {keyExtended(kCtrlRight), 16, 0},
        {keyChar('-'), 0, -8},
        {keyChar('+'), 0, 8},
    }};
    return steps;
}

}  // namespace

void showCursor(Program& p) {
    const ModeState& s = p.state;
    capture(p.screen, s.cursorX, s.cursorY, s.cursorX + 16, s.cursorY + 11, p.buffers.cursorUnder);
    put(p.screen, s.cursorX, s.cursorY, p.buffers.cursorImage, RasterOp::Copy);
}

void hideCursor(Program& p) {
    put(p.screen, p.state.cursorX, p.state.cursorY, p.buffers.cursorUnder, RasterOp::Copy);
}

namespace {

void clampCursor(ModeState& s) {
    if (s.cursorX < s.cursorMinX) s.cursorX = s.cursorMinX;
    if (s.cursorX > s.cursorMaxX) s.cursorX = s.cursorMaxX;
    if (s.cursorY < kCursorMinY) s.cursorY = kCursorMinY;
    if (s.cursorY > kCursorMaxY) s.cursorY = kCursorMaxY;
}

}  // namespace

void moveCursor(Program& p) {
    ModeState& s = p.state;
    takeSteps(cursorSteps(), StepRows::FirstMatch, s.key, s.cursorX, s.cursorY);
    // Clamped for every key; at a limit the tip's place inside its cell can change.
    clampCursor(s);
}

std::optional<CanvasCell> canvasCellAt(const ModeState& s, int x, int y) {
    const int dx = x - s.canvasX;
    const int dy = y - kCursorMinY;
    if (dx < 0 || dx >= 4 * 64 || dy < 0 || dy >= 4 * 40) return std::nullopt;
    return CanvasCell{dx / 4, dy / 4};
}

void placeCursorOn(ModeState& s, CanvasCell cell) {
    s.cursorX = s.canvasX + 4 * cell.column;
    s.cursorY = kCursorMinY + 4 * cell.row;
    clampCursor(s);
}

void mapCursor(Program& p) {
    ModeState& s = p.state;
    // The canvas on the right lies 343 pixels further on; work in left-hand positions.
    const bool onRight = !panelOnLeft(s);
    const int u = onRight ? s.cursorX - 343 : s.cursorX;
    s.cellX = kNoCell;
    s.cellY = kNoCell;
    int column = -1;
    int row = -1;
    for (int k = 0; k <= 63; ++k) {
        if (24 + 4 * k < u && u < 29 + 4 * k) {
            s.cellX = 25 + 4 * k;
            column = k;
        }
    }
    for (int m = 0; m <= 39; ++m) {
        if (24 + 4 * m < s.cursorY && s.cursorY < 29 + 4 * m) {
            s.cellY = 25 + 4 * m;
            row = m;
        }
    }
    // A tip outside the canvas shows no painting pixel; the position then lies off the screen, so
    // that painting it draws nothing.
    s.pixelX = column >= 0 ? s.boxX + column : kNoCell;
    s.pixelY = row >= 0 ? s.boxY + row : kNoCell;
    if (onRight && column >= 0) s.cellX += 343;
}

}  // namespace qd
