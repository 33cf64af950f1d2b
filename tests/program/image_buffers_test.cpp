// The fixed image buffers the Program owns.
#include "program/image_buffers.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

// Capacities are read straight after construction, with no call to allocateFixed().
TEST(ImageBuffersTest, EveryBufferHoldsTheLargestBlockOfItsRole) {
    ImageBuffers b;
    // Holds a reference, so the table looks at the buffers of b themselves and must not outlive
    // it.
    struct Case {
        const ImageBuffer& buffer;
        int width, height;
    };
    const Case cases[] = {
        {b.screenSave, 640, 200},      {b.boxUnder, 64, 40},      {b.clipboard, 64, 40},
        {b.cutFill, 64, 40},           {b.paletteImage, 403, 58}, {b.menuBar, 157, 8},
        {b.canvasPicture, 256, 160},   {b.cursorImage, 17, 12},   {b.cursorUnder, 17, 12},
        {b.panelUnder, 278, 196},      {b.canvasSave, 260, 162},  {b.popupUnder, 185, 117},
        {b.submenuUnder, 184, 64},     {b.paletteUnder, 415, 65}, {b.paletteCursorUnder, 17, 12},
        {b.blankStrip, 171, 5},        {b.noticeImage, 80, 79},   {b.noticeAltImage, 201, 15},
        {b.noticeTitleStrip, 201, 15},
    };
    // A lower bound: a buffer may be larger than its role needs, but a smaller one could not take
    // the block.
    for (const Case& c : cases)
        EXPECT_GE(c.buffer.capacity(), blockSize(c.width, c.height)) << c.buffer.name();
    for (const ImageBuffer& slot : b.cursorImages) EXPECT_GE(slot.capacity(), blockSize(17, 12));
    // An exact size, unlike the checks above: 16 times one cursor slot.
    EXPECT_EQ(b.cursorLoad.capacity(), 16u * b.cursorImages[0].capacity());
}

}  // namespace
}  // namespace qd
