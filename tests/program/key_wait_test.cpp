// Waiting for one key out of a set: every other key is read and ignored.
#include "program/key_wait.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"
#include "tests/program/program_test_support.h"

namespace qd::test {
namespace {

struct AnswerCase {
    const char* name;
    const char* script;
    bool escCancels;
    Answer expected;
};

class YesNo : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(YesNo, TakesTheFirstAcceptedKeyAndNothingAfterIt) {
    // The key after the answer stays in the script for whoever reads next.
    ToolkitProgram h(std::string(GetParam().script) + " \"q\"");
    EXPECT_EQ(waitForYesNo(h.program, GetParam().escCancels), GetParam().expected);
    EXPECT_EQ(h.program.keyboard.waitKey(), 'q');
}

INSTANTIATE_TEST_SUITE_P(
    Keys, YesNo,
    ::testing::Values(
        AnswerCase{"UpperY", "\"Y\"", true, Answer::Yes},
        AnswerCase{"LowerY", "\"y\"", false, Answer::Yes},
        AnswerCase{"UpperN", "\"N\"", true, Answer::No},
        AnswerCase{"LowerN", "\"n\"", false, Answer::No},
        AnswerCase{"EscCancels", "<Esc>", true, Answer::Cancel},
        AnswerCase{"EscIgnoredWhenNotAccepted", "<Esc> \"n\"", false, Answer::No},
        AnswerCase{"OtherKeysIgnored", "<Enter> <Up> <F2> \"x\" <Space> \"Y\"", true, Answer::Yes},
        AnswerCase{"ExtendedKeysAreNeverAnAnswer", "<Alt+Y> <Alt+N> \"N\"", true, Answer::No}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(WaitForKeyIn, ReturnsTheCharacterOfTheAcceptedKey) {
    ToolkitProgram h("\"a\" <Down> \"3\" \"b\"");
    EXPECT_EQ(waitForKeyIn(h.program, "123"), '3');
    EXPECT_EQ(h.program.keyboard.waitKey(), 'b');
}

TEST(PollUntilOneOf, DiscardsOtherKeysAndTellsExtendedKeysByTheirScanCode) {
    // Left is character 0 like Up, but its scan code differs; "H" is Up's scan code as a character.
    ToolkitProgram h("<Left> \"H\" <F2> <Up> \"b\"");
    const KeyString accepted[] = {keyChar(kEsc), keyExtended(kUp)};
    EXPECT_EQ(pollUntilOneOf(h.program, accepted), keyExtended(kUp));
    EXPECT_EQ(h.program.keyboard.waitKey(), 'b');
}

TEST(PollUntilOneOfOrClick, TakesLeftPressesAndTurnsTheWheelIntoUpAndDown) {
    // Releases, moves and right presses are dropped; the wheel only where Up and Down count.
    ToolkitProgram h("{right-click 5 6} {drag 1 1 3 3} <Left> <Esc>");
    Keyboard& k = h.program.keyboard;
    PointerEvent wheel{PointerEvent::Kind::WheelDown};
    k.pointed(wheel);
    const KeyString arrows[] = {keyExtended(kUp), keyExtended(kDown), keyChar(kEsc)};
    EXPECT_EQ(pollUntilOneOfOrClick(h.program, arrows).key, keyExtended(kDown));
    const Input press = pollUntilOneOfOrClick(h.program, arrows);
    ASSERT_TRUE(press.pointer);
    EXPECT_TRUE(press.pointer->leftPress());
    EXPECT_EQ(press.pointer->x, 1);
    wheel.kind = PointerEvent::Kind::WheelUp;
    k.pointed(wheel);
    const KeyString escOnly[] = {keyChar(kEsc)};
    const Input esc = pollUntilOneOfOrClick(h.program, escOnly);
    EXPECT_EQ(esc.key, keyChar(kEsc));
    EXPECT_FALSE(esc.pointer);
}

TEST(PollUntilKey, ReturnsTheWholeKeyString) {
    ToolkitProgram h("<Ctrl+Left>");
    EXPECT_EQ(pollUntilKey(h.program), std::string({'\0', static_cast<char>(115)}));
}

TEST(PollCommandKey, KeysTypedBeforeACloseRequestComeFirstThenItComesAsCtrlQ) {
    ToolkitProgram h("[\"a\" <Up>] {close} \"b\"");
    EXPECT_EQ(pollCommandKey(h.program), keyChar('a'));
    EXPECT_EQ(pollCommandKey(h.program), keyExtended(kUp));
    EXPECT_EQ(pollCommandKey(h.program), keyChar(ctrlKey('Q')));
    // Taken once: the next poll waits for the next key.
    EXPECT_EQ(pollCommandKey(h.program), keyChar('b'));
}

TEST(PollCommandKey, ARequestMadeWhileOtherWaitsReadKeysWaitsForTheModeLoop) {
    ToolkitProgram h("{close} \"y\" \"c\"");
    // A prompt's wait goes past the request...
    EXPECT_EQ(waitForYesNo(h.program, true), Answer::Yes);
    EXPECT_EQ(pollUntilKey(h.program), keyChar('c'));
    // ...and the mode loop's next read, after it has drawn, finds it.
    h.program.screen.plot(0, 0, 1);
    EXPECT_EQ(pollCommandKey(h.program), keyChar(ctrlKey('Q')));
}

TEST(PollCommandKey, ARequestLeftByAnotherWaitIsTakenBeforeTheNextWaitWithNothingDrawn) {
    // A click that closes a menu leaves its release behind, which draws nothing: the mode loop's
    // read after it is a wait, which in the window sleeps until some other event comes.
    ToolkitProgram h("{close} \"y\" \"c\" \"d\"");
    EXPECT_EQ(waitForYesNo(h.program, true), Answer::Yes);
    EXPECT_EQ(pollUntilKey(h.program), keyChar('c'));
    EXPECT_EQ(pollCommandKey(h.program), keyChar(ctrlKey('Q')));
    EXPECT_EQ(pollCommandKey(h.program), keyChar('d'));
}

TEST(WaitForKeyOrClose, EndsOnAKeyOrOnACloseRequest) {
    ToolkitProgram h("<Left> {close} \"z\"");
    EXPECT_TRUE(waitForKeyOrClose(h.program));
    EXPECT_FALSE(waitForKeyOrClose(h.program));
    EXPECT_TRUE(waitForKeyOrClose(h.program));
    EXPECT_FALSE(h.program.keyboard.takeCloseRequest());
}

}  // namespace
}  // namespace qd::test
