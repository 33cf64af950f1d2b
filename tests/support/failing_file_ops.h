// A file layer for tests: the real calls, except that one chosen step fails with a chosen errno,
// as a full disk (ENOSPC), a broken device (EIO) or a read-only file system (EROFS) would.
#pragma once

#include <array>
#include <cstddef>

#include "platform/file_ops.h"

namespace qd {

// Create makes the temporary file, named or unnamed; Name names an unnamed one; Open opens a pipe
// or a device to write into.
enum class FileStep { Create, Write, Sync, Close, Link, Rename, SyncFolder, Remove, Name, Open };
constexpr std::size_t kFileStepCount = 10;

const char* fileStepName(FileStep step);

class FailingFileOps final : public FileOps {
public:
    // The nth call (from 1) of step fails with error; n = 0 fails nothing, which counts the calls
    // a write makes. A failing step does nothing, except that a failing close still closes.
    // writeChunk > 0 hands the real write at most that many bytes a call, so a file is written in
    // several steps that can each be made to fail.
    FailingFileOps(FileStep step, int n, int error, std::size_t writeChunk = 0,
                   FileOps& real = systemFileOps());

    // Calls of the step so far, the failing one included.
    int calls(FileStep step) const { return calls_[static_cast<std::size_t>(step)]; }
    bool failed() const { return failed_; }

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

private:
    // Counts the call; true when this one is to fail.
    bool failsNow(FileStep step);

    FileStep step_;
    int n_;
    int error_;
    std::size_t writeChunk_;
    FileOps& real_;
    std::array<int, kFileStepCount> calls_{};
    bool failed_ = false;
};

}  // namespace qd
