#include "help/recovery_offer.h"

#include <string>
#include <vector>

#include "help/opening.h"
#include "painting/file_name.h"
#include "painting/painting_file.h"
#include "platform/platform.h"
#include "program/key_wait.h"
#include "program/message_box.h"
#include "program/program.h"
#include "program/recovery_copy.h"
#include "program/screen_save.h"
#include "screen/block_file.h"
#include "screen/image_block.h"
#include "screen/window_title.h"

namespace qd {

namespace {

// Why the copy cannot be offered, or "".
std::string problemOf(const OrphanedCopy& orphan) {
    if (!orphan.problem.empty()) return orphan.problem;
    const std::string& bytes = orphan.copy.painting;
    const std::string problem =
        paintingFileProblem(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!problem.empty()) return "its painting is " + problem;
    const std::string& name = orphan.copy.fileName;
    if (!name.empty() && checkFileName(name) != NameCheck::Accepted)
        return "its painting's name is not one a painting can have";
    return "";
}

// Puts the painting of a copy that has passed the check into screenSave.
void readIntoScreenSave(Program& p, const OrphanedCopy& orphan) {
    const std::string& bytes = orphan.copy.painting;
    (void)readBlockBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         p.buffers.screenSave);
}

enum class Choice { TakeBack, Delete };

// The painting, with the question over it.
Choice ask(Program& p, const OrphanedCopy& orphan) {
    (void)p.screen.setGraphicsMode();
    readIntoScreenSave(p, orphan);
    putScreenSaveBack(p);
    const std::string& name = orphan.copy.fileName;
    // The title names the work asked about, not a painting given on the command line.
    p.shownTitle = windowTitle(name, true);
    p.platform.display().setTitle(p.shownTitle);
    const std::vector<std::string> lines = {
        "  Work that was not saved was kept when Quilla-Dotwork last stopped:",
        (name.empty() ? "  a painting with no name yet" : "  the painting " + name) +
            ", last changed " + orphan.changed + ".",
        "  Take it back Y/N?  (N deletes the kept copy.)"};
    int row = 3;
    writeBoxLine(p, row++, 5, BoxLine::Top);
    writeBoxLine(p, row++, 5, BoxLine::Blank);
    for (const std::string& line : lines) writeMessageLine(p, row++, 5, line);
    writeBoxLine(p, row++, 5, BoxLine::Blank);
    writeBoxLine(p, row, 5, BoxLine::Bottom);
    for (;;) {
        const KeyString key = p.keyboard.pollKey();
        if (key == "Y" || key == "y") return Choice::TakeBack;
        if (key == "N" || key == "n") return Choice::Delete;
        // The copy stays for the next start.
        if (key.empty() && p.keyboard.takeCloseRequest()) throw ProgramExit{0};
    }
}

}  // namespace

bool takeBackUnsavedWork(Program& p) {
    RecoveryStore& store = p.recoveryStore();
    if (!store.keepsCopies()) return false;
    bool asked = false;
    // The store lets go of the copies not decided on however this ends.
    struct LetGo {
        RecoveryStore& store;
        ~LetGo() { store.releaseOrphans(); }
    } letGo{store};
    for (const OrphanedCopy& orphan : store.orphans()) {
        const std::string problem = problemOf(orphan);
        if (!problem.empty()) {
            const std::string aside = store.setAside(orphan);
            p.errors << "quilla-dotwork: the recovery copy " << orphan.id << " cannot be used ("
                     << problem << "); it is set aside as " << aside << "\n";
            continue;
        }
        asked = true;
        if (ask(p, orphan) == Choice::Delete) {
            store.remove(orphan);
            continue;
        }
        // Taken back, the work starts as a painting named on the command line does, unsaved.
        StartPainting start;
        start.painting.allocate();
        const std::string& bytes = orphan.copy.painting;
        (void)readBlockBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             start.painting);
        start.name = orphan.copy.fileName;
        start.unsaved = true;
        startOnPainting(p, start);
        takeOverRecoveryCopy(p, orphan);
        p.keyboard.flushKeyboard();
        return true;
    }
    if (asked) p.screen.setTextMode();
    return false;
}

}  // namespace qd
