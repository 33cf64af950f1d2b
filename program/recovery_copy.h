// The recovery copy of unsaved work: the bare painting and its name, kept by the recovery store
// (never in the paintings folder) while the painting has changes that are not saved, so that a
// crash, a kill or a power cut takes nothing the user did. It is brought up to date when the
// user has stopped and the program waits for the next key, written only when the painting or
// its name differ from the copy, and it goes when nothing is left to lose.
#pragma once

#include <string>

#include "platform/recovery_store.h"
#include "screen/image_block.h"

namespace qd {

struct Program;

// What the program knows of its copy.
struct RecoveryCopyState {
    // What the copy holds now: the painting file's bytes and the name.
    bool copyKept = false;
    std::string kept;
    std::string keptName;
    // A painting with nothing to lose (the canvas New has just made, or the painting as the
    // user left it when they confirmed the exit): no copy is kept of it.
    std::string settled;
    // The last failure to keep the copy that was reported, so that it is reported once.
    std::string lastProblem;
    ImageBuffer painting{"recoveryPainting", 64004};
};

// The painting file's bytes of the bare painting as it stands.
std::string barePaintingFile(Program& p);

// At the mode loops' wait for the next key: writes the copy when there are unsaved changes that
// it does not hold yet, and takes it away when there are none (a save, a load). A copy that
// cannot be written is reported on the error stream once; the program goes on.
void keepRecoveryCopy(Program& p);

// Nothing of the painting as screenSave holds it now is to be kept: New has just replaced the
// painting, or the user has confirmed the exit. The copy goes, and none is kept again until the
// painting changes.
void dropRecoveryCopy(Program& p);

// An orphaned copy the user has taken back becomes this program's copy, holding what it holds.
void takeOverRecoveryCopy(Program& p, const OrphanedCopy& orphan);

}  // namespace qd
