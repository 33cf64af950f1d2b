// Save and Save As from both modes: the painting file holds the bare painting, the saving notice
// is up while the file is written, and a file that cannot be written is never taken for a save.
#include "files/save_painting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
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

// Base for saves started from inside a mode. A mode goes on waiting for keys after the save is
// done, so runs() returning false is the expected end in these tests and says nothing about the
// save itself.
class SaveTest : public FileDialogTest {
protected:
    void beginWith(const std::string& script, const std::string& name, bool changed = true) {
        begin(script);
        p().state.fileName = name;
        p().state.workChanged = changed;
    }
    // The painting as the screen shows it once the Magic Box is taken off.
    Pixels withoutMagicBox() {
        // This changes the screen, so a check that needs the Magic Box in view has to come before
        // the call.
        hideMagicBox(p());
        return snapshot(p());
    }
};

TEST_F(SaveTest, SaveAsksANameForAnUnnamedPaintingAndWritesItWithoutTheBoxes) {
    // Character 181 is the Save command and 184, used further down, is Save As. The keys after it
    // are read by the name prompt.
    beginWith("<chr 181> \"abc\" <Enter>", "");
    EXPECT_FALSE(runs(selectAreaMode));
    const ModeState& s = p().state;
    EXPECT_EQ(s.fileName, "abc");
    EXPECT_FALSE(s.workChanged);
    EXPECT_FALSE(s.screenSaveHeld);
    // Both flags must be down again when the save is over, along with the released capture.
    EXPECT_FALSE(s.namingBeforeSave);
    EXPECT_FALSE(s.saveRequested);
    EXPECT_TRUE(pictureOfFile(file("abc.QD1")) == painting_);
    // The Magic Box is back over the unchanged painting.
    EXPECT_FALSE(snapshot(p()) == painting_);
    // Together with the check above: the screen differs from the painting, and the difference goes
    // away with the Magic Box.
    EXPECT_TRUE(withoutMagicBox() == painting_);
}

TEST_F(SaveTest, SaveOfANamedPaintingAsksNothing) {
    // No name is scripted, so a prompt would hold the run and no file would be written.
    beginWith("<chr 181>", "abc");
    EXPECT_FALSE(runs(selectAreaMode));
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_TRUE(pictureOfFile(file("abc.QD1")) == painting_);
}

TEST_F(SaveTest, SaveAsWritesOnlyTheNewFileAndKeepsTheNewName) {
    beginWith("<chr 184> \"new\" <Enter>", "old");
    // The old file is given text that is no painting, so a write to it would show in its bytes.
    writeBytes(file("old.QD1"), "the old painting");
    EXPECT_FALSE(runs(selectAreaMode));
    EXPECT_EQ(p().state.fileName, "new");
    EXPECT_TRUE(pictureOfFile(file("new.QD1")) == painting_);
    EXPECT_EQ(fileBytes(file("old.QD1")), "the old painting");
    EXPECT_TRUE(withoutMagicBox() == painting_);
}

