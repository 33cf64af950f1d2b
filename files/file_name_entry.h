// Typing the name a painting is saved under.
#pragma once

namespace qd {

struct Program;

void enterFileName(Program& p);

}  // namespace qd
