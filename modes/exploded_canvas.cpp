#include "modes/exploded_canvas.h"

#include <string>
#include <vector>

#include "modes/mode_helpers.h"
#include "modes/program.h"
#include "screen/cp437.h"
#include "screen/image_block.h"
#include "screen/turtle.h"

namespace qd {

namespace {

constexpr int kBlack = 0;
constexpr int kGrey = 8;
constexpr int kEsc = 27;

// The fill message, and the banners after it, go on text row 2 from column 6 or 49.
int textBoxColumn(const ModeState& s) {
    return panelOnLeft(s) ? 5 : 48;
}

void plotAndDraw(Program& p, int x, int y, int colour, const char* commands) {
    p.screen.plot(x, y, colour);
    drawTurtleString(p.screen, commands);
}

// One strip of the painting under the area marker, by its inclusive corners.
struct MarkerStrip {
    ImageBuffer* buffer;
    int x1, y1, x2, y2;
};

// Exactly the strips that cover the part of the marker lying on the screen. Since the area stays
// on the screen, at most two sides can leave it, and then they meet in a corner.
std::vector<MarkerStrip> markerStrips(Program& p) {
    ImageBuffers& b = p.buffers;
    const int L = p.state.markerLeft;
    const int T = p.state.markerTop;
    const int R = p.state.markerRight;
    const int B = p.state.markerBottom;
    const MarkerStrip leftFull{&b.leftFullStrip, L, T, L, B};
    const MarkerStrip leftInner{&b.leftInnerStrip, L, T + 1, L, B - 1};
    const MarkerStrip rightFull{&b.rightFullStrip, R, T, R, B};
    const MarkerStrip rightInner{&b.rightInnerStrip, R, T + 1, R, B - 1};
    const MarkerStrip topFull{&b.topFullStrip, L, T, R, T};
    const MarkerStrip topInner{&b.topInnerStrip, L + 1, T, R - 1, T};
    const MarkerStrip bottomFull{&b.bottomFullStrip, L, B, R, B};
    const MarkerStrip bottomInner{&b.bottomInnerStrip, L + 1, B, R - 1, B};
    const MarkerStrip topLeft{&b.cornerTopLeft, L, T, L, T};
    const MarkerStrip topRight{&b.cornerTopRight, R, T, R, T};
    const MarkerStrip bottomLeft{&b.cornerBottomLeft, L, B, L, B};
    const MarkerStrip bottomRight{&b.cornerBottomRight, R, B, R, B};

    const bool topOff = T == -1;
    const bool bottomOff = B == 200;
    const bool leftOff = L == -1;
    const bool rightOff = R == 640;

    if (!topOff && !bottomOff && !leftOff && !rightOff) {
        return {leftFull, bottomInner, rightFull, topInner};
    }
    if (topOff && leftOff) return {bottomInner, rightInner, bottomRight};
    if (bottomOff && leftOff) return {topInner, rightInner, topRight};
    if (topOff && rightOff) return {bottomInner, leftInner, bottomLeft};
    if (bottomOff && rightOff) return {topInner, leftInner, topLeft};
    if (topOff) return {leftInner, bottomFull, rightInner};
    if (bottomOff) return {leftInner, rightInner, topFull};
    if (leftOff) return {bottomInner, rightFull, topInner};
    return {leftFull, bottomInner, topInner};
}

}  // namespace

void paintCell(Program& p, int x, int y, int colour) {
    p.screen.plot(x, y, colour);
    drawTurtleString(p.screen, "r3d1l3d1r3d1l3");
}

void drawAreaMarker(Program& p) {
    ModeState& s = p.state;
    s.markerLeft = s.boxX - 1;
    s.markerTop = s.boxY - 1;
    s.markerRight = s.boxX + 64;
    s.markerBottom = s.boxY + 40;
    for (const MarkerStrip& strip : markerStrips(p)) {
        capture(p.screen, strip.x1, strip.y1, strip.x2, strip.y2, *strip.buffer);
    }

    // 212 pixels clockwise from the top-left corner, down first; the colour goes round 0..15 for
    // every pixel, also for the ones off the screen, which plot leaves undrawn.
    const int L = s.markerLeft;
    const int T = s.markerTop;
    const int R = s.markerRight;
    const int B = s.markerBottom;
    int colour = 0;
    auto next = [&](int x, int y) {
        p.screen.plot(x, y, colour);
        colour = (colour + 1) % 16;
    };
    for (int y = T; y <= B - 1; ++y) next(L, y);
    for (int x = L; x <= R - 1; ++x) next(x, B);
    for (int y = B; y >= T + 1; --y) next(R, y);
    for (int x = R; x >= L + 1; --x) next(x, T);
}

void eraseAreaMarker(Program& p) {
    for (const MarkerStrip& strip : markerStrips(p)) {
        put(p.screen, strip.x1, strip.y1, *strip.buffer, RasterOp::Copy);
    }
}

void drawCanvasPanel(Program& p) {
    ModeState& s = p.state;
    Screen& screen = p.screen;
    const int cx = s.canvasX;
    const int column = textBoxColumn(s);

    // The text box of 30 columns over text rows 1 to 3.
    std::string line;
    for (int i = 0; i < 28; ++i) line += "═";
    screen.locate(1, column);
    screen.print(cp437("╔" + line + "╗"), true);
    screen.locate(2, column);
    screen.print(cp437("║" + std::string(28, ' ') + "║"), true);
    screen.locate(3, column);
    screen.print(cp437("╚" + line + "╝"), true);
    if (s.canvasRedrawOnly == 0) {
        screen.locate(2, column + 1);
        screen.print("PAINTING EXPLODED CANVAS....", true);
    }

    // The top face of the board, black, one column at a time, sloping down to the left.
    plotAndDraw(p, cx + 6, 0, kBlack, "D23");
    plotAndDraw(p, cx + 5, 1, kBlack, "D22");
    plotAndDraw(p, cx + 4, 1, kBlack, "D22");
    plotAndDraw(p, cx + 3, 2, kBlack, "D21");
    plotAndDraw(p, cx + 2, 2, kBlack, "D21");
    plotAndDraw(p, cx + 1, 3, kBlack, "D20");
    plotAndDraw(p, cx, 3, kBlack, "D20");
    for (int k = 1; k <= 17; ++k) plotAndDraw(p, cx - k, 4 + (k - 1) / 2, kBlack, "D19");

    // The left and bottom faces, black: the columns that also run along the bottom first.
    plotAndDraw(p, cx - 2, 24, kBlack, "d162 R257");
    plotAndDraw(p, cx - 3, 24, kBlack, "d163 R256");
    plotAndDraw(p, cx - 4, 25, kBlack, "d163 R255");
    plotAndDraw(p, cx - 5, 25, kBlack, "d164 R254");
    plotAndDraw(p, cx - 6, 26, kBlack, "d164 R253");
    plotAndDraw(p, cx - 7, 26, kBlack, "d165 R252");
    plotAndDraw(p, cx - 8, 27, kBlack, "d165 R251");
    plotAndDraw(p, cx - 9, 27, kBlack, "d166 R250");
    plotAndDraw(p, cx - 10, 28, kBlack, "d166 R249");
    plotAndDraw(p, cx - 11, 28, kBlack, "d167 R248");
    plotAndDraw(p, cx - 12, 29, kBlack, "d166");
    plotAndDraw(p, cx - 13, 29, kBlack, "d166");
    plotAndDraw(p, cx - 14, 30, kBlack, "d165");
    plotAndDraw(p, cx - 15, 30, kBlack, "d165");
    plotAndDraw(p, cx - 16, 31, kBlack, "d164");
    plotAndDraw(p, cx - 17, 31, kBlack, "d164");
    plotAndDraw(p, cx - 18, 32, kBlack, "d163");
    plotAndDraw(p, cx - 19, 32, kBlack, "d163");
    plotAndDraw(p, cx - 20, 33, kBlack, "d162");
    plotAndDraw(p, cx - 21, 33, kBlack, "d162");

    // Grey edges: the outer left and bottom edge, then the outline of the canvas itself.
    plotAndDraw(p, cx - 21, 34, kGrey, "d161 R258");
    plotAndDraw(p, cx - 1, 24, kGrey, "r257 d161 l257 u161");

    // The slanted grey edges where the faces meet.
    drawLine(screen, cx - 2, 24, cx - 20, 33, kGrey);
    drawLine(screen, cx - 2, 186, cx - 20, 195, kGrey);
    drawLine(screen, cx + 255, 186, cx + 237, 195, kGrey);
    drawLine(screen, cx + 6, 0, cx - 16, 11, kGrey);

    plotAndDraw(p, cx - 17, 30, kGrey, "U19");
    plotAndDraw(p, cx + 6, 0, kGrey, "D23");
    plotAndDraw(p, cx + 6, 0, kGrey, "R244 D23 C0 L1U22L1D22L1U22");

    // On the right the text box begins one column further from the grey edge; close the gap.
    if (!panelOnLeft(s)) plotAndDraw(p, cx + 7, 0, kGrey, "D23");

    if (s.canvasRedrawOnly == 0) put(screen, cx - 1, 25, p.buffers.canvasPicture, RasterOp::Copy);
    s.canvasRedrawOnly = 0;
}

void fillCanvas(Program& p) {
    ModeState& s = p.state;
    // Column by column; the keyboard is looked at once per cell so that Esc stops the fill at once.
    bool stopped = false;
    for (int i = 0; i < 64 && !stopped; ++i) {
        for (int j = 0; j < 40; ++j) {
            if (p.keyboard.pollKey() == keyChar(kEsc)) {
                s.canvasBuildAborted = 1;
                stopped = true;
                break;
            }
            const int colour = p.screen.readPixel(s.boxX + i, s.boxY + j);
            paintCell(p, s.canvasX + 4 * i, 25 + 4 * j, colour);
        }
    }
    p.screen.locate(2, textBoxColumn(s) + 1);
    p.screen.print(std::string(28, ' '), true);
}

void hideExplodedCanvas(Program& p) {
    const int cx = p.state.canvasX;
    // The canvas is kept first: putting the painting back covers the same place.
    capture(p.screen, cx - 3, 24, cx + 256, 185, p.buffers.canvasSave);
    put(p.screen, cx - 21, 0, p.buffers.panelUnder, RasterOp::Copy);
    eraseAreaMarker(p);
}

void reshowExplodedCanvas(Program& p) {
    drawAreaMarker(p);
    drawCanvasPanel(p);
    put(p.screen, p.state.canvasX - 3, 24, p.buffers.canvasSave, RasterOp::Copy);
}

void closeExplodedCanvas(Program& p) {
    eraseAreaMarker(p);
    put(p.screen, p.state.canvasX - 21, 0, p.buffers.panelUnder, RasterOp::Copy);
}

}  // namespace qd
