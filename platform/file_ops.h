// The file-system steps a safe write is made of, one call each, so that a test can make any one of
// them fail the way a full disk or a broken device would.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace qd {

// Every step returns 0 or the errno value of its failure.
class FileOps {
public:
    virtual ~FileOps() = default;

    // Makes the file, which must not exist yet and is never reached through a symbolic link
    // (O_CREAT | O_EXCL | O_NOFOLLOW), open for writing in fd. Its permission bits are 0666 less
    // the umask, or keepBits when given (the bits of the file it is going to replace).
    virtual int create(const std::filesystem::path& file, std::optional<unsigned> keepBits,
                       int& fd) = 0;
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
    int create(const std::filesystem::path& file, std::optional<unsigned> keepBits,
               int& fd) override;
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

}  // namespace qd
