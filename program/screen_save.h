// The whole-screen capture in screenSave, and the rule by which a chain of prompts shares one
// capture: the first prompt takes it and holds it (screenSaveHeld); later prompts and the save
// use the held capture instead of taking the screen with a prompt's box on it.
#pragma once

namespace qd {

struct Program;

// Captures the whole screen (0,0)-(639,199) into screenSave.
void captureScreenSave(Program& p);
// Puts screenSave back at (0,0) with Copy.
void putScreenSaveBack(Program& p);

// Before a prompt draws its box: captures the screen and holds the capture, unless one is held
// already (it was taken before an earlier prompt's box was drawn).
void holdScreenSave(Program& p);
// A prompt that ends without a save: puts the held capture back and releases it.
void releaseScreenSave(Program& p);

}  // namespace qd
