#include "platform/replace_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

namespace qd {

namespace fs = std::filesystem;

namespace {

// The most links followed before the name counts as a loop, as the system's own limit.
constexpr int kMostLinks = 40;
// Names tried before giving up when other writes hold them all.
constexpr int kNameTries = 32;

// The file the name stands for once every symbolic link on the way is followed; the last one may
// point to a file that does not exist yet.
fs::path followLinks(fs::path file, int& error) {
    error = 0;
    for (int i = 0; i < kMostLinks; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
        const fs::path target = fs::read_symlink(file, ec);
        if (ec) {
            error = ec.value();
            return file;
        }
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    error = ELOOP;
    return file;
}

// A name beside the file that no other write uses: ".NAME.3f9a0c21.tmp".
fs::path uniqueName(const fs::path& file, std::random_device& random) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    return file.parent_path() / ("." + file.filename().string() + "." + tag + ".tmp");
}

// The temporary file with all of the bytes in it, flushed and closed.
int writeTemporary(const fs::path& temp, std::optional<unsigned> keepBits, std::string_view bytes,
                   FileOps& ops, bool& created) {
    int fd = -1;
    created = false;
    if (const int error = ops.create(temp, keepBits, fd)) return error;
    created = true;
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        std::size_t written = 0;
        error = ops.write(fd, bytes.data() + done, bytes.size() - done, written);
        if (error == 0 && written == 0) error = EIO;
        done += written;
    }
    if (error == 0) error = ops.sync(fd);
    const int closeError = ops.close(fd);
    return error != 0 ? error : closeError;
}

}  // namespace

int replaceFile(const fs::path& file, std::string_view bytes, FileOps& ops) {
    int error = 0;
    const fs::path target = followLinks(file, error);
    if (error) return error;
    const fs::path folder = target.parent_path();

    struct stat old {};
    const bool hadFile = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const std::optional<unsigned> keepBits =
        hadFile ? std::optional<unsigned>(old.st_mode & 07777) : std::nullopt;

    std::random_device random;
    fs::path temp;
    bool created = false;
    for (int i = 0; i < kNameTries; ++i) {
        temp = uniqueName(target, random);
        error = writeTemporary(temp, keepBits, bytes, ops, created);
        if (error != EEXIST || created) break;
    }
    if (error) {
        if (created) ops.remove(temp);
        return error;
    }

    // A second name for the old file, so that it can be put back when the folder cannot be
    // flushed after the rename. Without hard links the write goes on without one.
    fs::path backup;
    if (hadFile) {
        for (int i = 0; i < kNameTries; ++i) {
            const fs::path name = uniqueName(target, random);
            const int linkError = ops.link(target, name);
            if (linkError == 0) backup = name;
            if (linkError != EEXIST) break;
        }
    }

    error = ops.rename(temp, target);
    if (error) {
        ops.remove(temp);
        if (!backup.empty()) ops.remove(backup);
        return error;
    }
    error = ops.syncFolder(folder);
    if (error) {
        // The new file may not be on the device: put the old one back, or take the new one away
        // when there was none, so that the failure leaves things as they were.
        if (!backup.empty()) {
            if (ops.rename(backup, target) != 0) ops.remove(backup);
        } else if (!hadFile) {
            ops.remove(target);
        }
        ops.syncFolder(folder);
        return error;
    }
    if (!backup.empty()) ops.remove(backup);
    return 0;
}

std::string cannotWrite(const std::string& name, int error) {
    return "Cannot write " + name + ": " + std::strerror(error) + ".";
}

}  // namespace qd
