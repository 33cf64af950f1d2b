// The "Save current work Y/N?" question and the notices that wait for a key.
#include "files/save_first.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "program/message_box.h"
#include "program/screen_save.h"
#include "tests/file_dialog_test_support.h"
#include "tests/support/failing_file_ops.h"

namespace qd::test {
namespace {

// Base for the tests of the save question. runs() tells whether the called function came back
// before the scripted keys ran out, so a false result means it is still waiting for a key and its
// box is still up to be read.
class SaveQuestion : public FileDialogTest {
protected:
    // Name and change flag are set after begin() and before the run, so the question finds them in
    // place. The result is kept in finished_ for the test to assert first, since the later checks
    // mean different things for a waiting and a finished question.
    void ask(const std::string& script, const std::string& name = "") {
        begin(script);
        p().state.fileName = name;
        p().state.workChanged = true;
        finished_ = runs(askSaveCurrentWork);
    }
    bool finished_ = false;
};

struct QuestionCase {
    // GoogleTest finds this friend by argument-dependent lookup. Without it a failing case would
    // be printed as the raw bytes of the struct, which are mostly pointers.
    friend void PrintTo(const QuestionCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    const char* fileName;
    const char* line;  // row 5 from column 4
};

class SaveQuestionText : public SaveQuestion, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SaveQuestionText, NamesThePaintingWhenItHasAName) {
    const QuestionCase& c = GetParam();
    // The box has to be read while the question is still open, because an answer gives the screen
    // back.
    ask("", c.fileName);
    ASSERT_FALSE(finished_);  // waiting for the answer
    EXPECT_TRUE(rowShows(3, 4, boxLine(BoxLine::Top))) << row(3);
    EXPECT_TRUE(rowShows(4, 4, boxLine(BoxLine::Blank)));
    // The box is 71 columns wide. For "abc" that is the bar and two blanks (3), "Save abc Y/N?"
    // (13), 54 blanks and the closing bar: 3 + 13 + 54 + 1 = 71.
    EXPECT_TRUE(rowShows(5, 4, cp437(c.line))) << row(5);
    EXPECT_TRUE(rowShows(6, 4, boxLine(BoxLine::Blank)));
    EXPECT_TRUE(rowShows(7, 4, boxLine(BoxLine::Bottom)));
    EXPECT_TRUE(p().state.screenSaveHeld);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveQuestionText,
    ::testing::Values(
        QuestionCase{"Unnamed", "",
                     "║  Save current work Y/N?                                             ║"},
        // A three-character name: " Y/N?" and 54 blanks.
        QuestionCase{"ThreeCharacters", "abc",
                     "║  Save abc Y/N?                                                      ║"}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) {
        // The name becomes part of the test's name, so it has to be unique in the suite and made
        // of letters, digits or underscores.
        return std::string(info.param.name);
    });

struct AnswerCase {
    friend void PrintTo(const AnswerCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    const char* name;
    const char* keys;
    bool cancelled;
};

class SaveQuestionAnswer : public SaveQuestion, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SaveQuestionAnswer, WithoutASaveGivesTheScreenBackAndReleasesTheCapture) {
    const AnswerCase& c = GetParam();
    // ask() is not used here because the exit flag must be set before the run as well.
    begin(c.keys);
    ModeState& s = p().state;
    s.workChanged = true;
    // Starting from true lets one check tell the answers apart: "n" leaves the exit going, Esc
    // clears it.
    s.exitInProgress = true;
    ASSERT_TRUE(runs(askSaveCurrentWork));
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    EXPECT_FALSE(s.screenSaveHeld);
    // Declining does not count as a save, so the work is still marked as changed.
    EXPECT_TRUE(s.workChanged);
    EXPECT_EQ(s.operationCancelled, c.cancelled);
    // Esc also abandons a confirmed exit.
    EXPECT_EQ(s.exitInProgress, !c.cancelled);
    EXPECT_TRUE(support::folderNames(dir_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveQuestionAnswer,
    ::testing::Values(AnswerCase{"SmallN", "\"n\"", false}, AnswerCase{"CapitalN", "\"N\"", false},
                      AnswerCase{"Esc", "<Esc>", true},
                      // Keys that are no answer are ignored, Enter and arrows too.
                      AnswerCase{"OtherKeysFirst", "\"x\" <Enter> <Up> <F2> \"n\"", false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(SaveQuestion, YesOnAnUnnamedPaintingAsksForANameAndSavesNoneOfTheBoxes) {
    // "y" answers the question; the keys after it go to the name prompt that follows.
    ask("\"y\" \"pic\" <Enter>");
    ASSERT_TRUE(finished_);
    const ModeState& s = p().state;
    EXPECT_EQ(s.fileName, "pic");
    EXPECT_FALSE(s.workChanged);
    EXPECT_FALSE(s.operationCancelled);
    EXPECT_FALSE(s.screenSaveHeld);
    // Two boxes were drawn over the painting before the file was written, so equality here shows
    // that neither got into it.
    EXPECT_TRUE(pictureOfFile(file("pic.QD1")) == painting_);
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
}

TEST_F(SaveQuestion, YesOnANamedPaintingSavesAtOnce) {
    // No key is left for a name prompt. Had one opened, the run would end waiting and the next
    // assertion would fail.
    ask("\"Y\"", "abc");
    ASSERT_TRUE(finished_);
    EXPECT_FALSE(p().state.workChanged);
    EXPECT_TRUE(pictureOfFile(file("abc.QD1")) == painting_);
}

// The exit question has captured the screen and drawn its box before it asks to save.
class SaveOnTheWayOut : public SaveQuestion {
protected:
    // Rebuilds the state the exit question leaves behind. The ops object is used by reference, as
    // a test reads failed() from its own copy afterwards, so it has to outlive the run.
    void leave(const std::string& script, FileOps* ops = nullptr) {
        begin(script);
        if (ops) p().useFileOps(*ops);
        ModeState& s = p().state;
        s.fileName = "out";
        s.workChanged = true;
        s.exitInProgress = true;
        // The capture must come before the box. In the other order the box would be part of the
        // captured painting and would end up in the saved file.
        holdScreenSave(p());
        writeMessageBox(p(), 3, 2, "  Are you sure you want to exit now Y/N?");
        finished_ = runs(askSaveCurrentWork);
    }
};

TEST_F(SaveOnTheWayOut, SavesTheCleanCaptureAndLeavesTheScreenForTheExitNote) {
    leave("\"y\"");
    ASSERT_TRUE(finished_);
    const ModeState& s = p().state;
    EXPECT_TRUE(pictureOfFile(file("out.QD1")) == painting_);
    EXPECT_FALSE(s.workChanged);
    EXPECT_TRUE(s.exitInProgress);
    EXPECT_FALSE(s.operationCancelled);
    // Unlike an ordinary save from the question, this one does not put the painting back: the
    // notice is still on the screen when the function returns.
    EXPECT_TRUE(rowContains(7, "SAVING out....")) << row(7);
}

TEST_F(SaveOnTheWayOut, AFailedSaveSaysWhyUntilAKey) {
    // Makes the first rename fail with ENOSPC; the text of that error is expected in the notice.
    FailingFileOps ops(FileStep::Rename, 1, ENOSPC);
    leave("\"y\"", &ops);
    ASSERT_FALSE(finished_);
    EXPECT_TRUE(rowContains(7, std::string("Cannot write out.QD1: ") + std::strerror(ENOSPC)))
        << row(7);
}

TEST_F(SaveOnTheWayOut, AfterAFailedSaveTheProgramGoesBackToThePainting) {
    FailingFileOps ops(FileStep::Rename, 1, ENOSPC);
    // The space is the key that dismisses the failure notice; the test before this one stops just
    // ahead of it.
    leave("\"y\" <Space>", &ops);
    ASSERT_TRUE(finished_);
    // Shows that the planned failure was really reached, so the state below is the result of a
    // failed save.
    EXPECT_TRUE(ops.failed());
    // The exit's caller sees a cancelled exit and returns to the mode with the painting shown.
    const ModeState& s = p().state;
    EXPECT_TRUE(s.operationCancelled);
    EXPECT_FALSE(s.exitInProgress);
    EXPECT_TRUE(s.workChanged);
    EXPECT_FALSE(s.screenSaveHeld);
    EXPECT_TRUE(snapshot(p()) == painting_) << differences(snapshot(p()), painting_);
    // Nothing made on the way to the failed rename is left in the folder.
    EXPECT_TRUE(support::folderNames(dir_).empty());
}

TEST_F(FileDialogTest, ANoticeBreaksLongLinesBetweenWordsAndWaitsForAKey) {
    std::string words;
    // The trailing blank must not produce a line of its own: "Press any key." is expected directly
    // below the second line of words.
    for (int i = 0; i < 12; ++i) words += "painting" + std::to_string(i) + " ";
    begin("");
    ASSERT_FALSE(runs([&](Program& p) { showNoticeUntilKey(p, 6, 5, {words, "Press any key."}); }));
    EXPECT_TRUE(rowShows(5, 6, boxLine(BoxLine::Top)));
    EXPECT_TRUE(rowShows(6, 6, boxLine(BoxLine::Blank)));
    // 12 words of 10 or 11 characters and a blank: six on the first line, the rest on the next.
    EXPECT_TRUE(rowShows(7, 6,
                         cp437("║  painting0 painting1 painting2 painting3 painting4 painting5"
                               "        ║")))
        << row(7);
    // The first line uses 3 + 6 × 9 + 5 = 62 columns, which leaves 8 before the closing bar.
    // "painting6" with its blank needs 10, so it moves down here whole.
    EXPECT_TRUE(
        rowShows(8, 6, cp437("║  painting6 painting7 painting8 painting9 painting10 painting11")))
        << row(8);
    EXPECT_TRUE(rowShows(9, 6, cp437("║  Press any key.")));
    EXPECT_TRUE(rowShows(10, 6, boxLine(BoxLine::Blank)));
    EXPECT_TRUE(rowShows(11, 6, boxLine(BoxLine::Bottom)));
    // A second run with a key in the script shows the other half: the notice returns once it gets
    // one.
    begin("<Space>");
    EXPECT_TRUE(runs([&](Program& p) { showNoticeUntilKey(p, 6, 5, {"One line."}); }));
}

}  // namespace
}  // namespace qd::test
