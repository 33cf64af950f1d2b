// Yes/No prompts and message boxes.
#pragma once

namespace qd {

struct Program;

void askSaveCurrentWork(Program& p);

}  // namespace qd
