#include "files/save_first.h"

#include <string>

#include "files/file_name_entry.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/mode_overlay.h"
#include "program/program.h"
#include "program/screen_save.h"

namespace qd {

void askSaveCurrentWork(Program& p) {
    ModeState& s = p.state;
    holdScreenSave(p);
    writeMessageBox(p, 4, 3,
                    s.fileName.empty() ? std::string("  Save current work Y/N?")
                                       : "  Save " + s.fileName + " Y/N?");
    switch (waitForYesNo(p, true)) {
        case Answer::Cancel:
            s.operationCancelled = true;
            s.exitInProgress = false;
            releaseScreenSave(p);
            return;
        case Answer::No:
            releaseScreenSave(p);
            return;
        case Answer::Yes:
            break;
    }
    if (s.fileName.empty()) {
        s.boxAlreadyHidden = true;
        enterFileName(p);
    }
    // The save writes the capture taken before this question's box was drawn.
    s.saveRequested = true;
    s.boxAlreadyHidden = true;
    p.modeOverlay().exhibit(p);
    s.boxAlreadyHidden = false;
    s.saveRequested = false;
    if (s.saveFailed) {
        // The user has been told; the painting is back on the screen and still unsaved, so
        // neither a new painting, a load nor the end of the program may follow.
        s.operationCancelled = true;
        s.exitInProgress = false;
    }
}

bool offerToSaveFirst(Program& p) {
    ModeState& s = p.state;
    if (s.workChanged) {
        if (s.topMode == TopMode::SelectArea) p.modeOverlay().hideMagicBox(p);
        askSaveCurrentWork(p);
    }
    if (!s.operationCancelled) return true;
    if (s.topMode == TopMode::SelectArea) s.operationCancelled = false;
    return false;
}

}  // namespace qd
