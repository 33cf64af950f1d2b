// The recovery copies of a desktop: one copy per program, held by its lock while it runs, offered
// only to a later program of the same folder, and copies that cannot be read set aside.
#include "platform/recovery_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "temp_folder.h"
#include "tests/support/test_files.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using support::fileBytes;
using support::folderNames;

// Two painting folders share one state folder here, so a test can have programs that look for
// copies in the same place but belong to different paintings. Each test declares it before its
// stores, so the folders outlive them.
struct Folders {
    TempFolder state{"recovery_state"};
    TempFolder paintings{"recovery_paintings"};
    TempFolder otherPaintings{"recovery_other"};
};

// The damaged-copy test searches the bytes for "painting 64011", so this length and that text must
// change together.
const RecoveryCopy kCopy{"CAT", std::string(64011, '\x5A')};

TEST(RecoveryFolder, ACopyIsReadBackAsItWasWritten) {
    std::string folder;
    RecoveryCopy back;
    // The line break in the folder name shows that names are not read up to the end of a line; a
    // reader that did so would get only "/some".
    const std::string bytes = RecoveryFolder::copyBytes("/some\nfolder", kCopy);
    // An empty string means success here, as it does for keep; any other text is the problem to
    // show.
    EXPECT_EQ(RecoveryFolder::readCopyBytes(bytes, folder, back), "");
    EXPECT_EQ(folder, "/some\nfolder");
    EXPECT_EQ(back.fileName, "CAT");
    EXPECT_EQ(back.painting, kCopy.painting);
}

TEST(RecoveryFolder, ACopyCutShortOrDamagedAnywhereIsNoCopy) {
    const std::string bytes = RecoveryFolder::copyBytes("/f", kCopy);
    struct Case {
        std::string bytes;
        const char* problem;
    };
    std::string longer = bytes + "x";
    std::string badLength = bytes;
    // Both texts are 14 characters, so the total size stays right and only the length field is
    // bad: 64011 becomes 6401x, which is not a number.
    badLength.replace(badLength.find("painting 64011"), 14, "painting 6401x");
    // The first two cases fail before the copy's opening line is recognised and have messages of
    // their own; the others open correctly and share one message, whether bytes are missing, added
    // or changed.
    const Case cases[] = {
        {"", "it is empty"},
        {"QD recovery\n", "it is not a recovery copy"},
        {bytes.substr(0, bytes.size() - 1), "it is cut short or damaged"},
        {bytes.substr(0, 40), "it is cut short or damaged"},
        {longer, "it is cut short or damaged"},
        {badLength, "it is cut short or damaged"},
    };
    for (const Case& c : cases) {
        std::string folder;
        RecoveryCopy back;
        EXPECT_EQ(RecoveryFolder::readCopyBytes(c.bytes, folder, back), c.problem)
            << c.bytes.size() << " bytes";
    }
}

TEST(RecoveryFolder, ARunningProgramsCopyIsNeverOfferedAndAnEndedOnesOnlyInItsFolder) {
    Folders f;
    // Held by pointer so that the test can end this program midway while the others go on.
    auto first = std::make_unique<RecoveryFolder>(f.state.path(), f.paintings.path());
    ASSERT_EQ(first->keep(kCopy), "");
    // keep only hands the copy over; flush waits for the write, so the file can be looked for
    // afterwards.
    first->flush();
    const fs::path copy = first->copyFile();
    EXPECT_TRUE(fs::exists(copy));

    // Side by side, in the same folder and in another: the copy is the first program's.
    RecoveryFolder sameFolder(f.state.path(), f.paintings.path());
    RecoveryFolder otherFolder(f.state.path(), f.otherPaintings.path());
    EXPECT_TRUE(sameFolder.orphans().empty());
    EXPECT_TRUE(otherFolder.orphans().empty());

    // The first program ends with its work unsaved: its copy stays and is offered once.
    first.reset();
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(otherFolder.orphans().empty());
    // Asking for the orphans also takes hold of them, which is why the third program below finds
    // none.
    const auto offered = sameFolder.orphans();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].id, copy.string());
    EXPECT_EQ(offered[0].copy.fileName, "CAT");
    EXPECT_EQ(offered[0].copy.painting, kCopy.painting);
    EXPECT_EQ(offered[0].problem, "");
    EXPECT_NE(offered[0].changed.find(" at "), std::string::npos);
    // Held while this program decides: no third program offers it meanwhile.
    RecoveryFolder third(f.state.path(), f.paintings.path());
    EXPECT_TRUE(third.orphans().empty());

    // Taken back, it is this program's copy: written over, and still not offered to others.
    sameFolder.adopt(offered[0]);
    ASSERT_EQ(sameFolder.keep(RecoveryCopy{"DOG", kCopy.painting}), "");
    sameFolder.flush();
    // Adopting makes keep write to the old file instead of starting a second one, which would be
    // left behind as another orphan.
    EXPECT_EQ(sameFolder.copyFile(), copy);
    std::string folder;
    RecoveryCopy back;
    EXPECT_EQ(RecoveryFolder::readCopyBytes(fileBytes(copy), folder, back), "");
    EXPECT_EQ(back.fileName, "DOG");
    EXPECT_TRUE(third.orphans().empty());
    // Discarding takes the lock file away with the copy: the state folder ends up with no names in
    // it at all.
    sameFolder.discard();
    EXPECT_TRUE(folderNames(f.state.path()).empty());
}

