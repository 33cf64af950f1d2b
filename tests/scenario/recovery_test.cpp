// The recovery copy in whole-program runs: a run that ends with unsaved work leaves a copy, the
// next run in the folder offers it, Y gives back exactly what a save would have written, N deletes
// it, nothing is kept once nothing is left to lose, and a copy that cannot be used is set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/recovery_folder.h"
#include "program/recovery_copy.h"
#include "scenario_support.h"
#include "tests/file_dialog_test_support.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using scenario::bare;
using scenario::kLeaveOpening;
using scenario::kLoadFile;
using scenario::kNew;
using scenario::kSaveFile;
using scenario::ScenarioRun;
using support::fileBytes;

// A Cut in Select Area Mode, then paints on the canvas of another area; the run waits in Paint
// Mode with all of it unsaved.
const std::string kWork = std::string(kLeaveOpening) +
                          " <Ctrl+C> <Ctrl+Left> <Enter> <Space> <Right> <Space> <Down> <Space>";

// A whole run that keeps its copies in state.
struct RecoveryRun {
    RecoveryRun(const std::string& script, const fs::path& dir, const fs::path& state)
        : store(state, dir), run(script, dir) {
        run.program.useRecoveryStore(store);
        status = support::runUntilReturnOrEnd([&] { runProgram(run.program); }).value_or(-1);
    }
    RecoveryFolder store;
    support::HeadlessProgram run;
    int status = -1;
};

std::vector<fs::path> copiesIn(const fs::path& state) {
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(state, ec))
        if (entry.path().extension() == ".QDR") copies.push_back(entry.path());
    return copies;
}

struct Folders {
    TempFolder dir{"recovery_dir"};
    TempFolder state{"recovery_state"};
    TempFolder elsewhere{"recovery_elsewhere"};
};

TEST(Recovery, YesGivesBackExactlyWhatASaveOfTheSameKeysWouldHaveWritten) {
    Folders f;
    {
        RecoveryRun ended(kWork, f.dir.path(), f.state.path());
        EXPECT_TRUE(ended.run.program.state.workChanged);
    }
    const auto copies = copiesIn(f.state.path());
    ASSERT_EQ(copies.size(), 1u);
    // The same keys and a save, in a run that keeps no copy.
    ScenarioRun saved(kWork + " <Ctrl+A>" + kSaveFile + " \"PIC\" <Enter>", f.elsewhere.path());
    const fs::path savedFile = f.elsewhere.path() / "PIC.QD1";
    ASSERT_TRUE(fs::exists(savedFile));
    const test::Pixels painting = test::pictureOfFile(savedFile);

    {
        RecoveryRun back("\"y\"", f.dir.path(), f.state.path());
        const ModeState& s = back.run.program.state;
        EXPECT_EQ(s.topMode, TopMode::SelectArea);
        EXPECT_TRUE(s.workChanged);
        EXPECT_EQ(s.fileName, "");
        EXPECT_EQ(s.boxX, 576);
        EXPECT_EQ(s.boxY, 0);
        // The painting under the Magic Box, no menu over it, and in screenSave too.
        const test::Pixels shown = test::snapshot(bare(back.run.program));
        EXPECT_TRUE(shown == painting) << test::differences(shown, painting);
        EXPECT_EQ(blockFileBytes(back.run.program.buffers.screenSave.data(), 64004),
                  fileBytes(savedFile));
        EXPECT_EQ(back.run.platform.title(), "Quilla-Dotwork *");
    }
    // Taken back, the copy was the second run's; it ended unsaved, so it is there again.
    EXPECT_EQ(copiesIn(f.state.path()), copies);

    RecoveryRun savedBack("\"y\"" + kSaveFile + " \"PIC\" <Enter>", f.dir.path(), f.state.path());
    EXPECT_EQ(fileBytes(f.dir.path() / "PIC.QD1"), fileBytes(savedFile));
    EXPECT_TRUE(copiesIn(f.state.path()).empty());
}

TEST(Recovery, TheCopyOfANamedPaintingKeepsItsNameAndAChangeAfterItsSave) {
    Folders f;
    {
        RecoveryRun ended(kWork + " <Ctrl+A>" + kSaveFile + " \"PIC\" <Enter> <Ctrl+C>",
                          f.dir.path(), f.state.path());
    }
    // While the question is up the title names the work it is about.
    {
        RecoveryRun asked("{close}", f.dir.path(), f.state.path());
        EXPECT_EQ(asked.run.platform.title(), "Quilla-Dotwork - PIC *");
    }
    RecoveryRun back("\"Y\"", f.dir.path(), f.state.path());
    EXPECT_EQ(back.run.program.state.fileName, "PIC");
    EXPECT_EQ(back.run.platform.title(), "Quilla-Dotwork - PIC *");
    // The Cut after the save is in it.
    EXPECT_NE(test::snapshot(bare(back.run.program)),
              test::pictureOfFile(f.dir.path() / "PIC.QD1"));
}

