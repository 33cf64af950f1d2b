// Line Fill: paints a straight run of same-coloured pixels.
#pragma once

namespace qd {

struct Program;

void lineFill(Program& p);

}  // namespace qd
