#include "platform/file_ops.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

// The new file takes over what it can of the old one: the permission bits always (a file system
// without them still takes the data), the group where the user may give it, the owner or nothing.
int takeOver(int fd, const std::optional<OldFile>& old) {
    if (!old) return 0;
    (void)::fchmod(fd, static_cast<mode_t>(old->bits & 0777));
    struct stat made {};
    if (::fstat(fd, &made) != 0) return failure();
    if (made.st_uid == old->owner && made.st_gid == old->group) return 0;
    if (::fchown(fd, old->owner, old->group) == 0) return 0;
    return made.st_uid != old->owner ? EPERM : 0;
}

}  // namespace

int SystemFileOps::create(const std::filesystem::path& file, const std::optional<OldFile>& old,
                          int& fd) {
    fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return failure();
    if (const int error = takeOver(fd, old)) {
        ::unlink(file.c_str());
        ::close(fd);
        fd = -1;
        return error;
    }
    return 0;
}

int SystemFileOps::createUnnamed(const std::filesystem::path& folder,
                                 const std::optional<OldFile>& old, int& fd) {
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    fd = ::open(name.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A full or broken device says so; any other refusal (a kernel or a file system without
        // unnamed files, a folder the user may not write) is left to the way with a name, which
        // then gives its own reason.
        const int error = failure();
        return error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO ? error
                                                                                    : EOPNOTSUPP;
    }
    if (const int error = takeOver(fd, old)) {
        ::close(fd);
        fd = -1;
        return error;
    }
    return 0;
}

int SystemFileOps::nameUnnamed(int fd, const std::filesystem::path& name) {
    // A process with the right to read any file may link the descriptor itself; any other goes
    // through its name in /proc.
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : failure();
}

int SystemFileOps::openStream(const std::filesystem::path& file, int& fd) {
    fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure();
    // Opened without waiting; written with waiting, so that a slow reader gets every byte.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = failure();
        ::close(fd);
        fd = -1;
        return error;
    }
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

void ignoreWriteSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
}

FileOps& systemFileOps() {
    static SystemFileOps ops;
    return ops;
}

}  // namespace qd
