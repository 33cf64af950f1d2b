#include "effects/tint.h"

#include "program/program.h"
#include "program/screen_save.h"

namespace qd {

// Not there yet: the painting is put back as it was.
void tint(Program& p) {
    putScreenSaveBack(p);
}

}  // namespace qd
