// The painting file and saving it.
#pragma once

namespace qd {

struct Program;

void savePainting(Program& p);

}  // namespace qd
