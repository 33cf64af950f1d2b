// Select Color: the palette of sixteen swatches.
#pragma once

namespace qd {

struct Program;

void selectColor(Program& p);

}  // namespace qd
