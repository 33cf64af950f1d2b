// Loading a saved painting.
#pragma once

namespace qd {

struct Program;

void loadPainting(Program& p);

}  // namespace qd
