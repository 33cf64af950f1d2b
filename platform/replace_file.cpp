#include "platform/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <utility>

namespace qd {

namespace fs = std::filesystem;

namespace {

// The most links followed before the name counts as a loop, as the system's own limit.
constexpr int kMostLinks = 40;
// Names tried before giving up when other writes hold them all.
constexpr int kNameTries = 32;
// The random part of a name: eight hexadecimal digits.
constexpr std::size_t kRandomDigits = 8;

// The system's own rule for links in shared folders: in a sticky folder that anyone may write to,
// only a link of the user or of the folder's owner is followed.
bool mayFollow(const fs::path& link, const struct stat& linkInfo) {
    const fs::path folder = link.has_parent_path() ? link.parent_path() : fs::path(".");
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return true;  // the system refuses what comes next
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == info.st_uid;
}

// The file the name stands for once every symbolic link on the way is followed; links counts
// them. The last name may not exist (or, for the system's own links in /proc, not be a path).
int followLinks(fs::path file, fs::path& target, int& links) {
    links = 0;
    for (; links < kMostLinks; ++links) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = file;
            return 0;
        }
        if (!mayFollow(file, info)) return kLinkOfAnotherUser;
        std::error_code ec;
        const fs::path next = fs::read_symlink(file, ec);
        if (ec) return ec.value();
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return ELOOP;
}

// The process's start in clock ticks since the machine started, which together with its number
// tells it from a later process of the same number; 0 when the system does not say.
unsigned long long startOf(const std::string& pid) {
    const std::string name = "/proc/" + pid + "/stat";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(name.c_str(), "r"),
                                                             std::fclose);
    if (!in) return 0;
    // Its first line, read in parts.
    std::string line;
    char part[256];
    while (std::fgets(part, sizeof part, in.get()) != nullptr) {
        line += part;
        if (line.back() == '\n') break;
    }
    // The name in parentheses may hold blanks and parentheses; the fields after it do not.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) return 0;
    const char* at = line.c_str() + end + 1;
    std::string field;
    // State is the third field and the start time the 22nd.
    for (int i = 3; i <= 22; ++i) {
        while (std::isspace(static_cast<unsigned char>(*at))) ++at;
        const char* const start = at;
        while (*at != '\0' && !std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (at == start) return 0;
        field.assign(start, at);
    }
    return std::strtoull(field.c_str(), nullptr, 10);
}

// "PID-START": the writer, in the names it makes.
std::string writerTag() {
    const std::string pid = std::to_string(::getpid());
    return pid + "-" + std::to_string(startOf("self"));
}

// A name beside the file that no other write uses: ".NAME.PID-START-3f9a0c21.tmp".
fs::path uniqueName(const fs::path& file, const std::string& writer, std::random_device& random) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    return file.parent_path() /
           ("." + file.filename().string() + "." + writer + "-" + tag + ".tmp");
}

// The bytes of a file held whole.
class WholeFile final : public ByteSource {
public:
    explicit WholeFile(std::string_view bytes) : bytes_(bytes) {}
    std::string_view next() override { return std::exchange(bytes_, {}); }

private:
    std::string_view bytes_;
};

// All of the bytes into fd, flushed when flush says so.
int writeAll(int fd, ByteSource& bytes, bool flush, FileOps& ops) {
    int error = 0;
    for (std::string_view piece = bytes.next(); error == 0 && !piece.empty();
         piece = bytes.next()) {
        std::size_t done = 0;
        while (error == 0 && done < piece.size()) {
            std::size_t written = 0;
            error = ops.write(fd, piece.data() + done, piece.size() - done, written);
            if (error == 0 && written == 0) error = EIO;
            done += written;
        }
    }
    return error == 0 && flush ? ops.sync(fd) : error;
}

// The temporary file under a name of its own with all of the bytes in it, flushed and closed:
// unnamed until it is whole where the file system can, else made under its name. Nothing is left
// when it fails.
int writeTemporary(const fs::path& target, const std::optional<OldFile>& old, ByteSource& bytes,
                   FileOps& ops, const std::string& writer, std::random_device& random,
                   fs::path& temp) {
    int fd = -1;
    int error = ops.createUnnamed(target.parent_path(), old, fd);
    if (error == 0) {
        error = writeAll(fd, bytes, true, ops);
        for (int i = 0; error == 0 && i < kNameTries; ++i) {
            temp = uniqueName(target, writer, random);
            error = ops.nameUnnamed(fd, temp);
            if (error != EEXIST) break;
            if (i + 1 < kNameTries) error = 0;
        }
        if (error != 0) {
            ops.close(fd);  // the unnamed file goes with it
            return error;
        }
    } else if (error == EOPNOTSUPP) {
        for (int i = 0; i < kNameTries; ++i) {
            temp = uniqueName(target, writer, random);
            error = ops.create(temp, old, fd);
            if (error != EEXIST) break;
        }
        if (error != 0) return error;
        if ((error = writeAll(fd, bytes, true, ops)) != 0) {
            ops.close(fd);
            ops.remove(temp);
            return error;
        }
    } else {
        return error;
    }
    if ((error = ops.close(fd)) != 0) ops.remove(temp);
    return error;
}

