// The recovery copies of a desktop: one file per running program in a folder of the user's state
// (by default ~/.local/state/quilla-dotwork), ID.QDR, written through the safe writer. Beside
// each copy its program holds a lock on ID.lock while it runs (the copy itself is replaced by
// renames, which a lock would not survive), so a copy whose lock can be taken is orphaned. The
// copies are written by a thread of the store's own, the newest one handed over first, so that a
// slow disk never holds up the picture of a key.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/file_ops.h"
#include "platform/recovery_store.h"

namespace qd {

class RecoveryFolder final : public RecoveryStore {
public:
    // The copies of a program working in workFolder, in folder (made when first needed).
    RecoveryFolder(std::filesystem::path folder, const std::filesystem::path& workFolder,
                   FileOps& ops = systemFileOps());
    ~RecoveryFolder() override;
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    bool keepsCopies() const override { return true; }
    std::string keep(const RecoveryCopy& copy) override;
    void flush() override;
    void discard() override;
    std::vector<OrphanedCopy> orphans() override;
    void adopt(const OrphanedCopy& orphan) override;
    void remove(const OrphanedCopy& orphan) override;
    std::string setAside(const OrphanedCopy& orphan) override;
    void releaseOrphans() override;

    // This program's copy (there only while it has one).
    std::filesystem::path copyFile() const { return copyOf(ownId_); }

    // The bytes of a copy, and back: "" or why the bytes are no copy.
    static std::string copyBytes(const std::string& workFolder, const RecoveryCopy& copy);
    static std::string readCopyBytes(const std::string& bytes, std::string& workFolder,
                                     RecoveryCopy& copy);

private:
    std::filesystem::path copyOf(const std::string& id) const;
    std::filesystem::path lockOf(const std::string& id) const;
    // Removes what a write of that copy left half done.
    void removeTemporaries(const std::string& id);
    void forget(const std::string& id, int fd);
    // The writer: writes the copy handed over last until the store ends.
    void write();

    std::filesystem::path folder_;
    std::string workFolder_;
    FileOps& ops_;
    std::string ownId_;
    int ownLock_ = -1;
    // Between the program and the writer, under the mutex: the copy's bytes waiting to be
    // written, whether a write is going on, how the last one went, and the end of the store.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> waiting_;
    bool writing_ = false;
    std::string lastProblem_;
    bool ending_ = false;
    std::thread writer_;
    // The orphans held for this program while it decides, by id.
    std::map<std::string, int> held_;
};

// The folder of the copies: XDG_STATE_HOME/quilla-dotwork, or .local/state/quilla-dotwork in the
// home folder when XDG_STATE_HOME is not an absolute path.
std::filesystem::path defaultRecoveryFolder(const std::filesystem::path& home,
                                            const char* xdgStateHome);

}  // namespace qd
