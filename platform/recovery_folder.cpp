#include "platform/recovery_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/replace_file.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopyEnd = ".QDR";
constexpr const char* kLockEnd = ".lock";
constexpr const char* kSetAsideEnd = ".QDR-set-aside";
constexpr const char* kFirstLine = "Quilla-Dotwork recovery copy\n";
// A copy is a painting and two names; anything much larger is not one and is not read whole.
constexpr std::size_t kLargestCopy = 1 << 20;
// Attempts at a lock whose file another program removes and makes again meanwhile.
constexpr int kLockTries = 8;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The folder as one text, the same for every way of naming it.
std::string folderKey(const fs::path& folder) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) canonical = fs::absolute(folder, ec).lexically_normal();
    return canonical.string();
}

// Takes the lock of the file without waiting: the open descriptor holding it, or -1 with busy
// set when another program holds it. The file is made when it is not there. When another
// program has removed the file between the open and the lock, the lock is on a file no one else
// can find, so it is taken again on the file of that name now.
int takeLock(const fs::path& file, bool& busy, int& error) {
    busy = false;
    error = 0;
    for (int i = 0; i < kLockTries; ++i) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            error = errno;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            busy = error == EWOULDBLOCK;
            ::close(fd);
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return fd;
        }
        ::close(fd);
    }
    error = EAGAIN;
    return -1;
}

// A number of the form NAME LENGTH, a line end, LENGTH bytes.
void addField(std::string& out, const char* name, const std::string& value) {
    out += name;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out += value;
}

bool readField(const std::string& in, std::size_t& at, const std::string& name,
               std::string& value) {
    if (in.compare(at, name.size() + 1, name + " ") != 0) return false;
    at += name.size() + 1;
    const std::size_t lineEnd = in.find('\n', at);
    if (lineEnd == std::string::npos || lineEnd == at || lineEnd - at > 7) return false;
    std::size_t length = 0;
    for (std::size_t i = at; i < lineEnd; ++i) {
        if (in[i] < '0' || in[i] > '9') return false;
        length = length * 10 + static_cast<std::size_t>(in[i] - '0');
    }
    at = lineEnd + 1;
    if (in.size() - at < length) return false;
    value = in.substr(at, length);
    at += length;
    return true;
}

// "24 Dec 2026 at 23:15" in the machine's time zone.
std::string localTimeText(std::time_t when) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    if (::localtime_r(&when, &t) == nullptr) return "an unknown time";
    char text[48];
    std::snprintf(text, sizeof text, "%d %s %d at %02d:%02d", t.tm_mday, kMonths[t.tm_mon % 12],
                  t.tm_year + 1900, t.tm_hour, t.tm_min);
    return text;
}

// The whole file, when it is an ordinary one of a sensible size; "" or why not.
std::string readWhole(const fs::path& file, std::string& bytes, struct stat& info) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::string("it cannot be read: ") + std::strerror(errno);
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = std::string("it cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "it is not an ordinary file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > kLargestCopy) {
        problem = "it is " + std::to_string(info.st_size) + " bytes long, far more than a copy";
    } else {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = std::string("it cannot be read: ") + std::strerror(errno);
            if (n <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
            if (bytes.size() > kLargestCopy) break;
        }
    }
    ::close(fd);
    return problem;
}

}  // namespace

RecoveryFolder::RecoveryFolder(fs::path folder, const fs::path& workFolder, FileOps& ops)
    : folder_(std::move(folder)), workFolder_(folderKey(workFolder)), ops_(ops) {
    std::random_device random;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    ownId_ = std::to_string(::getpid()) + "-" + tag;
}

RecoveryFolder::~RecoveryFolder() {
    // The copy handed over last is written before the store goes: the program is ending with
    // its work unsaved.
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
    releaseOrphans();
    if (ownLock_ < 0) return;
    // A copy stays for the next start: the program ended with work not saved. A lock file with
    // no copy beside it says nothing.
    std::error_code ec;
    if (!fs::exists(copyOf(ownId_), ec)) ops_.remove(lockOf(ownId_));
    ::close(ownLock_);
}