// Whether the user may replace the file: its permission bits must let the user write it. The
// system lets root write any file, so for root a file that nobody may write is refused too.
int mayReplace(const fs::path& file, const struct stat& info) {
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return errno != 0 ? errno : EACCES;
    if (::geteuid() == 0 && (info.st_mode & 0222) == 0) return EACCES;
    return 0;
}

// One of the writer's names: ".NAME.PID-START-XXXXXXXX.tmp"; the writer's pid and start go to
// pid and start.
bool leftoverName(const std::string& name, std::string& pid, std::string& start) {
    const std::string suffix = ".tmp";
    if (name.size() < 1 + suffix.size() || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string inner = name.substr(1, name.size() - 1 - suffix.size());
    const std::size_t dot = inner.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string tag = inner.substr(dot + 1);
    const std::size_t first = tag.find('-');
    const std::size_t second = first == std::string::npos ? first : tag.find('-', first + 1);
    if (second == std::string::npos) return false;
    pid = tag.substr(0, first);
    start = tag.substr(first + 1, second - first - 1);
    const std::string random = tag.substr(second + 1);
    auto all = [](const std::string& s, int (*test)(int)) {
        for (const char c : s)
            if (test(static_cast<unsigned char>(c)) == 0) return false;
        return !s.empty();
    };
    return all(pid, ::isdigit) && all(start, ::isdigit) && random.size() == kRandomDigits &&
           all(random, ::isxdigit) && pid.size() < 11;
}

// Whether the process that made a name is still running: there is one of that number, and it
// started when that one did.
bool stillRunning(const std::string& pid, const std::string& start) {
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) return false;
    // A process the system does not describe counts as the writer.
    const unsigned long long started = startOf(pid);
    return started == 0 || std::to_string(started) == start;
}

}  // namespace

int replaceFile(const fs::path& file, std::string_view bytes, FileOps& ops) {
    WholeFile whole(bytes);
    return replaceFile(file, whole, ops);
}

int replaceFile(const fs::path& file, ByteSource& bytes, FileOps& ops) {
    fs::path target;
    int links = 0;
    if (const int error = followLinks(file, target, links)) return error;
    const fs::path folder = target.parent_path();

    struct stat old {};
    bool hadFile = false;
    if (::lstat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return EISDIR;
        if (!S_ISREG(old.st_mode)) return kNotAFile;
        if (const int error = mayReplace(target, old)) return error;
        hadFile = true;
    } else if (errno == ENOENT && links > 0) {
        return kLinkToNothing;
    }
    const std::optional<OldFile> keep =
        hadFile ? std::optional<OldFile>(OldFile{old.st_mode & 07777u, old.st_uid, old.st_gid})
                : std::nullopt;

    const std::string writer = writerTag();
    std::random_device random;
    fs::path temp;
    int error = writeTemporary(target, keep, bytes, ops, writer, random, temp);
    if (error) return error;

    // A second name for the old file, so that it can be put back when the folder cannot be
    // flushed after the rename. Without hard links the write goes on without one.
    fs::path backup;
    if (hadFile) {
        for (int i = 0; i < kNameTries; ++i) {
            const fs::path name = uniqueName(target, writer, random);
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

int writeOutput(const fs::path& file, std::string_view bytes, FileOps& ops) {
    WholeFile whole(bytes);
    return writeOutput(file, whole, ops);
}

int writeOutput(const fs::path& file, ByteSource& bytes, FileOps& ops) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)))
        return replaceFile(file, bytes, ops);
    // The links on the way are looked at as for a file; the system's own links to a pipe or a
    // terminal (/dev/stdout) end in a name that is no path, and the system follows them.
    fs::path target;
    int links = 0;
    if (const int error = followLinks(file, target, links)) return error;
    int fd = -1;
    if (const int error = ops.openStream(file, fd)) return error;
    const int error = writeAll(fd, bytes, false, ops);
    const int closeError = ops.close(fd);
    return error != 0 ? error : closeError;
}

std::string writeFailure(int error) {
    switch (error) {
        case kNotAFile:
            return "it is not an ordinary file";
        case kLinkToNothing:
            return "it links to a file that is not there";
        case kLinkOfAnotherUser:
            return "another user's link in a shared folder";
        default:
            return std::strerror(error);
    }
}

std::string cannotWrite(const std::string& name, int error) {
    return "Cannot write " + name + ": " + writeFailure(error) + ".";
}

void removeLeftovers(const fs::path& folder) {
    // Without the system's list of processes no writer can be known to have ended.
    if (startOf("self") == 0) return;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path();
        std::string pid, start;
        if (!leftoverName(name.filename().string(), pid, start)) continue;
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (!stillRunning(pid, start)) ::unlink(name.c_str());
    }
}

}  // namespace qd
