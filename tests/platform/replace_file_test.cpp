// Replacing a file whole or not at all: every step of the write made to fail in turn, links,
// permission bits and two writers at once.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
    EXPECT_EQ(count.calls(FileStep::Name), 1);  // the unnamed temporary file, once whole
    EXPECT_EQ(count.calls(FileStep::Close), 1);
    EXPECT_EQ(count.calls(FileStep::Link), 1);  // the old file's second name
    EXPECT_EQ(count.calls(FileStep::Rename), 1);
    EXPECT_EQ(count.calls(FileStep::SyncFolder), 1);
    EXPECT_EQ(count.calls(FileStep::Remove), 1);  // the second name again
}

// Each step that can fail, each call of it, with each of the three usual reasons: the old file is
// byte for byte what it was, no temporary file is left, and the reason is returned.
TEST_F(ReplaceFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNothing) {
    const FileStep steps[] = {FileStep::Create,    FileStep::Write, FileStep::Sync,
                              FileStep::Name,      FileStep::Close, FileStep::Rename,
                              FileStep::SyncFolder};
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
        EXPECT_EQ(tried, 3 * (6 + 4));  // four writes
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

// The system's file layer, on a file system with or without unnamed files, that looks at the
// folder whenever bytes are written.
class WatchedFileOps final : public FileOps {
public:
    WatchedFileOps(const fs::path& dir, bool unnamedFiles) : dir_(dir), unnamed_(unnamedFiles) {}
    int create(const fs::path& file, const std::optional<OldFile>& old, int& fd) override {
        return real_.create(file, old, fd);
    }
    int createUnnamed(const fs::path& folder, const std::optional<OldFile>& old, int& fd) override {
        return unnamed_ ? real_.createUnnamed(folder, old, fd) : EOPNOTSUPP;
    }
    int nameUnnamed(int fd, const fs::path& name) override { return real_.nameUnnamed(fd, name); }
    int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        seen.push_back(folderNames(dir_));
        return real_.write(fd, data, std::min<std::size_t>(size, kChunk), written);
    }
    int sync(int fd) override { return real_.sync(fd); }
    int close(int fd) override { return real_.close(fd); }
    int link(const fs::path& existing, const fs::path& name) override {
        return real_.link(existing, name);
    }
    int rename(const fs::path& from, const fs::path& to) override { return real_.rename(from, to); }
    int syncFolder(const fs::path& folder) override { return real_.syncFolder(folder); }
    int remove(const fs::path& file) override { return real_.remove(file); }
    int openStream(const fs::path& file, int& fd) override { return real_.openStream(file, fd); }
    std::vector<std::set<std::string>> seen;

private:
    fs::path dir_;
    bool unnamed_;
    FileOps& real_ = systemFileOps();
};

// A name taken by another write, or a link planted there, is never written through: the next
// name is tried, when the unnamed file is given its name and when the file is made under it.
TEST_F(ReplaceFileTest, ATakenTemporaryNameIsPassedOver) {
    const fs::path file = dir / "PICTURE.QD1";
    FailingFileOps ops(FileStep::Name, 1, EEXIST);
    EXPECT_EQ(replaceFile(file, painting(2), ops), 0);
    EXPECT_EQ(ops.calls(FileStep::Name), 2);
    EXPECT_EQ(fileBytes(file), painting(2));
    WatchedFileOps named(dir, false);
    FailingFileOps namedOps(FileStep::Create, 1, EEXIST, 0, named);
    EXPECT_EQ(replaceFile(file, painting(3), namedOps), 0);
    EXPECT_EQ(namedOps.calls(FileStep::Create), 2);
    EXPECT_EQ(namedOps.calls(FileStep::Name), 0);
    EXPECT_EQ(fileBytes(file), painting(3));
    EXPECT_EQ(folderNames(dir), std::set<std::string>{"PICTURE.QD1"});
}

