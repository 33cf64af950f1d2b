// The Exploded Canvas: the selected area enlarged four times, its panel and the area marker.
#pragma once

namespace qd {

struct Program;

void paintCell(Program& p, int x, int y, int colour);
void drawAreaMarker(Program& p);
void eraseAreaMarker(Program& p);
void drawCanvasPanel(Program& p);
void fillCanvas(Program& p);
void hideExplodedCanvas(Program& p);
void reshowExplodedCanvas(Program& p);
void closeExplodedCanvas(Program& p);

}  // namespace qd
