#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qd {

namespace {

int failure() {
    return errno != 0 ? errno : EIO;
}

// A file system that has nothing to flush for this kind of file says EINVAL; that is no failure.
int flushed(int fd) {
    if (::fsync(fd) == 0) return 0;
    return errno == EINVAL ? 0 : failure();
}

}  // namespace

int SystemFileOps::create(const std::filesystem::path& file, std::optional<unsigned> keepBits,
                          int& fd) {
    fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return failure();
    // Best effort: a file system without permission bits still takes the data.
    if (keepBits) (void)::fchmod(fd, static_cast<mode_t>(*keepBits & 0777));
    return 0;
}

int SystemFileOps::write(int fd, const char* data, std::size_t size, std::size_t& written) {
    written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            written = static_cast<std::size_t>(n);
            return 0;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing written and no reason given: the device is full.
        return n == 0 ? ENOSPC : failure();
    }
}

int SystemFileOps::sync(int fd) {
    return flushed(fd);
}

int SystemFileOps::close(int fd) {
    // On this system the descriptor is gone even when close fails, so it is never retried.
    return ::close(fd) == 0 || errno == EINTR ? 0 : failure();
}

int SystemFileOps::link(const std::filesystem::path& existing, const std::filesystem::path& name) {
    return ::link(existing.c_str(), name.c_str()) == 0 ? 0 : failure();
}

int SystemFileOps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : failure();
}

int SystemFileOps::syncFolder(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure();
    const int result = flushed(fd);
    ::close(fd);
    return result;
}

int SystemFileOps::remove(const std::filesystem::path& file) {
    return ::unlink(file.c_str()) == 0 ? 0 : failure();
}

FileOps& systemFileOps() {
    static SystemFileOps ops;
    return ops;
}

}  // namespace qd
