// Leaving the program in whole-program runs: Quit from either mode and from the menus, and the
// window's close button (a close request in the script) asking the same question.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "scenario_support.h"
#include "tests/pixel_test_support.h"

namespace qd {
namespace {

using scenario::kLeaveOpening;
using scenario::sameScreen;
using scenario::ScenarioRun;

bool questionShown(const Program& p) {
    return p.screen.mode() == Screen::Mode::Graphics &&
           test::showsText(p, 4, 3, cp437("║  Are you sure you want to exit now Y/N?"));
}

std::string textAt(const Program& p, int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(p.screen.textCell(row, column + i));
    return text;
}

bool textScreenBlank(const Program& p) {
    for (int row = 1; row <= Screen::kRows; ++row)
        for (int column = 1; column <= Screen::kColumns; ++column)
            if (p.screen.textCell(row, column) != ' ') return false;
    return true;
}

// The keys that read both pages of the exit note, and one more that must never be read.
const std::string kThroughTheNote = " <Space> <Space> \"x\"";

struct LeaveCase {
    const char* name;
    std::string keys;  // after the opening, up to the question
    // The answer to the save question, when the keys have changed the painting.
    std::string unsaved = "";
};

class Leaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Leaving, AsksAndEndsWithStatusZeroAfterTheNote) {
    TempFolder dir{"scenario"};
    const std::string start = std::string(kLeaveOpening) + " " + GetParam().keys;
    ScenarioRun asking(start, dir.path());
    EXPECT_TRUE(questionShown(asking.program));

    ScenarioRun note(start + " \"y\"" + GetParam().unsaved, dir.path());
    EXPECT_EQ(note.program.screen.mode(), Screen::Mode::Text);
    EXPECT_EQ(textAt(note.program, 25, 1, 9), "<More...>");

