/*
 * Keeps a stored copy of unsaved work in step with the bare painting and skips writes that would
 * change nothing. keepRecoveryCopy compares fresh file bytes with settled, the painting that needs
 * no copy, then with kept, the last one stored. The other functions move those two marks when work
 * is dropped or taken over.
 */
#include "program/recovery_copy.h"

#include "program/bare_painting.h"
#include "program/program.h"
#include "screen/block_file.h"

namespace qd {

namespace {

// Leaves settled alone; the callers decide whether that mark still holds.
void discardCopy(Program& p) {
    RecoveryCopyState& r = p.recovery;
    p.recoveryStore().discard();
    r.copyKept = false;
    r.kept.clear();
    r.keptName.clear();
}

}  // namespace

std::string barePaintingFile(Program& p) {
    ImageBuffer& painting = p.recovery.painting;
    if (!painting.allocated()) painting.allocate();
    barePainting(p, painting);
    return blockFileBytes(painting.data(), painting.capacity());
}

void keepRecoveryCopy(Program& p) {
    RecoveryStore& store = p.recoveryStore();
    if (!store.keepsCopies()) return;
    RecoveryCopyState& r = p.recovery;
    if (!p.state.workChanged) {
        // Saved or loaded: the painting is in its file.
        discardCopy(p);
        r.settled.clear();
        return;
    }
    std::string bytes = barePaintingFile(p);
    if (bytes == r.settled) {
        discardCopy(p);
        return;
    }
    // The name counts too: the same pixels under a new fileName are stored again.
    if (r.copyKept && bytes == r.kept && p.state.fileName == r.keptName) return;
    const std::string problem = store.keep(RecoveryCopy{p.state.fileName, bytes});
    if (!problem.empty()) {
        // The copy before, if any, is as it was; the next wait tries again.
        if (problem != r.lastProblem)
            p.errors << "quilla-dotwork: unsaved work is not kept for recovery: " << problem
                     << "\n";
        r.lastProblem = problem;
        return;
    }
    r.lastProblem.clear();
    r.copyKept = true;
    r.kept = std::move(bytes);
    r.keptName = p.state.fileName;
}

void dropRecoveryCopy(Program& p) {
    if (!p.recoveryStore().keepsCopies()) return;
    discardCopy(p);
    // screenSave must hold the clean painting by now, because its bytes become the mark that later
    // waits compare against.
    const ImageBuffer& clean = p.buffers.screenSave;
    p.recovery.settled = blockFileBytes(clean.data(), clean.capacity());
}

void takeOverRecoveryCopy(Program& p, const OrphanedCopy& orphan) {
    RecoveryCopyState& r = p.recovery;
    p.recoveryStore().adopt(orphan);
    r.copyKept = true;
    r.kept = orphan.copy.painting;
    r.keptName = orphan.copy.fileName;
    // Otherwise a painting equal to the old mark would have its adopted copy discarded at the next
    // wait.
    r.settled.clear();
}

}  // namespace qd
