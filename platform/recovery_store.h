// Where the program keeps a copy of unsaved work, so that a crash, a kill or a power cut does not
// take the work with it: on a desktop a folder of the user's state, in a browser the page's
// storage, never the folder of the paintings. Each running program keeps one copy and holds it,
// so that no other program takes or offers it; a copy whose program is no longer running is
// orphaned, and the next program started in the same folder offers it.
#pragma once

#include <string>
#include <vector>

namespace qd {

// What a copy holds: the painting's name and the bytes of its painting file.
struct RecoveryCopy {
    std::string fileName;  // "" when the painting had no name yet
    std::string painting;
};

// A copy left by a program that is no longer running.
struct OrphanedCopy {
    std::string id;       // which copy: its file, or its key in the browser's storage
    std::string changed;  // when it was written last, as the user reads a time
    RecoveryCopy copy;
    std::string problem;  // why it cannot be read back, or ""
};

class RecoveryStore {
public:
    virtual ~RecoveryStore() = default;
    // Whether anything is kept at all.
    virtual bool keepsCopies() const = 0;
    // Hands this program's copy over to be written whole, replacing the one before: a kill part
    // way leaves the old copy or the new one. The write may go on after the call returns, so
    // that the program does not wait for the disk. "" or a sentence saying why the copy (this
    // one, or the one handed over before) could not be kept.
    virtual std::string keep(const RecoveryCopy& copy) = 0;
    // Returns once every copy handed over has been written, or has failed.
    virtual void flush() {}
    // This program's copy is no longer needed.
    virtual void discard() = 0;
    // The orphaned copies of the folder the program works in, newest first. They are held for
    // this program, so that no other program offers them meanwhile, until each is adopted,
    // removed or set aside, or releaseOrphans() lets the rest go.
    virtual std::vector<OrphanedCopy> orphans() = 0;
    // The copy becomes this program's own: keep() replaces it from now on.
    virtual void adopt(const OrphanedCopy& orphan) = 0;
    virtual void remove(const OrphanedCopy& orphan) = 0;
    // Moves a copy that cannot be used to where it is never offered again; returns where.
    virtual std::string setAside(const OrphanedCopy& orphan) = 0;
    virtual void releaseOrphans() = 0;
};

// Keeps nothing: a headless run unless it is given a folder for the copies.
class NoRecoveryStore : public RecoveryStore {
public:
    bool keepsCopies() const override { return false; }
    std::string keep(const RecoveryCopy&) override { return {}; }
    void discard() override {}
    std::vector<OrphanedCopy> orphans() override { return {}; }
    void adopt(const OrphanedCopy&) override {}
    void remove(const OrphanedCopy&) override {}
    std::string setAside(const OrphanedCopy& orphan) override { return orphan.id; }
    void releaseOrphans() override {}
};

}  // namespace qd
