// Saves that fail part way, started the ways a user starts them: every step of the write (making
// the temporary file, each piece written, the flush, the close, the rename, the flush of the
// folder) fails in turn, as a full disk, a broken device or a read-only file system makes it
// fail. Each time the old painting stays byte for byte, nothing else is left in the folder, the
// user is told why and the painting stays marked unsaved. And one real save into a small tmpfs
// that fills up.
#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "modes/paint_mode.h"
#include "modes/select_area_mode.h"
#include "program/message_box.h"
#include "tests/file_dialog_test_support.h"
#include "tests/support/failing_file_ops.h"

namespace qd::test {
namespace {

// One way to start a save of the painting OLD.QD1.
struct SavePath {
    const char* name;
    const char* keys;      // the keys that start it, up to the failure's notice
    const char* fileName;  // the painting's name before
    bool paintMode;        // from Paint Mode with the canvas open, else from Select Area Mode
};

const SavePath kSavePaths[] = {
    {"SelectAreaSave", "<chr 181>", "OLD", false},
    {"SelectAreaSaveAs", "<chr 184> \"OLD\" <Enter>", "", false},
    {"SelectAreaSaveBeforeLoad", "<chr 182> \"y\"", "OLD", false},
    {"SelectAreaSaveOnTheWayOut", "<Ctrl+Q> \"y\" \"y\"", "OLD", false},
    {"PaintSave", "<chr 181>", "OLD", true},
    {"PaintSaveAs", "<chr 184> \"OLD\" <Enter>", "OLD", true},
    {"PaintSaveBeforeNew", "<chr 183> \"y\"", "OLD", true},
    {"PaintSaveOnTheWayOut", "<Ctrl+Q> \"y\" \"y\" \"OLD\" <Enter>", "", true},
};

struct FaultError {
    const char* name;
    int error;
};

void PrintTo(const SavePath& path, std::ostream* os) {
    *os << path.name;
}
void PrintTo(const FaultError& error, std::ostream* os) {
    *os << error.name;
}

const FaultError kErrors[] = {{"DiskFull", ENOSPC}, {"DeviceError", EIO}, {"ReadOnly", EROFS}};

// The steps of a write that can fail it (naming the temporary file is one where the file system
// makes it without a name). A refused second name for the old file does not fail a save (the
// file system may have no hard links), and removing is the clean-up after a failure.
constexpr FileStep kFailingSteps[] = {FileStep::Create,    FileStep::Write, FileStep::Sync,
                                      FileStep::Name,      FileStep::Close, FileStep::Rename,
                                      FileStep::SyncFolder};

// A piece of at most 16,384 bytes a write, so that a painting takes several writes.
constexpr std::size_t kChunk = 16384;

class SaveFaults : public FileDialogTest,
                   public ::testing::WithParamInterface<std::tuple<SavePath, FaultError>> {
protected:
    const SavePath& path() const { return std::get<0>(GetParam()); }

    // Runs the save's keys and then the extra keys on a fresh program whose folder holds the old
    // OLD.QD1, through the file layer; returns whether the mode returned before the script ran
    // out.
    bool save(const std::string& extra, FileOps& ops) {
        begin(std::string(path().keys) + " " + extra);
        p().state.fileName = path().fileName;
        p().state.workChanged = true;
        writeBytes(file("OLD.QD1"), oldPainting_);
        p().useFileOps(ops);
        if (!path().paintMode) return runs(selectAreaMode);
        EXPECT_TRUE(openCanvas(100, 20));
        canvasOpen_ = snapshot(p());
        return runs(paintMode);
    }

    // The steps a whole save takes, each call of each step that can fail it.
    std::vector<std::pair<FileStep, int>> failurePoints() {
        FailingFileOps count(FileStep::Create, 0, 0, kChunk);
        save("", count);
        EXPECT_FALSE(count.failed());
        EXPECT_EQ(count.calls(FileStep::Create), 1);
        EXPECT_GE(count.calls(FileStep::Write), 4);  // 64,011 bytes in pieces of 16,384
        std::vector<std::pair<FileStep, int>> points;
        for (const FileStep step : kFailingSteps)
            for (int n = 1; n <= count.calls(step); ++n) points.emplace_back(step, n);
        return points;
    }

    // What the user sees after the notice has gone: the mode as it was, over the painting.
    void expectThePaintingBack() {
        if (path().paintMode) {
            EXPECT_EQ(p().state.topMode, TopMode::Paint);
            EXPECT_TRUE(snapshot(p()) == canvasOpen_) << differences(snapshot(p()), canvasOpen_);
        } else {
            EXPECT_EQ(p().state.topMode, TopMode::SelectArea);
            hideMagicBox(p());
            EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
        }
    }

    const std::string oldPainting_ = paintingBytes([](int x, int y) { return (x / 8 + y) % 16; });
    Pixels canvasOpen_;
};

TEST_P(SaveFaults, EveryFailingStepKeepsTheOldPaintingAndTellsTheUser) {
    const int error = std::get<1>(GetParam()).error;
    const std::string reason = "Cannot write OLD.QD1: " + std::string(std::strerror(error)) + ".";
    for (const auto& [step, n] : failurePoints()) {
        SCOPED_TRACE(std::string(fileStepName(step)) + " call " + std::to_string(n));
        {
            // The script runs out while the notice waits for its key.
            FailingFileOps ops(step, n, error, kChunk);
            EXPECT_FALSE(save("", ops));
            ASSERT_TRUE(ops.failed());
            EXPECT_TRUE(rowShows(5, 6, boxLine(BoxLine::Top))) << row(5);
            EXPECT_TRUE(rowShows(7, 6, cp437("║  " + reason))) << row(7);
            EXPECT_TRUE(rowContains(8, "The painting is not saved.")) << row(8);
            EXPECT_TRUE(fileBytes(file("OLD.QD1")) == oldPainting_);
            EXPECT_EQ(support::folderNames(dir_), std::set<std::string>{"OLD.QD1"});
            EXPECT_TRUE(p().state.workChanged);
        }
        {
            // A key takes the notice away; the program goes on with the painting unsaved.
            FailingFileOps ops(step, n, error, kChunk);
            EXPECT_FALSE(save("<Space>", ops));
            ASSERT_TRUE(ops.failed());
            EXPECT_TRUE(platform_->scriptUsedUp());
            EXPECT_EQ(p().screen.mode(), Screen::Mode::Graphics);  // no exit note
            const ModeState& s = p().state;
            EXPECT_TRUE(s.workChanged);
            EXPECT_TRUE(s.saveFailed);
            EXPECT_FALSE(s.exitInProgress);
            EXPECT_FALSE(s.screenSaveHeld);
            EXPECT_TRUE(fileBytes(file("OLD.QD1")) == oldPainting_);
            EXPECT_EQ(support::folderNames(dir_), std::set<std::string>{"OLD.QD1"});
            expectThePaintingBack();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PathsAndErrors, SaveFaults,
    ::testing::Combine(::testing::ValuesIn(kSavePaths), ::testing::ValuesIn(kErrors)),
    [](const ::testing::TestParamInfo<std::tuple<SavePath, FaultError>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A tmpfs of its own, mounted in a mount namespace of this test's own so that nobody else sees it;
// unmounted again at the end.
class PrivateTmpfs {
public:
    // Empty when mounted, else why it cannot be.
    std::string mount(const std::filesystem::path& on, const std::string& options) {
        if (::geteuid() == 0) {
            if (::unshare(CLONE_NEWNS) != 0) return why("unshare of the mount namespace");
        } else {
            // As an unprivileged user: a user namespace of our own, in which we are root.
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return why("unshare as a user");
            if (!writeFile("/proc/self/setgroups", "deny") ||
                !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                return "the user namespace cannot map this user";
        }
        // Mounts made from here on stay in this namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return why("making the mounts private");
        if (::mount("qd-test", on.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return why("mount -t tmpfs");
        mountedOn_ = on;
        return "";
    }
    ~PrivateTmpfs() {
        if (!mountedOn_.empty()) ::umount2(mountedOn_.c_str(), MNT_DETACH);
    }

private:
    static std::string why(const std::string& step) {
        return "this test may not mount a tmpfs here (" + step + ": " + std::strerror(errno) + ")";
    }
    static bool writeFile(const char* name, const std::string& text) {
        std::ofstream out(name);
        out << text;
        out.flush();
        return static_cast<bool>(out);
    }
    std::filesystem::path mountedOn_;
};

TEST_F(FileDialogTest, ARealSaveIntoAFullTmpfsKeepsTheOldPaintingUntilThereIsRoom) {
    TempFolder mountPoint{"tmpfs"};
    PrivateTmpfs tmpfs;
    // 40 pages of 4,096 bytes: a painting takes 16, so the old one and a new copy fit, but not
    // with the filler beside them.
    if (const std::string problem = tmpfs.mount(mountPoint.path(), "size=160k,mode=0700");
        !problem.empty())
        GTEST_SKIP() << problem;
    const std::filesystem::path folder = mountPoint.path();
    const std::string oldPainting = paintingBytes([](int x, int y) { return (x + y / 4) % 16; });
    writeBytes(folder / "OLD.QD1", oldPainting);
    writeBytes(folder / "FILLER", std::string(40 * 1024, 'f'));
    ASSERT_EQ(fileBytes(folder / "OLD.QD1"), oldPainting) << "the tmpfs took less than it should";

    const auto saveOld = [&](const std::string& script) {
        begin(script);
        p().directory = folder;
        p().state.fileName = "OLD";
        p().state.workChanged = true;
        return runs(selectAreaMode);
    };
    EXPECT_FALSE(saveOld("<chr 181>"));
    EXPECT_TRUE(
        rowShows(7, 6, cp437("║  Cannot write OLD.QD1: " + std::string(std::strerror(ENOSPC)))))
        << row(7);
    EXPECT_TRUE(fileBytes(folder / "OLD.QD1") == oldPainting);
    EXPECT_EQ(support::folderNames(folder), (std::set<std::string>{"FILLER", "OLD.QD1"}));
    EXPECT_TRUE(p().state.workChanged);

    // With the filler gone there is room, and the same save goes through.
    std::filesystem::remove(folder / "FILLER");
    EXPECT_FALSE(saveOld("<chr 181>"));
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_TRUE(pictureOfFile(folder / "OLD.QD1") == painting_);
    EXPECT_EQ(support::folderNames(folder), std::set<std::string>{"OLD.QD1"});
}

// A save onto a name that the user may not, or must not, write through is refused as a failed
// write: the painting stays unsaved, and what has the name, or what a link points to, stays as
// it was.
TEST_F(FileDialogTest, ASaveOntoANameItMustNotReplaceIsRefused) {
    namespace fs = std::filesystem;
    const std::string oldPainting = paintingBytes([](int x, int y) { return (x + y) % 16; });
    const struct {
        const char* name;
        bool needsRoot;
        std::function<void(const fs::path& folder)> plant;  // OLD.QD1 and what it leads to
        std::string reason;
    } cases[] = {
        {"a painting nobody may write", false,
         [&](const fs::path& folder) {
             writeBytes(folder / "OLD.QD1", oldPainting);
             fs::permissions(folder / "OLD.QD1", static_cast<fs::perms>(0444));
         },
         std::strerror(EACCES)},
        {"a pipe", false,
         [](const fs::path& folder) { ::mkfifo((folder / "OLD.QD1").c_str(), 0644); },
         "it is not an ordinary file"},
        {"a link to nothing", false,
         [](const fs::path& folder) { fs::create_symlink("ELSEWHERE.QD1", folder / "OLD.QD1"); },
         "it links to a file that is not there"},
        {"another user's link in a shared folder", true,
         [&](const fs::path& folder) {
             writeBytes(folder / "VICTIM", oldPainting);
             ::chmod(folder.c_str(), 01777);
             fs::create_symlink(folder / "VICTIM", folder / "OLD.QD1");
             ::lchown((folder / "OLD.QD1").c_str(), 4321, 4321);
         },
         "another user's link in a shared folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;
        begin("<chr 181>");
        c.plant(dir_);
        const std::set<std::string> planted = support::folderNames(dir_);
        p().state.fileName = "OLD";
        p().state.workChanged = true;
        EXPECT_FALSE(runs(selectAreaMode));
        EXPECT_TRUE(rowShows(7, 6, cp437("║  Cannot write OLD.QD1: " + c.reason + "."))) << row(7);
        EXPECT_TRUE(rowContains(8, "The painting is not saved.")) << row(8);
        EXPECT_TRUE(p().state.workChanged);
        EXPECT_EQ(support::folderNames(dir_), planted);
        if (fs::is_regular_file(fs::symlink_status(dir_ / "OLD.QD1"))) {
            EXPECT_TRUE(fileBytes(dir_ / "OLD.QD1") == oldPainting);
        }
        if (fs::exists(dir_ / "VICTIM")) {
            EXPECT_TRUE(fileBytes(dir_ / "VICTIM") == oldPainting);
        }
        EXPECT_FALSE(fs::exists(dir_ / "ELSEWHERE.QD1"));
    }
}

}  // namespace
}  // namespace qd::test
