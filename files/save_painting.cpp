#include "files/save_painting.h"

#include <filesystem>
#include <string>

#include "painting/painting_file.h"
#include "program/message_box.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "program/window_title_keeper.h"

namespace qd {

void savePainting(Program& p) {
    ModeState& s = p.state;
    if (!s.screenSaveHeld) captureScreenSave(p);
    s.screenSaveHeld = false;
    // The name is at most 8 characters, so the line is always 71 wide.
    writeMessageBox(p, 6, 5, "  SAVING " + s.fileName + "....");
    const std::filesystem::path file = p.directory / paintingFileName(s.fileName);
    std::string error;
    bool saved = writePaintingFile(file, p.buffers.screenSave, error, p.fileOps());
    // Where the folder is kept away from the disk (a browser's storage), the painting is saved
    // only once the storage has taken it.
    if (saved) {
        error = p.platform.fileStore().persist(file);
        saved = error.empty();
    }
    if (!saved) {
        s.saveFailed = true;
        showNoticeUntilKey(p, 6, 5, {error, "The painting is not saved. Press any key."});
        putScreenSaveBack(p);
        return;
    }
    s.saveFailed = false;
    s.workChanged = false;
    // The title drops its mark now, not when a mode next reads a key: a save on the way out, or
    // before a Load or a New, goes on to other screens first.
    keepWindowTitle(p);
    if (!s.exitInProgress) putScreenSaveBack(p);
}

}  // namespace qd