// While the bytes go in, the temporary file has no name, so a kill then leaves nothing behind;
// where the file system has no unnamed files, it has one.
TEST_F(ReplaceFileTest, WhileTheBytesGoInTheTemporaryFileHasNoName) {
    const fs::path file = dir / "PICTURE.QD1";
    writeAll(file, painting(1));
    WatchedFileOps unnamed(dir, true);
    ASSERT_EQ(replaceFile(file, painting(2), unnamed), 0);
    ASSERT_EQ(unnamed.seen.size(), 4u);
    for (const auto& names : unnamed.seen) EXPECT_EQ(names, std::set<std::string>{"PICTURE.QD1"});
    WatchedFileOps named(dir, false);
    ASSERT_EQ(replaceFile(file, painting(3), named), 0);
    ASSERT_EQ(named.seen.size(), 4u);
    EXPECT_EQ(named.seen[0].size(), 2u);
    EXPECT_EQ(fileBytes(file), painting(3));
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
    // A link to a file not there yet makes no file, there or anywhere.
    fs::create_symlink("art/LATER.QD1", dir / "LATER.QD1");
    EXPECT_EQ(replaceFile(dir / "LATER.QD1", "later"), kLinkToNothing);
    EXPECT_EQ(folderNames(dir / "art"), std::set<std::string>{"REAL.QD1"});
    EXPECT_TRUE(fs::is_symlink(dir / "LATER.QD1"));
    EXPECT_EQ(cannotWrite("LATER.QD1", kLinkToNothing),
              "Cannot write LATER.QD1: it links to a file that is not there.");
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

// Someone else's ids, for tests that give files away (only root may).
constexpr uid_t kOtherUser = 4321;
constexpr uid_t kFolderOwner = 1234;

// A link in a sticky folder that anyone may write to (like /tmp) is followed only when it is the
// user's or the folder's owner's, as the system's rule for such folders has it; elsewhere any
// link is followed. A refused link leaves the file it points to as it was.
TEST_F(ReplaceFileTest, ALinkInASharedFolderIsFollowedOnlyWhereTheSystemWouldFollowIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    const fs::path victim = dir / "victim";
    const struct {
        const char* name;
        unsigned folderBits;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"the user's link in a shared folder", 01777, 0, true},
        {"the folder owner's link in a shared folder", 01777, kFolderOwner, true},
        {"another user's link in a shared folder", 01777, kOtherUser, false},
        {"another user's link in a sticky folder only its owner writes", 01755, kOtherUser, true},
        {"another user's link in a folder anyone writes, not sticky", 0777, kOtherUser, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shared = dir / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), kFolderOwner, kFolderOwner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderBits), 0);
        writeAll(victim, "precious");
        const fs::path link = shared / "OLD.QD1";
        fs::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        EXPECT_EQ(replaceFile(link, "painting"), c.followed ? 0 : kLinkOfAnotherUser);
        EXPECT_EQ(fileBytes(victim), c.followed ? "painting" : "precious");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(folderNames(shared), std::set<std::string>{"OLD.QD1"});
        fs::remove_all(shared);
    }
    EXPECT_EQ(cannotWrite("OLD.QD1", kLinkOfAnotherUser),
              "Cannot write OLD.QD1: another user's link in a shared folder.");
}

// A file the user may not write is not replaced, though the folder would let the rename
// through. Root may write any file, so for root one that nobody may write is refused.
TEST_F(ReplaceFileTest, AFileTheUserMayNotWriteIsRefused) {
    const fs::path file = dir / "OLD.QD1";
    writeAll(file, painting(1));
    fs::permissions(file, static_cast<fs::perms>(0444));
    EXPECT_EQ(replaceFile(file, painting(2)), EACCES);
    EXPECT_EQ(fileBytes(file), painting(1));
    EXPECT_EQ(permissionBits(file), 0444u);
    EXPECT_EQ(folderNames(dir), std::set<std::string>{"OLD.QD1"});
    EXPECT_EQ(cannotWrite("OLD.QD1", EACCES), "Cannot write OLD.QD1: Permission denied.");
}

