#include "effects/tint.h"

#include "modes/program.h"
#include "screen/image_block.h"

namespace qd {

// Not there yet: the painting is put back as it was.
void tint(Program& p) {
    put(p.screen, 0, 0, p.buffers.screenSave, RasterOp::Copy);
}

}  // namespace qd
