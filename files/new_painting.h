// A new painting on a chosen canvas colour.
#pragma once

namespace qd {

struct Program;

void newPainting(Program& p);

}  // namespace qd
