// The fixed image buffers, each named by its role, with their capacities in bytes.
#pragma once

#include <array>

#include "screen/image_block.h"

namespace qd {

// Gives the program its picture memory as named members of set capacity, used in common by the
// modes, menus and dialogs. Allocation comes in two steps: the cursor pictures first, then
// allocateFixed for the rest. Both walks rest on the hand-written list in forEachFixed, so a
// member added here without an entry there would be neither allocated by allocateFixed nor visited
// by forEach.
struct ImageBuffers {
    // Every buffer but the cursor pictures, which start-up loads before all others.
    void allocateFixed() {
        forEachFixed([](ImageBuffer& buffer) { buffer.allocate(); });
    }

    // Every buffer of the program.
    template <typename Visit>
    void forEach(Visit visit) {
        // The order is cursorLoad, cursorImages 0 to 15, then the fixed list, 48 buffers in all.
        // The visitor goes to forEachFixed by value, so a running total kept inside it would split
        // between two copies; a visitor that gathers something should capture its result by
        // reference.
        visit(cursorLoad);
        for (ImageBuffer& image : cursorImages) visit(image);
        forEachFixed(visit);
    }

    template <typename Visit>
    void forEachFixed(Visit visit) {
        // These 31 buffers are all the members but cursorLoad and cursorImages, and they are
        // allocated in this order.
        for (ImageBuffer* buffer :
             {&screenSave,    &boxUnder,       &clipboard,          &cutFill,
              &paletteImage,  &menuBar,        &canvasPicture,      &cursorImage,
              &cursorUnder,   &panelUnder,     &canvasSave,         &popupUnder,
              &submenuUnder,  &paletteUnder,   &paletteCursorUnder, &blankStrip,
              &leftFullStrip, &leftInnerStrip, &rightFullStrip,     &rightInnerStrip,
              &topFullStrip,  &topInnerStrip,  &bottomFullStrip,    &bottomInnerStrip,
              &cornerTopLeft, &cornerTopRight, &cornerBottomLeft,   &cornerBottomRight,
              &noticeImage,   &noticeAltImage, &noticeTitleStrip}) {
            visit(*buffer);
        }
    }

    // Must have room for a whole-screen block: barePainting copies it out in place of the screen
    // during a held prompt or in text mode, and dropRecoveryCopy takes it as the settled painting.
    ImageBuffer screenSave{"screenSave", 64004};
    ImageBuffer boxUnder{"boxUnder", 1284};
    // Has the same capacity as boxUnder and cutFill, so a block that fits one of the three fits
    // the others.
    ImageBuffer clipboard{"clipboard", 1284};
    ImageBuffer cutFill{"cutFill", 1284};
    ImageBuffer paletteImage{"paletteImage", 11836};
    ImageBuffer menuBar{"menuBar", 644};
    ImageBuffer canvasPicture{"canvasPicture", 20484};
    // 4672 bytes is 16 times 292, the room of the sixteen cursorImages together.
    ImageBuffer cursorLoad{"cursorLoad", 4672};
    // Slot i is the Paint Cursor for colour (i + 1) mod 16.
    std::array<ImageBuffer, 16> cursorImages{
        ImageBuffer{"cursorImages[0]", 292},  ImageBuffer{"cursorImages[1]", 292},
        ImageBuffer{"cursorImages[2]", 292},  ImageBuffer{"cursorImages[3]", 292},
        ImageBuffer{"cursorImages[4]", 292},  ImageBuffer{"cursorImages[5]", 292},
        ImageBuffer{"cursorImages[6]", 292},  ImageBuffer{"cursorImages[7]", 292},
        ImageBuffer{"cursorImages[8]", 292},  ImageBuffer{"cursorImages[9]", 292},
        ImageBuffer{"cursorImages[10]", 292}, ImageBuffer{"cursorImages[11]", 292},
        ImageBuffer{"cursorImages[12]", 292}, ImageBuffer{"cursorImages[13]", 292},
        ImageBuffer{"cursorImages[14]", 292}, ImageBuffer{"cursorImages[15]", 292}};
    ImageBuffer cursorImage{"cursorImage", 292};
    ImageBuffer cursorUnder{"cursorUnder", 296};
    ImageBuffer panelUnder{"panelUnder", 27444};
    ImageBuffer canvasSave{"canvasSave", 25520};
    ImageBuffer popupUnder{"popupUnder", 12772};
    ImageBuffer submenuUnder{"submenuUnder", 5892};
    ImageBuffer paletteUnder{"paletteUnder", 13524};
    ImageBuffer paletteCursorUnder{"paletteCursorUnder", 296};
    ImageBuffer blankStrip{"blankStrip", 444};
    // The painting under the area marker: vertical strips, horizontal strips, corner pixels.
    ImageBuffer leftFullStrip{"leftFullStrip", 184};
    // Full and inner strips have equal capacity: 184 bytes for the vertical ones, 104 for the
    // horizontal ones.
    ImageBuffer leftInnerStrip{"leftInnerStrip", 184};
    ImageBuffer rightFullStrip{"rightFullStrip", 184};
    ImageBuffer rightInnerStrip{"rightInnerStrip", 184};
    ImageBuffer topFullStrip{"topFullStrip", 104};
    ImageBuffer topInnerStrip{"topInnerStrip", 104};
    ImageBuffer bottomFullStrip{"bottomFullStrip", 104};
    ImageBuffer bottomInnerStrip{"bottomInnerStrip", 104};
    ImageBuffer cornerTopLeft{"cornerTopLeft", 20};
    ImageBuffer cornerTopRight{"cornerTopRight", 20};
    ImageBuffer cornerBottomLeft{"cornerBottomLeft", 20};
    ImageBuffer cornerBottomRight{"cornerBottomRight", 20};
    ImageBuffer noticeImage{"noticeImage", 3164};
    ImageBuffer noticeAltImage{"noticeAltImage", 1564};
    ImageBuffer noticeTitleStrip{"noticeTitleStrip", 1564};
};

}  // namespace qd