    ScenarioRun ended(start + " \"y\"" + GetParam().unsaved + kThroughTheNote, dir.path());
    EXPECT_EQ(ended.status, 0);
    EXPECT_FALSE(ended.platform.scriptUsedUp());  // the program ended before the last key
    EXPECT_TRUE(textScreenBlank(ended.program));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Leaving,
    ::testing::Values(LeaveCase{"CtrlQ", "<Ctrl+Q>"}, LeaveCase{"Menu", "<F1> <Up> <Enter>"},
                      LeaveCase{"PaintCtrlQ", "<Enter> <Ctrl+Q>"},
                      LeaveCase{"PaintMenu", "<Enter> <F1> <Up> <Enter>"},
                      LeaveCase{"CloseButton", "{close}"},
                      LeaveCase{"PaintCloseButton", "<Enter> {close}"},
                      // A request made while a menu is open waits until it has closed.
                      LeaveCase{"CloseDuringAMenu", "<F1> {close} <Down> <Esc>"},
                      // One made during Drag Mode waits until Drag Mode ends; dragging has
                      // painted, so the save question comes first.
                      LeaveCase{"CloseWhileDragging", "<Enter> <Ctrl+D> {close} <Right> <Esc>",
                                " \"n\""}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST(Leaving, ACloseRequestWaitsWhileAMenuIsOpen) {
    TempFolder dir{"scenario"};
    ScenarioRun menu(std::string(kLeaveOpening) + " <F1> {close} <Down>", dir.path());
    EXPECT_FALSE(questionShown(menu.program));
    EXPECT_TRUE(test::showsText(menu.program, 2, 1, cp437(" ║  SELECT AREA MODE  ║")));
}

// Nothing can be lost during the opening: a close request there asks at once, over the opening
// picture, in the notice, the tune or the blinking; No or Esc goes on with the opening.
TEST(Leaving, ACloseRequestDuringTheOpeningAsksAtOnce) {
    TempFolder dir{"scenario"};
    const struct {
        const char* during;
        const char* rest;  // what the opening still needs then
    } cases[] = {{"{close}", " <F1> <F1>"},
                 {"<Space> {close}", " <F1> <F1>"},
                 {"<Space> {wait 9000} {close}", " <F1> <F1>"},
                 {"<Space> <F1> {close}", " <F1>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.during);
        const std::string during = c.during;
        ScenarioRun asking(during, dir.path());
        EXPECT_TRUE(questionShown(asking.program));
        EXPECT_TRUE(asking.platform.scriptUsedUp());
        for (const char* answer : {" \"n\"", " <Esc>"}) {
            // The opening goes on, and ends with the Select Area Menu as before.
            ScenarioRun on(during + answer + c.rest, dir.path());
            EXPECT_FALSE(questionShown(on.program)) << answer;
            EXPECT_TRUE(test::showsText(on.program, 2, 1, cp437(" ║  SELECT AREA MODE  ║")));
            EXPECT_FALSE(on.program.state.operationCancelled);
        }
        ScenarioRun left(during + " \"y\" <Space> <Space> \"x\"", dir.path());
        EXPECT_EQ(left.status, 0);
        EXPECT_FALSE(left.platform.scriptUsedUp());  // the program ended after the exit note
    }
}

TEST(Leaving, YWithUnsavedWorkAsksToSaveFirst) {
    TempFolder dir{"scenario"};
    ScenarioRun asking(std::string(kLeaveOpening) + " <Enter> <Space> <Ctrl+A> <Ctrl+Q> \"y\"",
                       dir.path());
    EXPECT_EQ(asking.program.screen.mode(), Screen::Mode::Graphics);
    EXPECT_TRUE(test::showsText(asking.program, 5, 4, cp437("║  Save current work Y/N?")));
}

struct DeclineCase {
    const char* name;
    std::string before;   // keys after the opening that lead to the mode
    std::string decline;  // the question and its answer
};

class Declining : public ::testing::TestWithParam<DeclineCase> {};

TEST_P(Declining, GoesOnWithTheModeExactlyAsBefore) {
    TempFolder dir{"scenario"};
    const std::string start = std::string(kLeaveOpening) + " " + GetParam().before + " ";
    ScenarioRun before(start, dir.path());
    ScenarioRun after(start + GetParam().decline, dir.path());
    EXPECT_TRUE(sameScreen(after.program.screen, before.program.screen));
    const ModeState& s = after.program.state;
    EXPECT_EQ(s.topMode, before.program.state.topMode);
    EXPECT_EQ(s.workChanged, before.program.state.workChanged);
    EXPECT_FALSE(s.screenSaveHeld);
    EXPECT_FALSE(s.operationCancelled);
    EXPECT_FALSE(s.exitInProgress);
    EXPECT_FALSE(s.canvasHidden);
    EXPECT_TRUE(after.platform.scriptUsedUp());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Declining,
    ::testing::Values(
        DeclineCase{"No", "", "<Ctrl+Q> \"n\""}, DeclineCase{"Esc", "", "<Ctrl+Q> <Esc>"},
        DeclineCase{"PaintNo", "<Enter>", "<Ctrl+Q> \"N\""},
        DeclineCase{"PaintEsc", "<Enter>", "<Ctrl+Q> <Esc>"},
        DeclineCase{"CloseNo", "", "{close} \"n\""},
        DeclineCase{"PaintCloseEsc", "<Enter>", "{close} <Esc>"},
        // Further requests while the question is up are answered by it.
        DeclineCase{"MoreClosesWhileAsking", "", "{close} {close} \"q\" {close} \"n\""},
        DeclineCase{"PaintMoreClosesWhileAsking", "<Enter>", "<Ctrl+Q> {close} \"n\""},
        // Y with unsaved work asks to save; Esc there keeps the program running with the
        // painting as it was, still unsaved.
        DeclineCase{"UnsavedEscAtTheSaveQuestion", "<Enter> <Space> <Ctrl+A>",
                    "<Ctrl+Q> \"y\" <Esc>"},
        DeclineCase{"PaintUnsavedEscAtTheSaveQuestion", "<Enter> <Space>", "<Ctrl+Q> \"Y\" <Esc>"}),
    [](const ::testing::TestParamInfo<DeclineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qd
