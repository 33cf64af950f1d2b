// The exit question over a known painting, and the two pages of the exit note after Yes.
#include "help/exit_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "program/screen_save.h"
#include "screen/image_block.h"
#include "tests/dialog_test_support.h"

namespace qd::test {
namespace {

// Plays scripted keys to confirmExit, then checks the screen, the program's state and what is left
// of the script. A test calls start with its script and then confirm, which gives true when the
// question returned to its caller and false when the script ran dry or the program ended. Pixel
// checks compare a snapshot with painting_, the screen from before the question, while checks of
// the note read it through textRow. status starts at -1, so a 0 must come from the program's end.
class ExitTest : public DialogTest {
protected:
    bool confirm(int& status) { return runDialog(confirmExit, status); }

    // A row of the text mode without its trailing blanks.
    std::string textRow(int row) {
        std::string text;
        for (int column = 1; column <= Screen::kColumns; ++column)
            text += static_cast<char>(p().screen.textCell(row, column));
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
        // empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

struct DeclineCase {
    const char* name;
    const char* script;
    bool cancelled;
};

class ExitDeclined : public ExitTest, public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(ExitDeclined, PutsTheScreenBackAndReleasesTheCapture) {
    start(GetParam().script);
    int status = -1;
    ASSERT_TRUE(confirm(status));
    const ModeState& s = p().state;
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
    EXPECT_FALSE(s.screenSaveHeld);
    EXPECT_EQ(s.operationCancelled, GetParam().cancelled);
    EXPECT_FALSE(s.exitInProgress);
    // The keys before the answer were read and passed over: in OtherKeysFirst seven of them, Alt+Y
    // included, go by before n answers.
    EXPECT_TRUE(platform_->scriptUsedUp());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ExitDeclined,
    ::testing::Values(DeclineCase{"LowerN", "\"n\"", false}, DeclineCase{"UpperN", "\"N\"", false},
                      DeclineCase{"Esc", "<Esc>", true},
                      DeclineCase{"OtherKeysFirst",
                                  "\"x\" <Enter> <Space> <Up> <Alt+Y> <F1> \"q\" \"n\"", false}),
    [](const ::testing::TestParamInfo<DeclineCase>& info) { return std::string(info.param.name); });

TEST_F(ExitTest, TheQuestionBoxStandsAtRowTwoColumnThreeOverTheCapturedScreen) {
    start("");
    int status = -1;
    ASSERT_FALSE(confirm(status));
    const std::string bar = cp437("║");
    const std::string blank = bar + std::string(69, ' ') + bar;
    std::string top = cp437("╔");
    std::string bottom = cp437("╚");
    // A box character takes several bytes in UTF-8 but one in cp437, so after conversion a
    // string's size is its width in columns: 1 + 69 + 1 = 71.
    for (int i = 0; i < 69; ++i) top += cp437("═"), bottom += cp437("═");
    top += cp437("╗");
    bottom += cp437("╝");
    std::string message = bar + "  Are you sure you want to exit now Y/N?";
    message.resize(70, ' ');
    message += bar;
    ASSERT_EQ(message.size(), 71u);
    const std::string lines[] = {top, blank, message, blank, bottom};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(showsText(p(), 2 + i, 3, lines[i])) << "row " << 2 + i;
    // Nothing outside the box is touched, and screenSave holds the screen as it was.
    const Pixels shown = snapshot(p());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            // The box in pixels, with cells of 8 by 8: column 3 starts at x = 2 * 8 = 16 and 71
            // columns end before 584; rows 2 to 6 cover y = 8 to 47.
            if (x >= 16 && x < 16 + 71 * 8 && y >= 8 && y < 48) continue;
            ASSERT_EQ(at(shown, x, y), at(painting_, x, y)) << x << "," << y;
        }
    EXPECT_TRUE(p().state.screenSaveHeld);
    putScreenSaveBack(p());
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
}

TEST_F(ExitTest, YesShowsPageOneOfTheNoteWithMoreAtTheBottom) {
    start("\"y\"");
    int status = -1;
    ASSERT_FALSE(confirm(status));
    EXPECT_TRUE(p().state.exitInProgress);
    EXPECT_EQ(p().screen.mode(), Screen::Mode::Text);
    for (int row = 1; row <= 20; ++row) {
        const bool empty = row == 2 || row == 8 || row == 13;
        EXPECT_EQ(textRow(row).empty(), empty) << "row " << row << ": " << textRow(row);
    }
    for (int row = 21; row <= 24; ++row) EXPECT_EQ(textRow(row), "") << "row " << row;
    EXPECT_EQ(textRow(25), "<More...>");
}

TEST_F(ExitTest, AKeyShowsPageTwoWithItsLastTwoLinesIndented) {
    start("\"Y\" <Space>");
    int status = -1;
    ASSERT_FALSE(confirm(status));
    for (int row = 1; row <= 3; ++row) EXPECT_FALSE(textRow(row).empty()) << "row " << row;
    EXPECT_EQ(textRow(4), "");
    EXPECT_EQ(textRow(5), "");
    for (int row = 6; row <= 7; ++row) {
        const std::string text = textRow(row);
        // Rules out a short row first. Offset 42 counts from 0, so the text starts in column 43.
        ASSERT_GT(text.size(), 42u) << "row " << row;
        EXPECT_EQ(text.find_first_not_of(' '), 42u) << "row " << row;
    }
    // Goes down to row 25, so the prompt at the bottom of page one must be gone too.
    for (int row = 8; row <= 25; ++row) EXPECT_EQ(textRow(row), "") << "row " << row;
}

struct EndCase {
    const char* name;
    const char* script;
};

class ExitEnds : public ExitTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ExitEnds, WithStatusZeroOnAClearScreen) {
    // The Esc at the end of the script is never read: the program has ended before.
    start(std::string(GetParam().script) + " <Esc>");
    int status = -1;
    ASSERT_FALSE(confirm(status));
    EXPECT_EQ(status, 0);
    // A false from confirm could also mean a script run dry; the unread Esc and the status of 0
    // show that the program ended.
    EXPECT_FALSE(platform_->scriptUsedUp());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(textRow(row), "") << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExitEnds,
    ::testing::Values(EndCase{"AKeyOnEachPage", "\"y\" <Enter> <Up>"},
                      // The user has said Yes already: closing the window ends the note at once.
                      EndCase{"CloseOnPageOne", "\"y\" {close}"},
                      EndCase{"CloseOnPageTwo", "\"y\" <Space> {close}"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ExitTest, CloseRequestsBeforeAndDuringTheQuestionAreAnsweredByIt) {
    start("{close} \"x\" {close} \"n\"");
    // The first request is made before the question, as when it is what brought the question up.
    EXPECT_EQ(p().keyboard.pollKey(), "");
    EXPECT_EQ(p().keyboard.pollKey(), "");
    int status = -1;
    // A true result means that the question returned to its caller: neither close request ended
    // the program.
    ASSERT_TRUE(confirm(status));
    // A request still pending here would reach the caller after the user had said no.
    EXPECT_FALSE(p().keyboard.takeCloseRequest());
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
}

}  // namespace
}  // namespace qd::test