TEST(RecoveryFolder, ACopyWhoseLockAnotherProgramHoldsIsNotOffered) {
    Folders f;
    fs::path copy;
    {
        // The inner block ends this program without a flush, so the copy counted at the end must
        // have been written by the time the store is gone.
        RecoveryFolder ended(f.state.path(), f.paintings.path());
        ASSERT_EQ(ended.keep(kCopy), "");
        copy = ended.copyFile();
    }
    fs::path lock = copy;
    lock.replace_extension(".lock");
    // Opened without O_CREAT, so this also checks that the lock file outlives its program.
    const int fd = ::open(lock.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file, not to the process, so this descriptor shuts out the store
    // below as another program would, although both are in one process.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    RecoveryFolder later(f.state.path(), f.paintings.path());
    EXPECT_TRUE(later.orphans().empty());
    ::close(fd);
    // Closing the descriptor drops the lock, and the same store, which found nothing before, now
    // finds the copy.
    EXPECT_EQ(later.orphans().size(), 1u);
}

TEST(RecoveryFolder, NewestFirstAndADeclinedCopyIsGone) {
    Folders f;
    fs::path older, newer;
    for (fs::path* copy : {&older, &newer}) {
        // Each round's store ends before the next begins, and the second never asks for orphans,
        // so it gets a file of its own instead of taking over the first.
        RecoveryFolder ended(f.state.path(), f.paintings.path());
        ASSERT_EQ(ended.keep(RecoveryCopy{copy == &older ? "OLD" : "NEW", kCopy.painting}), "");
        *copy = ended.copyFile();
    }
    // Two copies written moments apart may have nearly equal times; an hour between them makes the
    // order certain.
    fs::last_write_time(older, fs::last_write_time(newer) - std::chrono::hours(1));
    RecoveryFolder later(f.state.path(), f.paintings.path());
    const auto offered = later.orphans();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].copy.fileName, "NEW");
    EXPECT_EQ(offered[1].copy.fileName, "OLD");
    later.remove(offered[0]);
    // The older copy was neither adopted nor removed; letting go of it leaves it on the disk to be
    // offered again.
    later.releaseOrphans();
    EXPECT_FALSE(fs::exists(newer));
    EXPECT_TRUE(fs::exists(older));
    EXPECT_EQ(later.orphans().size(), 1u);
}

TEST(RecoveryFolder, AnUnreadableCopyIsSetAsideAndNeverOfferedAgain) {
    Folders f;
    const fs::path broken = f.state.path() / "77-0badc0de.QDR";
    // The opening line is right but the folder name of 3 bytes is missing, so the copy counts as
    // cut short, not as a foreign file. The temporary stream closes at the end of the statement,
    // before the store looks.
    std::ofstream(broken) << "Quilla-Dotwork recovery copy\nfolder 3\n";
    RecoveryFolder later(f.state.path(), f.paintings.path());
    const auto offered = later.orphans();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].problem, "it is cut short or damaged");
    const std::string aside = later.setAside(offered[0]);
    EXPECT_FALSE(fs::exists(broken));
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_EQ(fs::path(aside).parent_path(), f.state.path());
    EXPECT_TRUE(later.orphans().empty());
}

TEST(RecoveryFolder, TheLastCopyHandedOverIsTheOneWrittenAndAFailedWriteIsReported) {
    Folders f;
    {
        RecoveryFolder store(f.state.path(), f.paintings.path());
        // Eight copies are handed over without waiting in between; earlier ones may be passed
        // over, but the last must be what the file holds.
        for (char c = 'A'; c <= 'H'; ++c)
            store.keep(RecoveryCopy{std::string(1, c), kCopy.painting});
        store.flush();
        std::string folder;
        RecoveryCopy back;
        ASSERT_EQ(RecoveryFolder::readCopyBytes(fileBytes(store.copyFile()), folder, back), "");
        EXPECT_EQ(back.fileName, "H");
    }
    // A folder where the copy cannot be written: the next hand-over says why.
    const fs::path blocked = f.state.path() / "blocked";
    RecoveryFolder store(blocked, f.paintings.path());
    ASSERT_EQ(store.keep(kCopy), "");
    store.flush();
    fs::remove(store.copyFile());
    fs::create_directory(store.copyFile());  // a folder where the copy should go
    // The result is not looked at because this write fails only after keep has returned; the call
    // after the flush brings the error.
    store.keep(kCopy);
    store.flush();
    EXPECT_NE(store.keep(kCopy).find("Cannot write"), std::string::npos);
    // The last hand-over must be done with before the obstacle goes, or its write could still be
    // under way during the clean-up.
    store.flush();
    fs::remove(store.copyFile());
    store.discard();
}

TEST(RecoveryFolder, TheCopiesGoToTheUsersStateFolder) {
    // The home folder and the state setting are passed in, so the result does not depend on the
    // environment the test runs in.
    EXPECT_EQ(defaultRecoveryFolder("/home/ann", "/var/ann/state"),
              fs::path("/var/ann/state/quilla-dotwork"));
    EXPECT_EQ(defaultRecoveryFolder("/home/ann", nullptr),
              fs::path("/home/ann/.local/state/quilla-dotwork"));
    // A relative XDG_STATE_HOME is not to be used.
    EXPECT_EQ(defaultRecoveryFolder("/home/ann", "state"),
              fs::path("/home/ann/.local/state/quilla-dotwork"));
}

}  // namespace
}  // namespace qd