struct PaintModeSaveCase {
    friend void PrintTo(const PaintModeSaveCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    // Starts with the command and, where a name is asked for, goes on with the name and Enter.
    const char* keys;
    const char* fileName;  // before
    const char* saved;     // the file written
};

class PaintModeSave : public SaveTest, public ::testing::WithParamInterface<PaintModeSaveCase> {};

TEST_P(PaintModeSave, WritesThePaintingWithoutPanelsAndBringsThemBack) {
    const PaintModeSaveCase& c = GetParam();
    beginWith(c.keys, c.fileName);
    ASSERT_TRUE(openCanvas(400, 100));
    // Taken after the canvas is open and before the mode runs, so it is the reference for the
    // panels' return. The file is compared with painting_ instead, which has no panels.
    const Pixels before = snapshot(p());
    EXPECT_FALSE(runs(paintMode));
    EXPECT_TRUE(pictureOfFile(file(c.saved)) == painting_);
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_FALSE(p().state.canvasHidden);
    EXPECT_TRUE(snapshot(p()) == before) << differences(snapshot(p()), before);
}

// SaveNamed and SaveAs start from the same name. Save writes to it without asking, while Save As
// asks all the same and writes to the name typed.
INSTANTIATE_TEST_SUITE_P(
    Commands, PaintModeSave,
    ::testing::Values(PaintModeSaveCase{"SaveUnnamed", "<chr 181> \"pm\" <Enter>", "", "pm.QD1"},
                      PaintModeSaveCase{"SaveNamed", "<chr 181>", "pm", "pm.QD1"},
                      PaintModeSaveCase{"SaveAs", "<chr 184> \"other\" <Enter>", "pm",
                                        "other.QD1"}),
    [](const ::testing::TestParamInfo<PaintModeSaveCase>& info) {
        return std::string(info.param.name);
    });

// The real file steps, with a look at the screen when the file is made.
class WatchedFileOps final : public FileOps {
public:
    explicit WatchedFileOps(std::function<void()> onCreate) : onCreate_(std::move(onCreate)) {}
    int create(const std::filesystem::path& file, const std::optional<OldFile>& old,
               int& fd) override {
        // The callback runs before the real call, so it sees the screen as it is when the writing
        // is about to start. The other steps are passed straight on with their results unchanged.
        onCreate_();
        return real_.create(file, old, fd);
    }
    int openStream(const std::filesystem::path& file, int& fd) override {
        return real_.openStream(file, fd);
    }
    int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        return real_.write(fd, data, size, written);
    }
    int sync(int fd) override { return real_.sync(fd); }
    int close(int fd) override { return real_.close(fd); }
    int link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
        return real_.link(existing, name);
    }
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return real_.rename(from, to);
    }
    int syncFolder(const std::filesystem::path& folder) override {
        return real_.syncFolder(folder);
    }
    int remove(const std::filesystem::path& file) override { return real_.remove(file); }

private:
    std::function<void()> onCreate_;
    // A reference to the shared system steps; this class does not own them.
    FileOps& real_ = systemFileOps();
};

