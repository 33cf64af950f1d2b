// The file-system steps a safe write is made of, one call each, so that a test can make any one of
// them fail the way a full disk or a broken device would.
#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace qd {

// What a new file takes over from the file it is going to replace: its permission bits, its owner
// and its group.
struct OldFile {
    unsigned bits = 0;
    unsigned owner = 0;
    unsigned group = 0;
};

// Every step returns 0 or the errno value of its failure.
class FileOps {
public:
    virtual ~FileOps() = default;

    // Makes the file, which must not exist yet and is never reached through a symbolic link
    // (O_CREAT | O_EXCL | O_NOFOLLOW), open for writing in fd. Its permission bits are 0666 less
    // the umask, or those of the old file when given; it gets the old file's owner and group too,
    // and when the owner cannot be given to it the file is taken away again and the answer is
    // EPERM.
    virtual int create(const std::filesystem::path& file, const std::optional<OldFile>& old,
                       int& fd) = 0;
    // The same as an unnamed file in the folder (O_TMPFILE), which nothing can see and a kill
    // takes away with the process, until nameUnnamed gives it a name. EOPNOTSUPP where the file
    // system has no unnamed files or refuses one for another reason than a full or broken device.
    virtual int createUnnamed(const std::filesystem::path& folder,
                              const std::optional<OldFile>& old, int& fd) {
        (void)folder;
        (void)old;
        fd = -1;
        return EOPNOTSUPP;
    }
    // Gives the unnamed file open in fd the name, which must not exist yet.
    virtual int nameUnnamed(int fd, const std::filesystem::path& name) {
        (void)fd;
        (void)name;
        return EOPNOTSUPP;
    }
    // Opens a pipe or a device that is there already for writing into; a pipe nobody reads is
    // ENXIO rather than a wait.
    virtual int openStream(const std::filesystem::path& file, int& fd) = 0;
    // Writes up to size bytes; written says how many went (at least one when it succeeds).
    virtual int write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
    // Flushes the file's data to the device.
    virtual int sync(int fd) = 0;
    // Closes fd; it is closed even when the close reports a failure.
    virtual int close(int fd) = 0;
    // A second name for an existing file (a hard link).
    virtual int link(const std::filesystem::path& existing, const std::filesystem::path& name) = 0;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Opens the folder and flushes it, so a rename in it is on the device.
    virtual int syncFolder(const std::filesystem::path& folder) = 0;
    virtual int remove(const std::filesystem::path& file) = 0;
};

// The operating system's calls.
class SystemFileOps final : public FileOps {
public:
    int create(const std::filesystem::path& file, const std::optional<OldFile>& old,
               int& fd) override;
    int createUnnamed(const std::filesystem::path& folder, const std::optional<OldFile>& old,
                      int& fd) override;
    int nameUnnamed(int fd, const std::filesystem::path& name) override;
    int openStream(const std::filesystem::path& file, int& fd) override;
    int write(int fd, const char* data, std::size_t size, std::size_t& written) override;
    int sync(int fd) override;
    int close(int fd) override;
    int link(const std::filesystem::path& existing, const std::filesystem::path& name) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int syncFolder(const std::filesystem::path& folder) override;
    int remove(const std::filesystem::path& file) override;
};

// The one the program uses unless a test gives another. It holds no state.
FileOps& systemFileOps();

// From now on a write over the file-size limit (ulimit -f) fails with EFBIG, and a write into a
// pipe whose reader has gone with EPIPE, instead of the system ending the program with a signal:
// the user is told and the work stays.
void ignoreWriteSignals();

}  // namespace qd