fs::path RecoveryFolder::copyOf(const std::string& id) const {
    return folder_ / (id + kCopyEnd);
}

fs::path RecoveryFolder::lockOf(const std::string& id) const {
    return folder_ / (id + kLockEnd);
}

std::string RecoveryFolder::copyBytes(const std::string& workFolder, const RecoveryCopy& copy) {
    std::string out = kFirstLine;
    addField(out, "folder", workFolder);
    out += '\n';
    addField(out, "name", copy.fileName);
    out += '\n';
    addField(out, "painting", copy.painting);
    return out;
}

std::string RecoveryFolder::readCopyBytes(const std::string& bytes, std::string& workFolder,
                                          RecoveryCopy& copy) {
    const std::string first = kFirstLine;
    if (bytes.empty()) return "it is empty";
    if (bytes.compare(0, first.size(), first) != 0) return "it is not a recovery copy";
    std::size_t at = first.size();
    const bool whole = readField(bytes, at, "folder", workFolder) && at < bytes.size() &&
                       bytes[at++] == '\n' && readField(bytes, at, "name", copy.fileName) &&
                       at < bytes.size() && bytes[at++] == '\n' &&
                       readField(bytes, at, "painting", copy.painting) && at == bytes.size();
    return whole ? "" : "it is cut short or damaged";
}

std::string RecoveryFolder::keep(const RecoveryCopy& copy) {
    if (ownLock_ < 0) {
        std::error_code ec;
        if (fs::create_directories(folder_, ec)) fs::permissions(folder_, fs::perms::owner_all, ec);
        bool busy = false;
        int error = 0;
        ownLock_ = takeLock(lockOf(ownId_), busy, error);
        if (ownLock_ < 0) return cannotWrite(lockOf(ownId_).string(), error);
    }
    std::string bytes = copyBytes(workFolder_, copy);
    std::string problem;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = std::move(bytes);
        problem = lastProblem_;
    }
    if (!writer_.joinable()) writer_ = std::thread([this] { write(); });
    changed_.notify_all();
    return problem;
}

void RecoveryFolder::write() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || ending_; });
        if (!waiting_) return;
        const std::string bytes = std::move(*waiting_);
        waiting_.reset();
        const fs::path file = copyOf(ownId_);
        writing_ = true;
        lock.unlock();
        const int error = replaceFile(file, bytes, ops_);
        lock.lock();
        writing_ = false;
        lastProblem_ = error == 0 ? "" : cannotWrite(file.string(), error);
        changed_.notify_all();
    }
}

void RecoveryFolder::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void RecoveryFolder::discard() {
    {
        // A copy not written yet is not written at all, and one being written is let finish,
        // so that it is removed too.
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_.reset();
        changed_.wait(lock, [this] { return !writing_; });
        lastProblem_.clear();
    }
    if (ownLock_ < 0) return;
    forget(ownId_, ownLock_);
    ownLock_ = -1;
}

void RecoveryFolder::forget(const std::string& id, int fd) {
    ops_.remove(copyOf(id));
    removeTemporaries(id);
    // The lock file goes while it is still held, so no other program finds it free meanwhile.
    ops_.remove(lockOf(id));
    ::close(fd);
}

void RecoveryFolder::removeTemporaries(const std::string& id) {
    // The safe writer's temporary files are named ".ID.QDR.TAG.tmp".
    const std::string start = "." + id + kCopyEnd + ".";
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, start.size(), start) == 0 && endsWith(name, ".tmp"))
            ops_.remove(entry.path());
    }
}

