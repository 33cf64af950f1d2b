#include "modes/exploded_canvas.h"

#include <string>
#include <vector>

#include "modes/banner.h"
#include "modes/mode_helpers.h"
#include "platform/key_codes.h"
#include "program/message_box.h"
#include "program/program.h"
#include "screen/image_block.h"
#include "screen/turtle.h"

namespace qd {

namespace {

constexpr int kBlack = 0;
constexpr int kGrey = 8;
constexpr int kTextBoxWidth = 30;

// The fill message, and the banners after it, go on text row 2 from column 6 or 49.
int textBoxColumn(const ModeState& s) {
    return panelOnLeft(s) ? 5 : 48;
}

void plotAndDraw(Program& p, int x, int y, int colour, const char* commands) {
    p.screen.plot(x, y, colour);
    drawTurtleString(p.screen, commands);
}

// One turtle run of the panel: its start point, dx from canvasX, and its colour.
struct PanelRun {
    int dx, y, colour;
    const char* commands;
};

void drawRun(Program& p, const PanelRun& run) {
    plotAndDraw(p, p.state.canvasX + run.dx, run.y, run.colour, run.commands);
}

constexpr PanelRun kTopFaceRuns[] = {
    {6, 0, kBlack, "D23"}, {5, 1, kBlack, "D22"}, {4, 1, kBlack, "D22"}, {3, 2, kBlack, "D21"},
    {2, 2, kBlack, "D21"}, {1, 3, kBlack, "D20"}, {0, 3, kBlack, "D20"},
};

// The columns that also run along the bottom first, then the rest of the left face.
constexpr PanelRun kFaceRuns[] = {
    {-2, 24, kBlack, "d162 R257"},
    {-3, 24, kBlack, "d163 R256"},
    {-4, 25, kBlack, "d163 R255"},
    {-5, 25, kBlack, "d164 R254"},
    {-6, 26, kBlack, "d164 R253"},
    {-7, 26, kBlack, "d165 R252"},
    {-8, 27, kBlack, "d165 R251"},
    {-9, 27, kBlack, "d166 R250"},
    {-10, 28, kBlack, "d166 R249"},
    {-11, 28, kBlack, "d167 R248"},
    {-12, 29, kBlack, "d166"},
    {-13, 29, kBlack, "d166"},
    {-14, 30, kBlack, "d165"},
    {-15, 30, kBlack, "d165"},
    {-16, 31, kBlack, "d164"},
    {-17, 31, kBlack, "d164"},
    {-18, 32, kBlack, "d163"},
    {-19, 32, kBlack, "d163"},
    {-20, 33, kBlack, "d162"},
    {-21, 33, kBlack, "d162"},
    // The outer left and bottom edge, then the outline of the canvas itself.
    {-21, 34, kGrey, "d161 R258"},
    {-1, 24, kGrey, "r257 d161 l257 u161"},
};

// A straight grey line between two points, x given from canvasX.
struct PanelLine {
    int dx1, y1, dx2, y2;
};

constexpr PanelLine kSlantedEdges[] = {
    {-2, 24, -20, 33},
    {-2, 186, -20, 195},
    {255, 186, 237, 195},
    {6, 0, -16, 11},
};

// The grey edges of the top face and its right end.
constexpr PanelRun kEdgeRuns[] = {
    {-17, 30, kGrey, "U19"},
    {6, 0, kGrey, "D23"},
    {6, 0, kGrey, "R244 D23 C0 L1U22L1D22L1U22"},
};

constexpr PanelRun kRightGapRun{7, 0, kGrey, "D23"};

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

void uncoverPainting(Program& p, Screen& screen) {
    // The panel and the marker never overlap, so the order does not matter.
    put(screen, p.state.canvasX - 21, 0, p.buffers.panelUnder, RasterOp::Copy);
    for (const MarkerStrip& strip : markerStrips(p)) {
        put(screen, strip.x1, strip.y1, *strip.buffer, RasterOp::Copy);
    }
}

void drawCanvasPanel(Program& p) {
    ModeState& s = p.state;
    Screen& screen = p.screen;
    const int cx = s.canvasX;
    const int column = textBoxColumn(s);

    // The text box of 30 columns over text rows 1 to 3.
    writeBoxLine(p, 1, column, BoxLine::Top, kTextBoxWidth);
    writeBoxLine(p, 2, column, BoxLine::Blank, kTextBoxWidth);
    writeBoxLine(p, 3, column, BoxLine::Bottom, kTextBoxWidth);
    if (!s.canvasRedrawOnly) writeAt(p, 2, column + 1, "PAINTING EXPLODED CANVAS....");

    // The top face of the board, black, one column at a time, sloping down to the left.
    for (const PanelRun& run : kTopFaceRuns) drawRun(p, run);
    for (int k = 1; k <= 17; ++k) plotAndDraw(p, cx - k, 4 + (k - 1) / 2, kBlack, "D19");
    // The left and bottom faces, black, then the grey outer edge and the canvas outline.
    for (const PanelRun& run : kFaceRuns) drawRun(p, run);
    // The slanted grey edges where the faces meet.
    for (const PanelLine& line : kSlantedEdges) {
        drawLine(screen, cx + line.dx1, line.y1, cx + line.dx2, line.y2, kGrey);
    }
    for (const PanelRun& run : kEdgeRuns) drawRun(p, run);
    // On the right the text box begins one column further from the grey edge; close the gap.
    if (!panelOnLeft(s)) drawRun(p, kRightGapRun);

    if (!s.canvasRedrawOnly) put(screen, cx - 1, 25, p.buffers.canvasPicture, RasterOp::Copy);
    s.canvasRedrawOnly = false;
}

void fillCanvas(Program& p) {
    ModeState& s = p.state;
    // Column by column; the keyboard is looked at once per cell so that Esc stops the fill at once.
    bool stopped = false;
    for (int i = 0; i < 64 && !stopped; ++i) {
        for (int j = 0; j < 40; ++j) {
            if (p.keyboard.pollKey() == keyChar(kEsc)) {
                s.canvasBuildAborted = true;
                stopped = true;
                break;
            }
            const int colour = p.screen.readPixel(s.boxX + i, s.boxY + j);
            paintCell(p, s.canvasX + 4 * i, 25 + 4 * j, colour);
        }
    }
    writeAt(p, 2, textBoxColumn(s) + 1, std::string(kTextBoxWidth - 2, ' '));
}

void hideExplodedCanvas(Program& p) {
    const int cx = p.state.canvasX;
    // The canvas is kept first: putting the painting back covers the same place.
    capture(p.screen, cx - 3, 24, cx + 256, 185, p.buffers.canvasSave);
    uncoverPainting(p, p.screen);
}

void reshowExplodedCanvas(Program& p) {
    drawAreaMarker(p);
    drawCanvasPanel(p);
    put(p.screen, p.state.canvasX - 3, 24, p.buffers.canvasSave, RasterOp::Copy);
}

void closeExplodedCanvas(Program& p) {
    uncoverPainting(p, p.screen);
}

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

}  // namespace qd
