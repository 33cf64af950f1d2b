#include "program/bare_painting.h"

#include <cstring>

#include "program/mode_overlay.h"
#include "program/program.h"

namespace qd {

CoverNote::CoverNote(Program& p, const ImageBuffer& under, int x, int y) : p_(p) {
    p_.covers.push_back({&under, x, y});
}

CoverNote::~CoverNote() {
    p_.covers.pop_back();
}

void barePainting(Program& p, ImageBuffer& painting) {
    if (!painting.allocated()) painting.allocate();
    const ImageBuffer& held = p.buffers.screenSave;
    if (p.state.screenSaveHeld) {
        std::memcpy(painting.data(), held.data(), held.blockBytes());
        return;
    }
    constexpr int kRight = Screen::kWidth - 1;
    constexpr int kBottom = Screen::kHeight - 1;
    // The take-off works on the program's own screen, buffers and state, so it is exactly the
    // one a save runs; all three are put back before the platform shows anything.
    ImageBuffer shown("shown", blockSize(Screen::kWidth, Screen::kHeight));
    shown.allocate();
    capture(p.screen, 0, 0, kRight, kBottom, shown);
    const ImageBuffers buffers = p.buffers;
    const ModeState state = p.state;
    for (auto cover = p.covers.rbegin(); cover != p.covers.rend(); ++cover)
        put(p.screen, cover->x, cover->y, *cover->under, RasterOp::Copy);
    takeOverlayOff(p);
    capture(p.screen, 0, 0, kRight, kBottom, painting);
    put(p.screen, 0, 0, shown, RasterOp::Copy);
    p.buffers = buffers;
    p.state = state;
}

}  // namespace qd