std::vector<OrphanedCopy> RecoveryFolder::orphans() {
    std::vector<std::pair<struct timespec, OrphanedCopy>> found;
    std::vector<std::string> locksAlone;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.') continue;
        std::string id;
        if (endsWith(name, kCopyEnd)) {
            id = name.substr(0, name.size() - std::strlen(kCopyEnd));
        } else if (endsWith(name, kLockEnd)) {
            // A lock left without a copy by a program that was stopped.
            id = name.substr(0, name.size() - std::strlen(kLockEnd));
            std::error_code missing;
            if (!fs::exists(copyOf(id), missing)) locksAlone.push_back(id);
            continue;
        } else {
            continue;
        }
        if (id == ownId_ || held_.count(id) != 0) continue;
        bool busy = false;
        int error = 0;
        const int fd = takeLock(lockOf(id), busy, error);
        if (fd < 0) continue;  // its program runs, or the lock cannot be had: not offered
        std::error_code gone;
        if (!fs::exists(fs::symlink_status(copyOf(id), gone))) {
            ::close(fd);  // taken away meanwhile by the program that held it
            continue;
        }
        OrphanedCopy orphan;
        orphan.id = copyOf(id).string();
        std::string bytes;
        struct stat info {};
        orphan.problem = readWhole(copyOf(id), bytes, info);
        std::string folder;
        if (orphan.problem.empty()) orphan.problem = readCopyBytes(bytes, folder, orphan.copy);
        if (orphan.problem.empty() && folder != workFolder_) {
            ::close(fd);  // another folder's work: offered there
            continue;
        }
        orphan.changed = localTimeText(info.st_mtim.tv_sec);
        removeTemporaries(id);
        held_[orphan.id] = fd;
        found.emplace_back(info.st_mtim, std::move(orphan));
    }
    for (const std::string& id : locksAlone) {
        bool busy = false;
        int error = 0;
        const int fd = takeLock(lockOf(id), busy, error);
        if (fd < 0) continue;
        std::error_code missing;
        if (!fs::exists(copyOf(id), missing)) {
            removeTemporaries(id);
            ops_.remove(lockOf(id));
        }
        ::close(fd);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec > b.first.tv_sec;
        return a.first.tv_nsec > b.first.tv_nsec;
    });
    std::vector<OrphanedCopy> newestFirst;
    for (auto& [when, orphan] : found) newestFirst.push_back(std::move(orphan));
    return newestFirst;
}

void RecoveryFolder::adopt(const OrphanedCopy& orphan) {
    const auto held = held_.find(orphan.id);
    if (held == held_.end()) return;
    discard();
    std::lock_guard<std::mutex> lock(mutex_);
    ownId_ = fs::path(orphan.id).stem().string();
    ownLock_ = held->second;
    held_.erase(held);
}

void RecoveryFolder::remove(const OrphanedCopy& orphan) {
    const auto held = held_.find(orphan.id);
    if (held == held_.end()) return;
    forget(fs::path(orphan.id).stem().string(), held->second);
    held_.erase(held);
}

std::string RecoveryFolder::setAside(const OrphanedCopy& orphan) {
    const auto held = held_.find(orphan.id);
    if (held == held_.end()) return orphan.id;
    const std::string id = fs::path(orphan.id).stem().string();
    fs::path aside = folder_ / (id + kSetAsideEnd);
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 100; ++n)
        aside = folder_ / (id + kSetAsideEnd + std::to_string(n));
    if (ops_.rename(copyOf(id), aside) != 0) aside = copyOf(id);
    removeTemporaries(id);
    ops_.remove(lockOf(id));
    ::close(held->second);
    held_.erase(held);
    return aside.string();
}

void RecoveryFolder::releaseOrphans() {
    for (const auto& [id, fd] : held_) ::close(fd);
    held_.clear();
}

fs::path defaultRecoveryFolder(const fs::path& home, const char* xdgStateHome) {
    const fs::path state = xdgStateHome != nullptr && xdgStateHome[0] == '/'
                               ? fs::path(xdgStateHome)
                               : home / ".local" / "state";
    return state / "quilla-dotwork";
}

}  // namespace qd
