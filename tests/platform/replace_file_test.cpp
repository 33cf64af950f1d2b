// Replacing a file whole or not at all: every step of the write made to fail in turn, links,
// permission bits and two writers at once.
#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "temp_folder.h"
#include "tests/support/failing_file_ops.h"
#include "tests/support/test_files.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using support::fileBytes;
using support::folderNames;

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

unsigned permissionBits(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// 64,011 bytes, like a painting, different for each seed.
std::string painting(char seed) {
    std::string bytes(64011, seed);
    for (std::size_t i = 0; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(i * seed);
    return bytes;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    TempFolder folder{"replace"};
    const fs::path& dir = folder.path();
};

// The steps a write of a painting over an older one takes, in 16 KB pieces.
constexpr std::size_t kChunk = 16384;

TEST_F(ReplaceFileTest, AWriteTakesEveryStepOnceAndWritesInPieces) {
    const fs::path file = dir / "PICTURE.QD1";
    writeAll(file, painting(1));
    FailingFileOps count(FileStep::Create, 0, 0, kChunk);
    ASSERT_EQ(replaceFile(file, painting(2), count), 0);
    EXPECT_EQ(fileBytes(file), painting(2));
    EXPECT_EQ(folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
    EXPECT_FALSE(count.failed());
    EXPECT_EQ(count.calls(FileStep::Create), 1);
    EXPECT_EQ(count.calls(FileStep::Write), 4);  // 64,011 bytes in pieces of 16,384
    EXPECT_EQ(count.calls(FileStep::Sync), 1);
    EXPECT_EQ(count.calls(FileStep::Close), 1);
    EXPECT_EQ(count.calls(FileStep::Link), 1);  // the old file's second name
    EXPECT_EQ(count.calls(FileStep::Rename), 1);
    EXPECT_EQ(count.calls(FileStep::SyncFolder), 1);
    EXPECT_EQ(count.calls(FileStep::Remove), 1);  // the second name again
}

// Each step that can fail, each call of it, with each of the three usual reasons: the old file is
// byte for byte what it was, no temporary file is left, and the reason is returned.
TEST_F(ReplaceFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNothing) {
    const FileStep steps[] = {FileStep::Create, FileStep::Write,  FileStep::Sync,
                              FileStep::Close,  FileStep::Rename, FileStep::SyncFolder};
    const int reasons[] = {ENOSPC, EIO, EROFS};
    for (const bool hadFile : {true, false}) {
        const fs::path file = dir / "PICTURE.QD1";
        FailingFileOps count(FileStep::Create, 0, 0, kChunk);
        if (hadFile) writeAll(file, painting(1));
        ASSERT_EQ(replaceFile(file, painting(3), count), 0);
        fs::remove(file);
        int tried = 0;
        for (const FileStep step : steps) {
            ASSERT_GT(count.calls(step), 0) << fileStepName(step);
            for (int n = 1; n <= count.calls(step); ++n) {
                for (const int reason : reasons) {
                    SCOPED_TRACE(std::string(fileStepName(step)) + " call " + std::to_string(n) +
                                 ": " + std::strerror(reason) +
                                 (hadFile ? ", over an old file" : ", a new file"));
                    if (hadFile) writeAll(file, painting(1));
                    FailingFileOps ops(step, n, reason, kChunk);
                    EXPECT_EQ(replaceFile(file, painting(2), ops), reason);
                    EXPECT_TRUE(ops.failed());
                    if (hadFile) {
                        EXPECT_EQ(fileBytes(file), painting(1));
                        EXPECT_EQ(folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
                    } else {
                        EXPECT_TRUE(folderNames(dir).empty());
                    }
                    fs::remove(file);
                    ++tried;
                }
            }
        }
        EXPECT_EQ(tried, 3 * (5 + 4));  // four writes
    }
}

// The old file's second name is only a safety net: without it the write still goes through.
TEST_F(ReplaceFileTest, AFileSystemWithoutHardLinksStillGetsTheFile) {
    const fs::path file = dir / "PICTURE.QD1";
    writeAll(file, painting(1));
    FailingFileOps ops(FileStep::Link, 1, EPERM);
    EXPECT_EQ(replaceFile(file, painting(2), ops), 0);
    EXPECT_EQ(fileBytes(file), painting(2));
    EXPECT_EQ(folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
}

// A name taken by another write, or a link planted there, is never written through: the next
// name is tried.
TEST_F(ReplaceFileTest, ATakenTemporaryNameIsPassedOver) {
    const fs::path file = dir / "PICTURE.QD1";
    FailingFileOps ops(FileStep::Create, 1, EEXIST);
    EXPECT_EQ(replaceFile(file, painting(2), ops), 0);
    EXPECT_EQ(ops.calls(FileStep::Create), 2);
    EXPECT_EQ(fileBytes(file), painting(2));
    EXPECT_EQ(folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
}

TEST_F(ReplaceFileTest, ANewFileIsNeverCreatedThroughALink) {
    const fs::path victim = dir / "victim";
    writeAll(victim, "precious");
    // A link to a file, and a link to nothing.
    for (const auto& [planted, target] :
         {std::pair{dir / "planted", victim}, std::pair{dir / "nowhere", dir / "absent"}}) {
        fs::create_symlink(target, planted);
        int fd = -1;
        EXPECT_EQ(systemFileOps().create(planted, std::nullopt, fd), EEXIST) << planted;
        EXPECT_EQ(fd, -1);
    }
    EXPECT_EQ(fileBytes(victim), "precious");
    EXPECT_FALSE(fs::exists(dir / "absent"));
}

TEST_F(ReplaceFileTest, ANewFileGetsTheUsualBitsAndAnOldOneKeepsItsOwn) {
    const mode_t before = ::umask(022);
    const fs::path fresh = dir / "FRESH.QD1";
    EXPECT_EQ(replaceFile(fresh, "new"), 0);
    EXPECT_EQ(permissionBits(fresh), 0644u);
    ::umask(077);
    const fs::path other = dir / "PRIVATE.QD1";
    EXPECT_EQ(replaceFile(other, "new"), 0);
    EXPECT_EQ(permissionBits(other), 0600u);
    // An existing file keeps its bits whatever the umask says.
    const fs::path shared = dir / "SHARED.QD1";
    writeAll(shared, "old");
    fs::permissions(shared, static_cast<fs::perms>(0664));
    EXPECT_EQ(replaceFile(shared, "new"), 0);
    EXPECT_EQ(permissionBits(shared), 0664u);
    EXPECT_EQ(fileBytes(shared), "new");
    ::umask(before);
}

// A painting that is a link (or a link to a link) stays one; the file it leads to is replaced.
TEST_F(ReplaceFileTest, ALinkedFileIsReplacedWhereItLeads) {
    fs::create_directory(dir / "art");
    writeAll(dir / "art" / "REAL.QD1", painting(1));
    fs::create_symlink("art/REAL.QD1", dir / "LINK.QD1");  // relative to its folder
    fs::create_symlink(dir / "LINK.QD1", dir / "ALIAS.QD1");
    for (const char* name : {"LINK.QD1", "ALIAS.QD1"}) {
        SCOPED_TRACE(name);
        const std::string bytes = painting(name[0]);
        ASSERT_EQ(replaceFile(dir / name, bytes), 0);
        EXPECT_TRUE(fs::is_symlink(dir / "LINK.QD1"));
        EXPECT_TRUE(fs::is_symlink(dir / "ALIAS.QD1"));
        EXPECT_EQ(fileBytes(dir / "art" / "REAL.QD1"), bytes);
        EXPECT_EQ(folderNames(dir / "art"), std::set<std::string>{"REAL.QD1"});
    }
    // A link to a file not there yet makes that file.
    fs::create_symlink("art/LATER.QD1", dir / "LATER.QD1");
    ASSERT_EQ(replaceFile(dir / "LATER.QD1", "later"), 0);
    EXPECT_EQ(fileBytes(dir / "art" / "LATER.QD1"), "later");
    EXPECT_TRUE(fs::is_symlink(dir / "LATER.QD1"));
}

TEST_F(ReplaceFileTest, ALoopOfLinksIsRefused) {
    fs::create_symlink("B.QD1", dir / "A.QD1");
    fs::create_symlink("A.QD1", dir / "B.QD1");
    EXPECT_EQ(replaceFile(dir / "A.QD1", "data"), ELOOP);
    EXPECT_EQ(folderNames(dir), (std::set<std::string>{"A.QD1", "B.QD1"}));
}

// Two writers of one name at once both succeed, and a reader only ever sees one whole file.
TEST_F(ReplaceFileTest, TwoWritersAtOnceNeverShowAShortFile) {
    const fs::path file = dir / "PICTURE.QD1";
    writeAll(file, painting(1));
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    auto writer = [&](char seed) {
        for (int i = 0; i < 40; ++i)
            if (replaceFile(file, painting(seed)) != 0) ++failures;
    };
    std::thread reader([&] {
        while (!stop) {
            const std::string seen = fileBytes(file);
            if (seen != painting(1) && seen != painting(2) && seen != painting(3)) ++failures;
        }
    });
    std::thread a(writer, 2), b(writer, 3);
    a.join();
    b.join();
    stop = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
}

TEST(CannotWrite, NamesTheFileAndTheReason) {
    EXPECT_EQ(cannotWrite("PICTURE.QD1", ENOSPC),
              std::string("Cannot write PICTURE.QD1: ") + std::strerror(ENOSPC) + ".");
}

}  // namespace
}  // namespace qd
