// The painting as a save would write it now, whatever is on the screen at the moment: the Magic
// Box or the panels, a menu, the palette or a dialog's box taken off, never burned in. A download
// of the painting and a copy of unsaved work take it while the program waits for a key.
#pragma once

#include <vector>

#include "screen/image_block.h"

namespace qd {

struct Program;

// What a menu or a dialog has laid over the painting while it waits for keys: the capture of the
// screen under it, put back with Copy at (x, y), takes it off.
struct ScreenCover {
    const ImageBuffer* under = nullptr;
    int x = 0;
    int y = 0;
};

// Notes a cover for as long as it lives: made right after the capture of what it covers, gone
// when the cover has been taken off. Covers end in the reverse order in which they were laid.
class CoverNote {
public:
    CoverNote(Program& p, const ImageBuffer& under, int x, int y);
    ~CoverNote();
    CoverNote(const CoverNote&) = delete;
    CoverNote& operator=(const CoverNote&) = delete;

private:
    Program& p_;
};

// Fills painting (room for the whole-screen block) with the bare painting: the held capture of a
// prompt when there is one (or screenSave while the screen is in text mode), or else the screen
// with every noted cover and the mode's overlay taken off a copy of it. The screen the user sees
// is not touched, nor are the buffers and the shared state.
void barePainting(Program& p, ImageBuffer& painting);

}  // namespace qd
