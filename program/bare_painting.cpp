#include "program/bare_painting.h"

#include <cstring>
#include <memory>

#include "program/mode_overlay.h"
#include "program/program.h"
#include "screen/offscreen_display.h"

namespace qd {

CoverNote::CoverNote(Program& p, const ImageBuffer& under, int x, int y) : p_(p) {
    p_.covers.push_back({&under, x, y});
}

CoverNote::~CoverNote() {
    p_.covers.pop_back();
}

void barePainting(Program& p, ImageBuffer& painting) {
    if (!painting.allocated()) painting.allocate();
    // A prompt of a pending save holds the clean capture; in text mode the painting waits there.
    const ImageBuffer& held = p.buffers.screenSave;
    if (p.state.screenSaveHeld || p.screen.mode() != Screen::Mode::Graphics) {
        std::memcpy(painting.data(), held.data(), held.blockBytes());
        return;
    }
    // The covers and the overlay come off a copy that is drawn on and read back; nothing of it is
    // ever shown, and the screen, the buffers and the state stay as they are.
    OffscreenDisplay nowhere;
    const auto copy = std::make_unique<Screen>(nowhere);
    (void)copy->setGraphicsMode();
    for (int y = 0; y < Screen::kHeight; ++y)
        std::memcpy(copy->planeRow(y), p.screen.planeRow(y), Screen::kWidth);
    copy->markRowsDrawn(0, Screen::kHeight - 1);
    for (auto cover = p.covers.rbegin(); cover != p.covers.rend(); ++cover)
        put(*copy, cover->x, cover->y, *cover->under, RasterOp::Copy);
    p.modeOverlay().takeOverlayOffCopy(p, *copy);
    capture(*copy, 0, 0, Screen::kWidth - 1, Screen::kHeight - 1, painting);
}

}  // namespace qd
