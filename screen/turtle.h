// Turtle drawing strings (U, D, L, R with counts, C with a colour) and straight lines, both
// drawn with the screen's pen.
#pragma once

#include <string_view>

namespace qd {

class Screen;

void drawTurtleString(Screen& screen, std::string_view commands);
void drawLine(Screen& screen, int x1, int y1, int x2, int y2, int colour);

}  // namespace qd