// Runs the work in a child process as another user; its result is the child's exit status.
int asOtherUser(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setegid(kOtherUser) != 0 || ::seteuid(kOtherUser) != 0) ::_exit(99);
        ::_exit(work());
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The painting keeps its owner and group: root replacing a user's painting gives it back to the
// user, and a user who may write someone else's painting but cannot give files away is refused
// rather than made its owner.
TEST_F(ReplaceFileTest, AReplacedFileKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other users need root";
    const fs::path file = dir / "OLD.QD1";
    writeAll(file, painting(1));
    ASSERT_EQ(::chown(file.c_str(), kFolderOwner, kFolderOwner), 0);
    fs::permissions(file, static_cast<fs::perms>(0640));
    ASSERT_EQ(replaceFile(file, painting(2)), 0);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kFolderOwner);
    EXPECT_EQ(info.st_gid, kFolderOwner);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    ::chmod(dir.c_str(), 0777);
    const fs::path rootFile = dir / "ROOT.QD1";
    for (const unsigned bits : {0644u, 0666u}) {
        SCOPED_TRACE(bits);
        writeAll(rootFile, painting(1));
        fs::permissions(rootFile, static_cast<fs::perms>(bits));
        const int error = asOtherUser([&] { return replaceFile(rootFile, painting(2)); });
        EXPECT_EQ(error, bits == 0644u ? EACCES : EPERM);
        EXPECT_EQ(fileBytes(rootFile), painting(1));
        ASSERT_EQ(::stat(rootFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
    }
    EXPECT_EQ(folderNames(dir), (std::set<std::string>{"OLD.QD1", "ROOT.QD1"}));
}

// A pipe, a device or a folder that has the name is never renamed over: a save refuses it, and
// an output (a screenshot, the sound) is written into a pipe or a character device as it is.
TEST_F(ReplaceFileTest, ANameThatIsNoFileIsNeverReplaced) {
    const fs::path fifo = dir / "OLD.QD1";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "NULL.QD1");
    fs::create_directory(dir / "FOLDER.QD1");
    EXPECT_EQ(replaceFile(fifo, painting(1)), kNotAFile);
    EXPECT_EQ(replaceFile(dir / "NULL.QD1", painting(1)), kNotAFile);
    EXPECT_EQ(replaceFile(dir / "FOLDER.QD1", painting(1)), EISDIR);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(folderNames(dir), (std::set<std::string>{"OLD.QD1", "NULL.QD1", "FOLDER.QD1"}));
    EXPECT_EQ(cannotWrite("OLD.QD1", kNotAFile),
              "Cannot write OLD.QD1: it is not an ordinary file.");

    // Into a pipe that someone reads, and into the device that is always full.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(writeOutput(fifo, painting(2)), 0);  // a painting fits in the pipe
    std::string read(painting(2).size() + 1, '\0');
    EXPECT_EQ(::read(reader, read.data(), read.size()), static_cast<ssize_t>(painting(2).size()));
    read.resize(painting(2).size());
    ::close(reader);
    EXPECT_EQ(read, painting(2));
    EXPECT_EQ(writeOutput("/dev/full", painting(2)), ENOSPC);
    EXPECT_EQ(writeOutput(dir / "NULL.QD1", painting(2)), 0);
    // A pipe nobody reads says so at once instead of waiting.
    EXPECT_EQ(writeOutput(fifo, painting(2)), ENXIO);
    if (::geteuid() == 0) {
        const fs::path disk = dir / "disk";
        ASSERT_EQ(::mknod(disk.c_str(), S_IFBLK | 0600, makedev(7, 200)), 0);
        EXPECT_EQ(writeOutput(disk, painting(2)), kNotAFile);
        EXPECT_TRUE(fs::is_block_file(disk));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// The process number of a process that has ended.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string startOfSelf() {
    std::ifstream in("/proc/self/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    return field;
}

// Leftovers of a write that a kill cut short go, once their writer has ended; those of a running
// writer and every file that only looks like one stay.
TEST_F(ReplaceFileTest, LeftoversOfEndedWritersAreTakenAway) {
    const std::string ended = std::to_string(endedProcess());
    const std::string self = std::to_string(::getpid());
    const std::string started = startOfSelf();
    const std::set<std::string> gone = {
        ".OLD.QD1." + ended + "-" + started + "-0badf00d.tmp",  // an ended writer's
        ".OLD.QD1." + self + "-1" + started + "-0badf00d.tmp",  // a writer of our number before us
        ".A.png." + ended + "-77-12345678.tmp",
    };
    const std::set<std::string> kept = {
        ".OLD.QD1." + self + "-" + started + "-0badf00d.tmp",  // this running writer's
        ".OLD.QD1.3f9a0c21.tmp",                               // no writer to be known by
        "OLD.QD1." + ended + "-77-0badf00d.tmp",               // no leading point
        ".OLD.QD1." + ended + "-77-0badf00d.tmp.keep",
        ".OLD.QD1." + ended + "-77-0badf00.tmp",  // seven digits
        ".OLD.QD1." + ended + "-x7-0badf00d.tmp",
        "." + ended + "-77-0badf00d.tmp",  // no name before the tag
        "OLD.QD1",
    };
    for (const auto& name : gone) writeAll(dir / name, "left");
    for (const auto& name : kept) writeAll(dir / name, "mine");
    // A link and a folder of such a name are not files of the writer's.
    fs::create_directory(dir / (".B.QD1." + ended + "-77-0badf00d.tmp"));
    fs::create_symlink("OLD.QD1", dir / (".C.QD1." + ended + "-77-0badf00d.tmp"));
    std::set<std::string> expected = kept;
    expected.insert(".B.QD1." + ended + "-77-0badf00d.tmp");
    expected.insert(".C.QD1." + ended + "-77-0badf00d.tmp");
    removeLeftovers(dir);
    EXPECT_EQ(folderNames(dir), expected);
}

TEST(CannotWrite, NamesTheFileAndTheReason) {
    EXPECT_EQ(cannotWrite("PICTURE.QD1", ENOSPC),
              std::string("Cannot write PICTURE.QD1: ") + std::strerror(ENOSPC) + ".");
}

}  // namespace
}  // namespace qd
