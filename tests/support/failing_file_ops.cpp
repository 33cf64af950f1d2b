/*
 * Stands in front of another file layer, counts the calls of each step and turns one of them into
 * an error. The overrides consult failsNow, which does the counting and decides, and otherwise
 * hand the call on to real_. Most steps skip the real call when they fail; createUnnamed and close
 * make it first or regardless, because its result or its effect is needed.
 */
#include "tests/support/failing_file_ops.h"

#include <algorithm>
#include <cerrno>

namespace qd {

const char* fileStepName(FileStep step) {
    switch (step) {
        case FileStep::Create:
            return "create";
        case FileStep::Write:
            return "write";
        case FileStep::Sync:
            return "sync";
        case FileStep::Close:
            return "close";
        case FileStep::Link:
            return "link";
        case FileStep::Rename:
            return "rename";
        case FileStep::SyncFolder:
            return "sync folder";
        case FileStep::Remove:
            return "remove";
        case FileStep::Name:
            return "name";
        case FileStep::Open:
            return "open";
    }
    // Reached only by a value that is no enumerator. The switch has no default, so compilers can
    // warn when a new step is left out.
    return "?";
}

FailingFileOps::FailingFileOps(FileStep step, int n, int error, std::size_t writeChunk,
                               FileOps& real)
    : step_(step), n_(n), error_(error), writeChunk_(writeChunk), real_(real) {}

// Must run once per call, as it counts. With step Write and n = 2, the first write passes, the
// second fails and the third passes again, its count being 3. As counting starts at 1, n = 0 never
// matches.
bool FailingFileOps::failsNow(FileStep step) {
    const int call = ++calls_[static_cast<std::size_t>(step)];
    if (step != step_ || call != n_) return false;
    failed_ = true;
    return true;
}

int FailingFileOps::create(const std::filesystem::path& file, const std::optional<OldFile>& old,
                           int& fd) {
    if (failsNow(FileStep::Create)) {
        fd = -1;
        return error_;
    }
    return real_.create(file, old, fd);
}

int FailingFileOps::createUnnamed(const std::filesystem::path& folder,
                                  const std::optional<OldFile>& old, int& fd) {
    // A file system without unnamed files is not asked again under the step of the named one.
    fd = -1;
    // Asked before counting: where unnamed files are unsupported, the named create that follows is
    // then still the first Create call.
    const int result = real_.createUnnamed(folder, old, fd);
    if (result == EOPNOTSUPP) return result;
    if (failsNow(FileStep::Create)) {
        // The real call has opened a file that the caller will never hear of. Closing it through
        // real_ avoids a leak and leaves the Close count alone.
        if (fd >= 0) real_.close(fd);
        fd = -1;
        return error_;
    }
    return result;
}

int FailingFileOps::nameUnnamed(int fd, const std::filesystem::path& name) {
    return failsNow(FileStep::Name) ? error_ : real_.nameUnnamed(fd, name);
}

int FailingFileOps::openStream(const std::filesystem::path& file, int& fd) {
    if (failsNow(FileStep::Open)) {
        fd = -1;
        return error_;
    }
    return real_.openStream(file, fd);
}

int FailingFileOps::write(int fd, const char* data, std::size_t size, std::size_t& written) {
    written = 0;
    if (failsNow(FileStep::Write)) return error_;
    // With a chunk of 1000, a caller writing 2500 bytes and continuing after each part makes three
    // calls, of 1000, 1000 and 500 bytes.
    return real_.write(fd, data, writeChunk_ > 0 ? std::min(size, writeChunk_) : size, written);
}

int FailingFileOps::sync(int fd) {
    return failsNow(FileStep::Sync) ? error_ : real_.sync(fd);
}

int FailingFileOps::close(int fd) {
    const bool fails = failsNow(FileStep::Close);
    // Closed even when a failure is due, or the descriptor would leak; only the result is
    // replaced.
    const int result = real_.close(fd);
    return fails ? error_ : result;
}

int FailingFileOps::link(const std::filesystem::path& existing, const std::filesystem::path& name) {
    return failsNow(FileStep::Link) ? error_ : real_.link(existing, name);
}

int FailingFileOps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return failsNow(FileStep::Rename) ? error_ : real_.rename(from, to);
}

int FailingFileOps::syncFolder(const std::filesystem::path& folder) {
    return failsNow(FileStep::SyncFolder) ? error_ : real_.syncFolder(folder);
}

int FailingFileOps::remove(const std::filesystem::path& file) {
    return failsNow(FileStep::Remove) ? error_ : real_.remove(file);
}

}  // namespace qd
