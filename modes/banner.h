// The mode banner in the text box above the canvas.
#pragma once

namespace qd {

struct Program;

void showBanner(Program& p);

}  // namespace qd
