#include "help/numlock_warning.h"

#include <string>

#include "program/message_box.h"
#include "program/program.h"
#include "screen/image_block.h"

namespace qd {

void showNumLockWarning(Program& p) {
    constexpr int kWidth = 21;
    capture(p.screen, 0, 0, 184, 116, p.buffers.popupUnder);
    // The box stands at column 2; the blank in column 1 before each of its lower rows goes too.
    writeBoxLine(p, 3, 2, BoxLine::Top, kWidth);
    const std::string rows[] = {boxLine(BoxLine::Blank, kWidth),
                                messageLine(" <NUMLOCK> MUST BE", kWidth),
                                messageLine("       OFF!!!", kWidth),
                                boxLine(BoxLine::Blank, kWidth), boxLine(BoxLine::Bottom, kWidth)};
    int row = 4;
    for (const std::string& line : rows) writeAt(p, row++, 1, " " + line);
    put(p.screen, 0, 63, p.buffers.blankStrip, RasterOp::Copy);
    p.keyboard.waitKey();
    put(p.screen, 0, 0, p.buffers.popupUnder, RasterOp::Copy);
}

}  // namespace qd
