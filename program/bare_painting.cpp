#include "program/bare_painting.h"

#include <cstring>
#include <memory>

#include "program/program.h"
#include "screen/image_block.h"
#include "screen/offscreen_display.h"

namespace qd {

void barePainting(Program& p, ImageBuffer& painting) {
    const ImageBuffer& clean = p.buffers.screenSave;
    if (p.state.screenSaveHeld || p.screen.mode() != Screen::Mode::Graphics) {
        std::memcpy(painting.data(), clean.data(), clean.capacity());
        return;
    }
    // The copy is drawn on and read back; nothing of it is ever shown.
    OffscreenDisplay nowhere;
    const auto copy = std::make_unique<Screen>(nowhere);
    (void)copy->setGraphicsMode();
    for (int y = 0; y < Screen::kHeight; ++y)
        std::memcpy(copy->planeRow(y), p.screen.planeRow(y), Screen::kWidth);
    copy->markRowsDrawn(0, Screen::kHeight - 1);
    p.modeOverlay().takeOverlayOffCopy(p, *copy);
    capture(*copy, 0, 0, Screen::kWidth - 1, Screen::kHeight - 1, painting);
}

}  // namespace qd
