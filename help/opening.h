// The opening notice, the opening picture with its tune, and the initial painting.
#pragma once

#include <string>

#include "painting/painting_file.h"
#include "screen/image_block.h"

namespace qd {

struct Program;

// A close request (the window's close button, a signal) while the opening runs asks the exit
// question at once: nothing can be lost yet. No or Esc goes on with the opening where it was.
void showOpening(Program& p);

// A painting the program starts on instead of the opening: a painting file or a picture named on
// the command line. The name is "" when the painting has none the program could save it under;
// a picture is in no painting file yet, so it starts unsaved.
struct StartPainting {
    ImageBuffer painting{"start painting", kPaintingBlockBytes};
    std::string name;
    bool unsaved = false;
};

// Start-up on that painting: it is on the screen and in screenSave as after a Load, and Select
// Area Mode does not open its menu by itself. Paste before the first Cut still puts the piece of
// the opening picture.
void startOnPainting(Program& p, const StartPainting& start);

}  // namespace qd
