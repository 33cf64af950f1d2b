/*
 * Feeds script texts to parseScript and checks the steps that come back, or the ScriptError thrown
 * when a text is refused. A Script is read by step index: kind() tells what a step is, and keys(),
 * waitMs(), file() or pointer() gives its content. Two helpers pull only the keys or only the
 * pointer events out of the steps, so tests that use them also check size() or kind() where the
 * step structure matters. Refusals are checked by the message text, either whole or just for its
 * line number.
 */
#include "platform/headless/script.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "tests/test_names.h"

namespace qd {
namespace {

using test::nameFromText;

// All keys of a script in order, with the group and wait structure flattened out.
std::vector<KeyString> keysOf(const Script& script) {
    std::vector<KeyString> keys;
    // Steps of other kinds add nothing, and a group adds its keys one by one: "<Enter> {close}
    // {CLOSE} <Esc>" gives two keys from four steps.
    for (std::size_t i = 0; i < script.size(); ++i)
        if (script.kind(i) == Script::Kind::Keys)
            for (const auto& k : script.keys(i)) keys.push_back(k);
    return keys;
}

// The script is a C string and so ends at its first NUL. Tests that need a NUL inside the text
// build a std::string with an explicit length instead.
struct KeyCase {
    const char* script;
    std::vector<KeyString> keys;
};

class ScriptKeys : public ::testing::TestWithParam<KeyCase> {};

// Whole lists are compared, so a missing, extra or misplaced key fails the case.
TEST_P(ScriptKeys, GiveTheirKeyStrings) {
    EXPECT_EQ(keysOf(parseScript(GetParam().script)), GetParam().keys);
}

// A control letter gives its place in the alphabet, whatever the case of "ctrl": <ctrl+h> is 8,
// the same key as <Backspace>, and <Ctrl+[> is 27, the same as <Esc>. Keypad digits come out as
// plain characters, not extended keys. Blanks between keys are optional, and # hides the rest of
// its line, so only <Enter> is left of the comment case. The last argument makes each test name
// from the script text, since gtest takes only letters, digits and underscores there and needs the
// names to differ.
INSTANTIATE_TEST_SUITE_P(
    Names, ScriptKeys,
    ::testing::Values(
        KeyCase{"<Esc> <Enter> <Space> <Backspace> <Tab>",
                {keyChar(27), keyChar(13), keyChar(32), keyChar(8), keyChar(9)}},
        KeyCase{"<Up><Down><Left><Right>",
                {keyExtended(72), keyExtended(80), keyExtended(75), keyExtended(77)}},
        KeyCase{"<Home> <End> <PgUp> <PgDn> <Ins> <Del>",
                {keyExtended(71), keyExtended(79), keyExtended(73), keyExtended(81),
                 keyExtended(82), keyExtended(83)}},
        KeyCase{"<F1> <F2> <F10>", {keyExtended(59), keyExtended(60), keyExtended(68)}},
        KeyCase{"<Ctrl+A> <Ctrl+Z> <ctrl+h> <Ctrl+[>",
                {keyChar(1), keyChar(26), keyChar(8), keyChar(27)}},
        KeyCase{"<Ctrl+Left> <Ctrl+Right> <Ctrl+Home> <Ctrl+End> <Ctrl+PgUp> <Ctrl+PgDn>",
                {keyExtended(115), keyExtended(116), keyExtended(119), keyExtended(117),
                 keyExtended(132), keyExtended(118)}},
        KeyCase{"<Alt+A> <Alt+Q> <Alt+M>", {keyExtended(30), keyExtended(16), keyExtended(50)}},
        KeyCase{"<KP0> <KP8>", {keyChar('0'), keyChar('8')}},
        KeyCase{"<chr 180> <ext 72> <chr 1>", {keyChar(180), keyExtended(72), keyChar(1)}},
        KeyCase{
            "\"aB \\\"q\\\\\"",
            {keyChar('a'), keyChar('B'), keyChar(' '), keyChar('"'), keyChar('q'), keyChar('\\')}},
        KeyCase{"\"q\xE9\x7F\"", {keyChar('q'), keyChar(0xE9), keyChar(0x7F)}},
        KeyCase{"[<chr 255> <ext 0> \"z\"] <ext 255>",
                {keyChar(255), keyExtended(0), keyChar('z'), keyExtended(255)}},
        KeyCase{"# a comment <Esc>\n<Enter> # another\n", {keyChar(13)}}, KeyCase{"", {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return nameFromText(info.param.script); });

TEST(Script, GroupsWaitsAndScreenshotsAreSteps) {
    const Script steps = parseScript(
        "<Enter> [<Esc> \"ab\"] {wait 250} {png out.png} <Up> {png b.png} {wait 4294967295}");
    // A group counts as one step however many keys it holds, here three. The test stops if the
    // count is wrong, because the lines below read steps by index.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_FALSE(steps.group(0));
    EXPECT_TRUE(steps.group(1));
    EXPECT_EQ(steps.keys(1), (std::vector<KeyString>{keyChar(27), keyChar('a'), keyChar('b')}));
    EXPECT_EQ(steps.kind(2), Script::Kind::Wait);
    EXPECT_EQ(steps.waitMs(2), 250u);
    EXPECT_EQ(steps.kind(3), Script::Kind::Png);
    EXPECT_EQ(steps.file(3), "out.png");
    EXPECT_EQ(steps.keys(4), std::vector<KeyString>{keyExtended(72)});
    EXPECT_EQ(steps.file(5), "b.png");
    // 4294967295 is the largest value 32 bits can hold, so it must come through unchanged.
    EXPECT_EQ(steps.waitMs(6), 4294967295u);
}

// Every character outside plain ASCII is shown as \xNN, so a message is never cut off at a NUL
// or garbled on the terminal.
TEST(Script, MessagesShowOddBytesEscaped) {
    // The lengths 11, 5 and 9 count the bytes including the NUL; without them the string would end
    // there. Of the two bytes C3 A9 only the first is reported, because parsing stops at it.
    const struct {
        std::string script;
        const char* message;
    } cases[] = {
        {std::string("<Esc>\0<Esc>", 11), "line 1: unexpected character '\\x00'"},
        {"\n\xC3\xA9", "line 2: unexpected character '\\xc3'"},
        {"<Ctrl+\x01\xFF>", "line 1: unknown key <Ctrl+\\x01\\xff>"},
        {"{beep\x7F}", "line 1: unknown command {beep\\x7f}"},
        {std::string("\"a\0b\"", 5), "line 1: a text cannot hold the character \\x00"},
        {std::string("{png a\0b}", 9), "line 1: a file name cannot hold the character \\x00"},
    };
    for (const auto& c : cases) {
        try {
            parseScript(c.script);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << escapedText(c.script);
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Waits take 32 bits; anything longer is refused rather than wrapped round.
TEST(Script, AWaitTooLongIsRefused) {
    // The first value is 2^32, one more than fits, and would wrap to 0. The second overflows 64
    // bits as well, so a range check made after the digits are added up could miss it.
    for (const char* script : {"{wait 4294967296}", "{wait 99999999999999999999999}"}) {
        try {
            parseScript(script);
            ADD_FAILURE() << "accepted: " << script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), "line 1: {wait MS} waits at most 4294967295 ms");
        }
    }
}

// A script's memory stays near the size of its text: a key takes 8 bytes, one in a group 2.
TEST(Script, AMillionKeysTakeAFewMegabytes) {
    std::string text;
    // Even turns add a quoted x and odd turns <Up>, which is why step 499998 is x and step 499999
    // is <Up> below.
    for (int i = 0; i < 500000; ++i) text += i % 2 ? "<Up> " : "\"x\"";
    // Ten keys to a group: five named ones and the five letters of the text.
    for (int i = 0; i < 50000; ++i) text += "[<Esc> <Enter> <Space> <ext 80> <chr 200> \"abcde\"]";
    const Script script = parseScript(text);
    ASSERT_EQ(script.size(), 550000u);
    EXPECT_EQ(script.keys(499999), std::vector<KeyString>{keyExtended(72)});
    EXPECT_EQ(script.keys(499998), std::vector<KeyString>{keyChar('x')});
    EXPECT_EQ(script.keys(549999),
              (std::vector<KeyString>{keyChar(27), keyChar(13), keyChar(32), keyExtended(80),
                                      keyChar(200), keyChar('a'), keyChar('b'), keyChar('c'),
                                      keyChar('d'), keyChar('e')}));
    // 500,000 single keys and 500,000 in groups.
    EXPECT_LE(script.bytes(), 500000u * 8 + 50000u * 8 + 500000u * 2 + 1024);
}

TEST(Script, CloseIsAStepOfItsOwn) {
    // Command names are read without regard to case.
    const Script steps = parseScript("<Enter> {close} {CLOSE} <Esc>");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps.kind(1), Script::Kind::Close);
    EXPECT_EQ(steps.kind(2), Script::Kind::Close);
    EXPECT_TRUE(steps.keys(1).empty());
    EXPECT_EQ(keysOf(steps), (std::vector<KeyString>{keyChar(13), keyChar(27)}));
}

using Kind = PointerEvent::Kind;
using Button = PointerEvent::Button;

// In the cases below, second is set on the second press of a double click and held on the moves of
// a drag; everything else leaves both false.
PointerEvent event(Kind kind, Button button, int x, int y, bool second = false, bool held = false) {
    return PointerEvent{kind, button, x, y, second, held};
}

std::vector<PointerEvent> pointerOf(const Script& script) {
    std::vector<PointerEvent> events;
    for (std::size_t i = 0; i < script.size(); ++i)
        if (script.kind(i) == Script::Kind::Pointer) events.push_back(script.pointer(i));
    return events;
}

TEST(Script, ClicksArePressAndReleaseSteps) {
    // Only the second press of a double click is marked, not its release. A drag gives a press,
    // one move for each pixel of the longer direction and a release. From 5,5 to 8,6 that is three
    // moves, with y at 5.33 and 5.67 rounded to 5 and 6. The starting pixel gets no move, so a
    // drag that goes nowhere is a plain click.
    const struct {
        const char* script;
        std::vector<PointerEvent> events;
    } cases[] = {
        {"{click 639 199}",
         {event(Kind::Press, Button::Left, 639, 199),
          event(Kind::Release, Button::Left, 639, 199)}},
        {"{right-click 0 7}",
         {event(Kind::Press, Button::Right, 0, 7), event(Kind::Release, Button::Right, 0, 7)}},
        {"{double-click 12 34}",
         {event(Kind::Press, Button::Left, 12, 34), event(Kind::Release, Button::Left, 12, 34),
          event(Kind::Press, Button::Left, 12, 34, true),
          event(Kind::Release, Button::Left, 12, 34)}},
        // A drag moves through every pixel of the line and lets go at its end.
        {"{drag 5 5 8 6}",
         {event(Kind::Press, Button::Left, 5, 5),
          event(Kind::Move, Button::Left, 6, 5, false, true),
          event(Kind::Move, Button::Left, 7, 6, false, true),
          event(Kind::Move, Button::Left, 8, 6, false, true),
          event(Kind::Release, Button::Left, 8, 6)}},
        {"{drag 3 9 3 7}",
         {event(Kind::Press, Button::Left, 3, 9),
          event(Kind::Move, Button::Left, 3, 8, false, true),
          event(Kind::Move, Button::Left, 3, 7, false, true),
          event(Kind::Release, Button::Left, 3, 7)}},
        {"{drag 4 4 4 4}",
         {event(Kind::Press, Button::Left, 4, 4), event(Kind::Release, Button::Left, 4, 4)}},
    };
    for (const auto& c : cases) {
        const Script script = parseScript(c.script);
        EXPECT_EQ(pointerOf(script), c.events) << c.script;
        // pointerOf skips other kinds of step, so only this count would show a stray one.
        EXPECT_EQ(script.size(), c.events.size()) << c.script;  // one step each
    }
}

TEST(Script, MistakesNameTheirLine) {
    // The screen is 640 by 200, so 640 and 200 are the first values out of range, and a drag's end
    // is checked like its start. A key or command must close on the line where it opens. Waits and
    // closes are refused inside a group. In a quoted text the backslash case holds a backslash and
    // an n, not a line break.
    const struct {
        const char* script;
        const char* line;
    } cases[] = {
        {"<Esc>\n<Nope>", "line 2"},
        {"<Esc", "line 1"},
        {"\n\n\"open", "line 3"},
        {"[<Esc>", "line 1"},
        {"]", "line 1"},
        {"{wait x}", "line 1"},
        {"{png}", "line 1"},
        {"{sleep 4}", "line 1"},
        {"[<Esc> {wait 5}]", "line 1"},
        {"<chr 0>", "line 1"},
        {"<Esc> stray", "line 1"},
        {"\"bad \\n escape\"", "line 1"},
        {"{close now}", "line 1"},
        {"[{close}]", "line 1"},
        {"{wait\n5}", "line 1"},
        {"<Esc\n>", "line 1"},
        {"\n{wait -5}", "line 2"},
        {"\n\n{click 640 0}", "line 3"},
        {"{click 0 200}", "line 1"},
        {"<Esc>\n{right-click -1 5}", "line 2"},
        {"{double-click 5}", "line 1"},
        {"{drag 0 0 10 x}", "line 1"},
        {"\n{drag 0 0 10 250}", "line 2"},
        {"{click 1 2 3}", "line 1"},
        {"{click 1.5 2}", "line 1"},
    };
    for (const auto& c : cases) {
        try {
            parseScript(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            // Only the line number is looked for; the rest of the wording is free to change here.
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos)
                << c.script << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace qd