TEST(Recovery, NoDeletesTheCopyAndTheOpeningFollowsAsAlways) {
    Folders f;
    ScenarioRun opening(kLeaveOpening, f.elsewhere.path());
    const test::Pixels initial = test::snapshot(bare(opening.program));
    { RecoveryRun ended(kWork, f.dir.path(), f.state.path()); }
    // A close request at the question ends the program and keeps the copy.
    {
        RecoveryRun closed("{close} \"y\"", f.dir.path(), f.state.path());
        EXPECT_EQ(closed.status, 0);
        EXPECT_FALSE(closed.run.platform.scriptUsedUp());
    }
    ASSERT_EQ(copiesIn(f.state.path()).size(), 1u);
    {
        RecoveryRun declined("\"n\" " + std::string(kLeaveOpening), f.dir.path(), f.state.path());
        EXPECT_TRUE(test::snapshot(bare(declined.run.program)) == initial);
        EXPECT_FALSE(declined.run.program.state.workChanged);
    }
    EXPECT_TRUE(copiesIn(f.state.path()).empty());
    // No question the next time.
    RecoveryRun next(kLeaveOpening, f.dir.path(), f.state.path());
    EXPECT_TRUE(test::snapshot(bare(next.run.program)) == initial);
}

TEST(Recovery, OfSeveralCopiesTheNewestIsOfferedFirstThenTheNext) {
    Folders f;
    // Two programs side by side in the folder, each ending with its work unsaved.
    auto ran = [&](const std::string& name) {
        return std::make_unique<RecoveryRun>(
            kWork + " <Ctrl+A>" + kSaveFile + " \"" + name + "\" <Enter> <Ctrl+C>", f.dir.path(),
            f.state.path());
    };
    auto older = ran("OLD");
    older->store.flush();
    for (const fs::path& copy : copiesIn(f.state.path()))
        fs::last_write_time(copy, fs::last_write_time(copy) - std::chrono::hours(1));
    auto newer = ran("NEW");
    older.reset();
    newer.reset();
    ASSERT_EQ(copiesIn(f.state.path()).size(), 2u);
    // No to the newest, Yes to the one before.
    RecoveryRun back("\"n\" \"y\"", f.dir.path(), f.state.path());
    EXPECT_EQ(back.run.program.state.fileName, "OLD");
    EXPECT_EQ(copiesIn(f.state.path()).size(), 1u);
}

TEST(Recovery, ACopyIsOfferedOnlyInTheFolderItsWorkWasDoneIn) {
    Folders f;
    { RecoveryRun ended(kWork, f.dir.path(), f.state.path()); }
    ScenarioRun opening(kLeaveOpening, f.dir.path());
    RecoveryRun other(kLeaveOpening, f.elsewhere.path(), f.state.path());
    EXPECT_TRUE(test::snapshot(bare(other.run.program)) == test::snapshot(bare(opening.program)));
    EXPECT_EQ(copiesIn(f.state.path()).size(), 1u);
}

struct LeftCase {
    const char* name;
    std::string keys;  // after kWork, in Paint Mode
    std::size_t copies;
};

class WhatIsLeft : public ::testing::TestWithParam<LeftCase> {};

TEST_P(WhatIsLeft, ACopyStaysOnlyWhileSomethingIsLeftToLose) {
    Folders f;
    { RecoveryRun run(kWork + GetParam().keys, f.dir.path(), f.state.path()); }
    EXPECT_EQ(copiesIn(f.state.path()).size(), GetParam().copies);
    // Nothing for recovery ever goes into the paintings folder.
    for (const auto& entry : fs::directory_iterator(f.dir.path()))
        EXPECT_EQ(entry.path().extension(), ".QD1") << entry.path();
}

const std::string kSaved = " <Ctrl+A>" + kSaveFile + " \"PIC\" <Enter>";

