// The page's key events, made up by hand, through the key table shared with the window.
#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace qd {
namespace {

// An extended key is told by its scan code, so the two are not interchangeable for the same
// number: ext(72) is Up, while ch(72) is the letter H.
constexpr auto ch = keyChar;
constexpr auto ext = keyExtended;

// Powers of two, so that a case can join them with |: Ctrl | Alt | AltGr is 1 + 2 + 8 = 11, and
// event() takes the flags apart again with masks.
enum Mods { None = 0, Ctrl = 1, Alt = 2, Shift = 4, AltGr = 8 };

// A key event: `key` is a name when `character` is 0.
BrowserKeyEvent event(const char* key, const char* code, char32_t character, int mods = None) {
    BrowserKeyEvent e;
    // Nothing checks that key and character agree. A case spells its letter twice, in UTF-8 for
    // key and as a code point for character: "\xc3\xa9" goes with U+00E9.
    e.key = key;
    e.code = code;
    e.character = character;
    e.ctrl = (mods & Ctrl) != 0;
    e.alt = (mods & Alt) != 0;
    e.shift = (mods & Shift) != 0;
    // AltGr does not bring Ctrl and Alt with it. A case that wants all three, as AltGrQTypesAt
    // does, has to pass all three.
    e.altGraph = (mods & AltGr) != 0;
    return e;
}
BrowserKeyEvent named(const char* key, const char* code, int mods = None) {
    return event(key, code, 0, mods);
}

// An empty expected list means that the event must give no keystroke. The name also becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct Case {
    const char* name;
    BrowserKeyEvent event;
    std::vector<KeyString> expected;
    bool toggleFullScreen = false;
};

// GoogleTest prints the parameter of a failing test through this operator; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class BrowserKeysTest : public ::testing::TestWithParam<Case> {};

TEST_P(BrowserKeysTest, GivesTheProgramsKeystrokes) {
    const Case& c = GetParam();
    const BrowserKeys out = translateBrowserKey(c.event);
    EXPECT_EQ(out.keys, c.expected);
    // Checked for every case, so an ordinary key that switched full screen would fail, and
    // Alt+Enter has to give the switch and no keystroke.
    EXPECT_EQ(out.toggleFullScreen, c.toggleFullScreen);
}

// Ctrl with a letter gives its place in the alphabet: Q is 17, S is 19, and H and M land on
// Backspace's 8 and Enter's 13. The bracket follows the same rule in ASCII, 91 - 64 = 27. Some
// cases differ in one respect only: "Numpad8" gives the digit or ext(72) according to key and
// character, and Q with Ctrl and Alt set types @ instead of 17 once AltGr is set too.
const Case kCases[] = {
    // The extended keys of the program's key table.
    {"Up", named("ArrowUp", "ArrowUp"), {ext(72)}},
    {"Down", named("ArrowDown", "ArrowDown"), {ext(80)}},
    {"Left", named("ArrowLeft", "ArrowLeft"), {ext(75)}},
    {"Right", named("ArrowRight", "ArrowRight"), {ext(77)}},
    {"CtrlLeft", named("ArrowLeft", "ArrowLeft", Ctrl), {ext(115)}},
    {"CtrlRight", named("ArrowRight", "ArrowRight", Ctrl), {ext(116)}},
    {"Home", named("Home", "Home"), {ext(71)}},
    {"PgUp", named("PageUp", "PageUp"), {ext(73)}},
    {"End", named("End", "End"), {ext(79)}},
    {"PgDn", named("PageDown", "PageDown"), {ext(81)}},
    {"CtrlHome", named("Home", "Home", Ctrl), {ext(119)}},
    {"CtrlPgUp", named("PageUp", "PageUp", Ctrl), {ext(132)}},
    {"CtrlEnd", named("End", "End", Ctrl), {ext(117)}},
    {"CtrlPgDn", named("PageDown", "PageDown", Ctrl), {ext(118)}},
    {"F1", named("F1", "F1"), {ext(59)}},
    {"F2", named("F2", "F2"), {ext(60)}},
    {"F10", named("F10", "F10"), {ext(68)}},
    {"F11IsNotThePrograms", named("F11", "F11"), {}},
    // Control codes.
    {"Enter", named("Enter", "Enter"), {ch(13)}},
    {"KeypadEnter", named("Enter", "NumpadEnter"), {ch(13)}},
    {"Escape", named("Escape", "Escape"), {ch(27)}},
    {"Backspace", named("Backspace", "Backspace"), {ch(8)}},
    {"CtrlA", event("a", "KeyA", 'a', Ctrl), {ch(1)}},
    {"CtrlQ", event("q", "KeyQ", 'q', Ctrl), {ch(17)}},
    {"CtrlShiftS", event("S", "KeyS", 'S', Ctrl | Shift), {ch(19)}},
    {"CtrlHIsBackspace", event("h", "KeyH", 'h', Ctrl), {ch(8)}},
    {"CtrlMIsEnter", event("m", "KeyM", 'm', Ctrl), {ch(13)}},
    {"CtrlBracketIsEscape", event("[", "BracketLeft", '[', Ctrl), {ch(27)}},
    {"CtrlDigitGivesNothing", event("1", "Digit1", '1', Ctrl), {}},
    // A layout without Latin letters: Ctrl goes by the key's place on a US keyboard.
    {"CtrlOnCyrillicLayout", event("\xd1\x84", "KeyA", U'\u0444', Ctrl), {ch(1)}},
    // Characters, in code page 437.
    {"Space", event(" ", "Space", ' '), {ch(32)}},
    {"Plus", event("+", "Equal", '+', Shift), {ch(43)}},
    {"Minus", event("-", "Minus", '-'), {ch(45)}},
    {"ShiftA", event("A", "KeyA", 'A', Shift), {ch(65)}},
    {"EAcute", event("\xc3\xa9", "Digit2", U'\u00e9'), {ch(130)}},
    {"EuroHasNoCode", event("\xe2\x82\xac", "KeyE", U'\u20ac', AltGr), {}},
    {"AltGrQTypesAt", event("@", "KeyQ", '@', Ctrl | Alt | AltGr), {ch(64)}},
    {"DeadKeyGivesNothing", named("Dead", "BracketLeft"), {}},
    {"ShiftAloneGivesNothing", named("Shift", "ShiftLeft", Shift), {}},
    // The keypad: digits with NumLock on, the cursor keys printed on it with NumLock off.
    {"Keypad8WithNumLock", event("8", "Numpad8", '8'), {ch('8')}},
    {"Keypad8WithoutNumLock", named("ArrowUp", "Numpad8"), {ext(72)}},
    {"CtrlKeypad4WithoutNumLock", named("ArrowLeft", "Numpad4", Ctrl), {ext(115)}},
    {"Keypad5WithoutNumLock", named("Clear", "Numpad5"), {}},
    {"KeypadPlus", event("+", "NumpadAdd", '+'), {ch(43)}},
    // Alt.
    {"AltX", event("x", "KeyX", 'x', Alt), {ext(45)}},
    {"AltDigitGivesNothing", event("1", "Digit1", '1', Alt), {}},
    {"AltEnterSwitchesFullScreen", named("Enter", "Enter", Alt), {}, true},
};

INSTANTIATE_TEST_SUITE_P(Keys, BrowserKeysTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qd
