// A display that shows nothing: for drawing pictures at build time and for tests.
#pragma once

#include "platform/platform.h"

namespace qd {

class OffscreenDisplay : public Display {
public:
    explicit OffscreenDisplay(bool graphics = true) : graphics_(graphics) {}
    bool graphicsAvailable() override { return graphics_; }
    void attach(FrameSource&) override {}

private:
    bool graphics_;
};

}  // namespace qd
