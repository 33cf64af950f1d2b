// The Exploded Canvas: the selected area enlarged four times, its panel and the area marker.
#pragma once

namespace qd {

struct Program;
class Screen;

void paintCell(Program& p, int x, int y, int colour);
void drawAreaMarker(Program& p);
void eraseAreaMarker(Program& p);
void drawCanvasPanel(Program& p);
void fillCanvas(Program& p);
void hideExplodedCanvas(Program& p);
void reshowExplodedCanvas(Program& p);
void closeExplodedCanvas(Program& p);
// Puts the painting under the panel and under the area marker back on the screen given: the
// window's, or a copy of it.
void uncoverPainting(Program& p, Screen& screen);
// Where the panel goes for the selected area: canvasX, and the Paint Cursor's limits and start.
void placeExplodedCanvas(Program& p);
// Opens the Exploded Canvas over the selected area: marker, panel, cursor limits, the fill and
// the banner. False when Esc stopped the fill and the panel was closed again.
bool openExplodedCanvas(Program& p);

}  // namespace qd