INSTANTIATE_TEST_SUITE_P(
    Recovery, WhatIsLeft,
    ::testing::Values(LeftCase{"Unsaved", "", 1}, LeftCase{"Saved", kSaved, 0},
                      LeftCase{"ChangedAfterTheSave", kSaved + " <Ctrl+P>", 1},
                      LeftCase{"SavedFromPaintMode",
                               " <F1> <Down> <Enter> <Down> <Down> <Enter> "
                               "\"PIC\" <Enter>",
                               0},
                      LeftCase{"NewDecliningTheSave", " <Ctrl+A>" + kNew + " \"n\" <Enter>", 0},
                      LeftCase{"NewAndAChange", " <Ctrl+A>" + kNew + " \"n\" <Enter> <Ctrl+C>", 1},
                      LeftCase{"Loaded", kSaved + " <Ctrl+P>" + kLoadFile + " \"n\" <Enter>", 0},
                      LeftCase{"ExitSaving", " <Ctrl+Q> \"y\" \"y\" \"PIC\" <Enter>", 0},
                      LeftCase{"ExitNotSaving", " <Ctrl+Q> \"y\" \"n\"", 0},
                      LeftCase{"ExitCancelled", " <Ctrl+Q> \"y\" <Esc>", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the writes of a store that keeps nothing.
class CountingStore final : public NoRecoveryStore {
public:
    bool keepsCopies() const override { return true; }
    std::string keep(const RecoveryCopy&) override {
        ++writes;
        return {};
    }
    int writes = 0;
};

TEST(Recovery, TheCopyIsWrittenOnlyWhenThePaintingChangedAndOnceForKeysTypedAhead) {
    struct Case {
        std::string keys;
        int writes;
    };
    const std::string cut = std::string(kLeaveOpening) + " <Ctrl+C>";
    const Case cases[] = {
        {kLeaveOpening, 0},
        {cut, 1},
        // Moving the box changes nothing of the painting.
        {cut + " <Left> <Down> <Ctrl+Left>", 1},
        {cut + " <Left> <Ctrl+P>", 2},
        // Keys typed ahead are one stop.
        {cut + " [<Left> <Ctrl+P> <Left> <Ctrl+P> <Left> <Ctrl+P>]", 2},
        // Paint Mode, and Drag Mode painting with every key.
        {cut + " <Enter> <Space> <Space> <Right> <Space>", 3},
        {cut + " <Enter> <Ctrl+D> <Right> <Right> <Esc>", 4},
    };
    for (const Case& c : cases) {
        TempFolder dir{"recovery_count"};
        CountingStore store;
        support::HeadlessProgram run(c.keys, dir.path());
        run.program.useRecoveryStore(store);
        support::runUntilReturnOrEnd([&] { runProgram(run.program); });
        EXPECT_EQ(store.writes, c.writes) << c.keys;
    }
}

TEST(Recovery, TheBarePaintingIsWorkedOutWithoutTouchingTheScreen) {
    Folders f;
    ScenarioRun saved(kWork + " <Ctrl+A>" + kSaveFile + " \"PIC\" <Enter>", f.elsewhere.path());
    const std::string savedFile = fileBytes(f.elsewhere.path() / "PIC.QD1");
    // Waiting in Paint Mode, with the panel, the marker and the cursor up; and in Select Area
    // Mode with the Magic Box.
    for (const std::string& keys : {kWork, kWork + " <Ctrl+A>"}) {
        ScenarioRun run(keys, f.dir.path());
        Program& p = run.program;
        const std::uint64_t version = p.screen.frameVersion();
        const test::Pixels before = test::snapshot(p.screen);
        EXPECT_EQ(barePaintingFile(p), savedFile) << keys;
        EXPECT_EQ(p.screen.frameVersion(), version);
        EXPECT_TRUE(test::snapshot(p.screen) == before);
    }
}

struct BrokenCase {
    const char* name;
    std::string bytes;  // the file, or with asCopy the painting of a copy of this folder
    bool asCopy;
    std::string paintingName;
    const char* problem;
};

// A whole painting file's bytes, all black, with its first byte replaced by first.
std::string paintingBytes(unsigned char first) {
    std::string block(64004, '\0');
    block[0] = '\x80', block[1] = '\x02', block[2] = '\xC8';  // 640 x 200
    std::string bytes =
        blockFileBytes(reinterpret_cast<const unsigned char*>(block.data()), block.size());
    bytes[0] = static_cast<char>(first);
    return bytes;
}

class BrokenCopy : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCopy, IsSetAsideWithOneLineAndTheOpeningFollows) {
    const BrokenCase& c = GetParam();
    Folders f;
    const fs::path broken = f.state.path() / "77-0badc0de.QDR";
    std::ofstream(broken, std::ios::binary)
        << (c.asCopy ? RecoveryFolder::copyBytes(fs::weakly_canonical(f.dir.path()).string(),
                                                 RecoveryCopy{c.paintingName, c.bytes})
                     : c.bytes);
    ScenarioRun opening(kLeaveOpening, f.elsewhere.path());

    RecoveryRun run(kLeaveOpening, f.dir.path(), f.state.path());
    EXPECT_TRUE(test::snapshot(bare(run.run.program)) == test::snapshot(bare(opening.program)));
    const std::string errors = run.run.errors.str();
    EXPECT_NE(errors.find(broken.string()), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.problem), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(fs::exists(broken));
    EXPECT_TRUE(fs::exists(f.state.path() / "77-0badc0de.QDR-set-aside"));
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, BrokenCopy,
    ::testing::Values(BrokenCase{"Empty", "", false, "", "it is empty"},
                      BrokenCase{"NoCopy", "a letter", false, "", "it is not a recovery copy"},
                      BrokenCase{"CutShort", "Quilla-Dotwork recovery copy\nfolder 40\n/x", false,
                                 "", "cut short or damaged"},
                      BrokenCase{"ShortPainting", paintingBytes(0xFD).substr(0, 100), true, "",
                                 "not a whole painting"},
                      BrokenCase{"NotAPainting", paintingBytes(0x00), true, "",
                                 "not a painting file"},
                      BrokenCase{"NameNoPaintingHas", paintingBytes(0xFD), true, "A.B",
                                 "name is not one a painting can have"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qd