struct NoticeCase {
    friend void PrintTo(const NoticeCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    // Fills the line to 71 columns. For "A": 3 for the bar and two blanks, 7 for "SAVING ", 1 for
    // the name, 4 dots, 55 blanks and the closing bar. "ABCDEFGH" is 7 longer and gets 48.
    std::size_t blanks;  // between "...." and the closing bar
};

class SavingNotice : public SaveTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(SavingNotice, IsOnTheScreenWhileTheFileIsWritten) {
    const NoticeCase& c = GetParam();
    beginWith("<chr 181>", c.name);
    // Filled by the callback during the run, since the notice is gone by the time the run ends.
    // The lambda holds them by reference, so they have to live as long as the run.
    std::string top, line, bottom;
    WatchedFileOps ops([&] {
        top = row(5);
        line = row(7);
        bottom = row(9);
    });
    p().useFileOps(ops);
    EXPECT_FALSE(runs(selectAreaMode));
    // Takes the 71 columns of the box starting at column 5. Had the callback never run, the string
    // would be empty and substr() would throw, so a missing file step cannot pass unnoticed.
    EXPECT_EQ(top.substr(5, 71), boxLine(BoxLine::Top));
    EXPECT_EQ(line.substr(5, 71), cp437("║  SAVING " + std::string(c.name) + "...." +
                                        std::string(c.blanks, ' ') + "║"));
    EXPECT_EQ(bottom.substr(5, 71), boxLine(BoxLine::Bottom));
    // None of it is in the file or left on the screen.
    EXPECT_TRUE(pictureOfFile(file(std::string(c.name) + ".QD1")) == painting_);
    EXPECT_TRUE(withoutMagicBox() == painting_);
}

INSTANTIATE_TEST_SUITE_P(Names, SavingNotice,
                         ::testing::Values(NoticeCase{"A", 55}, NoticeCase{"ABCDEFGH", 48}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) {
                             return std::string(info.param.name);
                         });

struct FailureCase {
    friend void PrintTo(const FailureCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    FileStep step;
    // Which call of the step fails, counted from 1.
    int nth;
    int error;
};

// Runs one set of checks against a failure at different steps of the write. Whatever the step, the
// outcome must be the same: old file intact, work still unsaved, screen restored.
class FailedSave : public SaveTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Save on the painting OLD, whose file holds another picture; the file layer fails the step.
    // A chunk of 16,384 bytes a write, so the painting takes four writes.
    void saveOld(const std::string& script) {
        const FailureCase& c = GetParam();
        ops_ = std::make_unique<FailingFileOps>(c.step, c.nth, c.error, 16384);
        beginWith(script, "OLD");
        // Diagonal bands of 8 by 8 blocks, a picture unlike the one being saved. At x = 100, y =
        // 20 the value is 12 + 2 = 14; at x = 120, y = 8 it is 15 + 1 = 16, which wraps to 0.
        oldPainting_ = paintingBytes([](int x, int y) { return (x / 8 + y / 8) % 16; });
        // Written directly, before the failing steps are installed, so that setting up the old
        // file does not use up the planned failure.
        writeBytes(file("OLD.QD1"), oldPainting_);
        p().useFileOps(*ops_);
    }
    // A member because the run starts after saveOld() has returned; a local object would be gone
    // by then.
    std::unique_ptr<FailingFileOps> ops_;
    std::string oldPainting_;
};

TEST_P(FailedSave, NamesTheFileAndTheReasonUntilAKey) {
    saveOld("<chr 181>");
    EXPECT_FALSE(runs(selectAreaMode));
    // Without this a case whose step is never reached would be judged on a save that did not fail.
    ASSERT_TRUE(ops_->failed());
    EXPECT_TRUE(
        rowContains(7, "Cannot write OLD.QD1: " + std::string(std::strerror(GetParam().error))))
        << row(7);
    EXPECT_TRUE(rowContains(8, "The painting is not saved.")) << row(8);
}

TEST_P(FailedSave, KeepsTheOldFileAndTheUnsavedWorkAndShowsThePaintingAgain) {
    // The space dismisses the notice, so the checks see the state the mode goes on with.
    saveOld("<chr 181> <Space>");
    EXPECT_FALSE(runs(selectAreaMode));
    ASSERT_TRUE(ops_->failed());
    EXPECT_TRUE(fileBytes(file("OLD.QD1")) == oldPainting_);
    // The folder holds the old file and nothing else, so no partly written file stays behind. This
    // applies to the folder flush too.
    EXPECT_EQ(support::folderNames(dir_), std::set<std::string>{"OLD.QD1"});
    const ModeState& s = p().state;
    EXPECT_TRUE(s.workChanged);
    // Set apart from workChanged, which was already true before the save and so could not show by
    // itself that one was tried.
    EXPECT_TRUE(s.saveFailed);
    EXPECT_FALSE(s.screenSaveHeld);
    EXPECT_EQ(s.fileName, "OLD");
    EXPECT_TRUE(withoutMagicBox() == painting_);
}

TEST_P(FailedSave, InPaintModeBringsThePanelsBackOverTheUnchangedPainting) {
    saveOld("<chr 181> <Space>");
    ASSERT_TRUE(openCanvas(100, 20));
    // The reference includes the open canvas, so the last check covers the panels and the painting
    // under them at once.
    const Pixels before = snapshot(p());
    EXPECT_FALSE(runs(paintMode));
    ASSERT_TRUE(ops_->failed());
    EXPECT_TRUE(fileBytes(file("OLD.QD1")) == oldPainting_);
    EXPECT_TRUE(p().state.workChanged);
    EXPECT_TRUE(snapshot(p()) == before) << differences(snapshot(p()), before);
}

// The fourth write is the last because a painting file has 64,011 bytes: three chunks of 16,384
// make 49,152, and the remaining 14,859 go in the fourth.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailedSave,
    ::testing::Values(FailureCase{"Create", FileStep::Create, 1, EROFS},
                      FailureCase{"FirstWrite", FileStep::Write, 1, ENOSPC},
                      FailureCase{"LastWrite", FileStep::Write, 4, ENOSPC},
                      FailureCase{"Flush", FileStep::Sync, 1, EIO},
                      FailureCase{"Close", FileStep::Close, 1, EDQUOT},
                      FailureCase{"Rename", FileStep::Rename, 1, EACCES},
                      FailureCase{"FolderFlush", FileStep::SyncFolder, 1, EIO}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A storage beyond the disk, as a browser keeps the folder: it notes each file it is handed, as the
// file is then, and takes it or refuses it.
class NotingStore : public FileStore {
public:
    explicit NotingStore(std::string refusal) : refusal_(std::move(refusal)) {}
    // The bytes are read at the moment of the call. A file handed over too early would be noted as
    // short, even if it were completed afterwards.
    std::string persist(const std::filesystem::path& file) override {
        handed.push_back({file, fileBytes(file)});
        return refusal_;
    }
    std::vector<std::pair<std::filesystem::path, std::string>> handed;

private:
    std::string refusal_;
};

TEST_F(SaveTest, ASaveCountsOnlyOnceTheStorageHasTakenTheWholeFile) {
    NotingStore store("");
    beginWith("<chr 181>", "abc");
    // Installed after beginWith() and before the run; the refusal test below does so again for its
    // second run.
    platform_->useFileStore(store);
    EXPECT_FALSE(runs(selectAreaMode));
    ASSERT_EQ(store.handed.size(), 1u);
    EXPECT_EQ(store.handed[0].first, file("abc.QD1"));
    EXPECT_EQ(store.handed[0].second, fileBytes(file("abc.QD1")));
    // The comparison above shows that the file did not change after it was handed over; the size
    // shows that it was whole.
    EXPECT_EQ(store.handed[0].second.size(), 64011u);
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_FALSE(p().state.saveFailed);
}

TEST_F(SaveTest, AStorageThatRefusesTheFileIsAFailedSave) {
    // The store's own words are expected in the notice, in the row that otherwise names the file
    // and the system error.
    const std::string refusal = "The browser's storage did not take the painting (QuotaExceeded).";
    NotingStore store(refusal);
    beginWith("<chr 181>", "abc");
    platform_->useFileStore(store);
    EXPECT_FALSE(runs(selectAreaMode));
    // A refused file is handed over once; the save does not try again by itself.
    EXPECT_EQ(store.handed.size(), 1u);
    EXPECT_TRUE(rowContains(7, refusal)) << row(7);
    EXPECT_TRUE(rowContains(8, "The painting is not saved.")) << row(8);
    // The first run ends with the notice still up. The second repeats the save with a key to
    // dismiss it, and a new store keeps its notes apart from the first.
    NotingStore again(refusal);
    beginWith("<chr 181> <Space>", "abc");
    platform_->useFileStore(again);
    EXPECT_FALSE(runs(selectAreaMode));
    EXPECT_TRUE(p().state.workChanged);
    EXPECT_TRUE(p().state.saveFailed);
    EXPECT_TRUE(withoutMagicBox() == painting_);
}

TEST_F(SaveTest, ASaveIntoAFolderThatIsNotThereSaysSoAndKeepsTheWork) {
    beginWith("<chr 181>", "abc");
    // Points the program at a subfolder that was never made, so the system's own ENOENT is met
    // without a simulated failure.
    p().directory = dir_ / "gone";
    EXPECT_FALSE(runs(selectAreaMode));
    EXPECT_TRUE(rowContains(7, "Cannot write abc.QD1: " + std::string(std::strerror(ENOENT))))
        << row(7);
    beginWith("<chr 181> <Space>", "abc");
    p().directory = dir_ / "gone";
    EXPECT_FALSE(runs(selectAreaMode));
    EXPECT_TRUE(p().state.workChanged);
    EXPECT_TRUE(withoutMagicBox() == painting_);
    // The missing folder must not be created by the attempt, and the file must not land in the
    // folder above it.
    EXPECT_TRUE(support::folderNames(dir_).empty());
}

}  // namespace
}  // namespace qd::test
