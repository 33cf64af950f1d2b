// The window's key events, made up by hand, through the key table: no display needed.
#include "platform/sdl/key_mapping.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/sdl/tests/sdl_test_support.h"

namespace qd {
namespace {

// One row of the table. Its events go in order through one new KeyMapping, and the keystrokes of
// all of them together are compared with expected, so a row checks a whole sequence and not what
// each event gave.
struct Case {
    // Also becomes part of the test's name, with '_' for every character that is not a letter or
    // digit. It must stay unique after that change: "ctrl a" and "ctrl-a" would clash.
    const char* name;
    // The order counts, because a press can decide what becomes of the text after it: in "ctrl a"
    // the text "a" must add nothing to the code 1 of the press.
    std::vector<SDL_Event> events;
    // An empty list is a check too: the events must give no keystroke.
    std::vector<KeyString> expected;
    // Compared for every row, so a row that leaves it out demands that none of its events asks for
    // full screen. As the last member with a default it can be left out.
    bool toggleFullScreen = false;
};

// Lets googletest print a row by its name; without it a failure would show the raw bytes of the
// struct. It has to stay in the namespace of Case to be found.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// Writes each keystroke as its byte values in brackets, so that control codes and zero bytes can
// be read in a failure. Alt+A followed by the letter a gives "[0,30][97]"; no keystrokes give an
// empty string.
std::string show(const std::vector<KeyString>& keys) {
    std::string out;
    for (const KeyString& key : keys) {
        out += '[';
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (i > 0) out += ',';
            // A plain char may be signed, and code 130 would then come out as -126.
            out += std::to_string(static_cast<unsigned char>(key[i]));
        }
        out += ']';
    }
    return out;
}

// For the keypad rows: with this NumLock is on, and a row without it has NumLock off.
constexpr Uint16 kNum = KMOD_NUM;
constexpr Uint16 kCtrl = KMOD_LCTRL;
// The left Alt only. The right one is spelled out in its rows because it may be AltGr: followed by
// the letter's own text it counts as Alt, but followed by other text, such as "@" on the Q key, it
// gives that text.
constexpr Uint16 kAlt = KMOD_LALT;

// Each press comes as SDL sends it: the key event, then the text it types (if any).
const Case kCases[] = {
    // Typed characters come from the text.
    {"letter",
     {keyDown(SDLK_a, SDL_SCANCODE_A), textInput("a"), keyUp(SDLK_a, SDL_SCANCODE_A)},
     {keyChar('a')}},
    {"shifted letter",
     {keyDown(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), textInput("A")},
     {keyChar('A')}},
    {"space", {keyDown(SDLK_SPACE, SDL_SCANCODE_SPACE), textInput(" ")}, {keyChar(' ')}},
    {"e acute", {textInput("\xC3\xA9")}, {keyChar(130)}},
    {"sharp s", {textInput("\xC3\x9F")}, {keyChar(225)}},
    {"no code page form", {textInput("\xE2\x82\xAC")}, {}},
    {"overlong letter", {textInput("\xC1\x81")}, {}},
    {"overlong e acute", {textInput("\xE0\x83\xA9")}, {}},
    {"surrogate", {textInput("\xED\xA0\x80")}, {}},
    {"broken sequence, then a letter",
     {textInput("\xC3"
                "a")},
     {keyChar('a')}},
    {"overlong between kept",
     {textInput("x\xC1\x81"
                "y")},
     {keyChar('x'), keyChar('y')}},
    {"dropped between kept",
     {textInput("x\xE2\x82\xAC"
                "y")},
     {keyChar('x'), keyChar('y')}},

    // Control keys.
    {"enter", {keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN)}, {keyChar(13)}},
    {"keypad enter", {keyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNum)}, {keyChar(13)}},
    {"escape", {keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}, {keyChar(27)}},
    {"backspace", {keyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)}, {keyChar(8)}},
    {"tab", {keyDown(SDLK_TAB, SDL_SCANCODE_TAB)}, {keyChar(9)}},

    // Ctrl with letters, and the text of that press held back.
    {"ctrl a", {keyDown(SDLK_a, SDL_SCANCODE_A, kCtrl), textInput("a")}, {keyChar(1)}},
    {"ctrl h", {keyDown(SDLK_h, SDL_SCANCODE_H, kCtrl), textInput("h")}, {keyChar(8)}},
    {"ctrl m", {keyDown(SDLK_m, SDL_SCANCODE_M, KMOD_RCTRL)}, {keyChar(13)}},
    {"ctrl z",
     {keyDown(SDLK_z, SDL_SCANCODE_Z, kCtrl | KMOD_LSHIFT), textInput("Z")},
     {keyChar(26)}},
    {"ctrl bracket",
     {keyDown(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, kCtrl), textInput("[")},
     {keyChar(27)}},
    {"ctrl digit types nothing", {keyDown(SDLK_1, SDL_SCANCODE_1, kCtrl), textInput("1")}, {}},
    {"hold-back ends with the press",
     {keyDown(SDLK_a, SDL_SCANCODE_A, kCtrl), keyDown(SDLK_b, SDL_SCANCODE_B), textInput("b")},
     {keyChar(1), keyChar('b')}},
    {"ctrl letter of another script",
     {keyDown(0x0444, SDL_SCANCODE_A, kCtrl), textInput("\xD1\x84")},
     {keyChar(1)}},

    // Extended keys.
    {"up", {keyDown(SDLK_UP, SDL_SCANCODE_UP)}, {keyExtended(72)}},
    {"down", {keyDown(SDLK_DOWN, SDL_SCANCODE_DOWN)}, {keyExtended(80)}},
    {"left", {keyDown(SDLK_LEFT, SDL_SCANCODE_LEFT)}, {keyExtended(75)}},
    {"right", {keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT)}, {keyExtended(77)}},
    {"home", {keyDown(SDLK_HOME, SDL_SCANCODE_HOME)}, {keyExtended(71)}},
    {"end", {keyDown(SDLK_END, SDL_SCANCODE_END)}, {keyExtended(79)}},
    {"page up", {keyDown(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP)}, {keyExtended(73)}},
    {"page down", {keyDown(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN)}, {keyExtended(81)}},
    {"insert", {keyDown(SDLK_INSERT, SDL_SCANCODE_INSERT)}, {keyExtended(82)}},
    {"delete", {keyDown(SDLK_DELETE, SDL_SCANCODE_DELETE)}, {keyExtended(83)}},
    {"ctrl left", {keyDown(SDLK_LEFT, SDL_SCANCODE_LEFT, kCtrl)}, {keyExtended(115)}},
    {"ctrl right", {keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_RCTRL)}, {keyExtended(116)}},
    {"ctrl home", {keyDown(SDLK_HOME, SDL_SCANCODE_HOME, kCtrl)}, {keyExtended(119)}},
    {"ctrl end", {keyDown(SDLK_END, SDL_SCANCODE_END, kCtrl)}, {keyExtended(117)}},
    {"ctrl page up", {keyDown(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, kCtrl)}, {keyExtended(132)}},
    {"ctrl page down", {keyDown(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, kCtrl)}, {keyExtended(118)}},
    {"f1", {keyDown(SDLK_F1, SDL_SCANCODE_F1)}, {keyExtended(59)}},
    {"f2", {keyDown(SDLK_F2, SDL_SCANCODE_F2)}, {keyExtended(60)}},
    {"f10", {keyDown(SDLK_F10, SDL_SCANCODE_F10)}, {keyExtended(68)}},
    {"shift f1 is still f1", {keyDown(SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT)}, {keyExtended(59)}},

    // Alt with letters.
    {"alt q", {keyDown(SDLK_q, SDL_SCANCODE_Q, kAlt), textInput("q")}, {keyExtended(16)}},
    {"alt a", {keyDown(SDLK_a, SDL_SCANCODE_A, kAlt)}, {keyExtended(30)}},
    {"alt m",
     {keyDown(SDLK_m, SDL_SCANCODE_M, kAlt | KMOD_LSHIFT), textInput("M")},
     {keyExtended(50)}},
    {"alt z", {keyDown(SDLK_z, SDL_SCANCODE_Z, kAlt)}, {keyExtended(44)}},
    {"alt digit types nothing", {keyDown(SDLK_1, SDL_SCANCODE_1, kAlt), textInput("1")}, {}},
    {"right alt letter",
     {keyDown(SDLK_s, SDL_SCANCODE_S, KMOD_RALT), textInput("s")},
     {keyExtended(31)}},
    {"right alt letter, no text",
     {keyDown(SDLK_s, SDL_SCANCODE_S, KMOD_RALT), keyUp(SDLK_s, SDL_SCANCODE_S, KMOD_RALT)},
     {keyExtended(31)}},
    {"right alt as altgr",
     {keyDown(SDLK_q, SDL_SCANCODE_Q, KMOD_RALT), textInput("@")},
     {keyChar('@')}},
    {"right alt digit as altgr",
     {keyDown(SDLK_7, SDL_SCANCODE_7, KMOD_RALT), textInput("{")},
     {keyChar('{')}},
    {"alt enter", {keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, kAlt)}, {}, true},
    {"alt keypad enter",
     {keyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT | kNum)},
     {},
     true},

    // The keypad with NumLock on: digits, exactly once.
    {"num 8", {keyDown(SDLK_KP_8, SDL_SCANCODE_KP_8, kNum), textInput("8")}, {keyChar('8')}},
    {"num 0", {keyDown(SDLK_KP_0, SDL_SCANCODE_KP_0, kNum), textInput("0")}, {keyChar('0')}},
    {"num 5", {keyDown(SDLK_KP_5, SDL_SCANCODE_KP_5, kNum), textInput("5")}, {keyChar('5')}},
    {"num point",
     {keyDown(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum), textInput(".")},
     {keyChar('.')}},
    {"num plus",
     {keyDown(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, kNum), textInput("+")},
     {keyChar('+')}},
    {"num minus",
     {keyDown(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, kNum), textInput("-")},
     {keyChar('-')}},
    {"shift turns numlock round",
     {keyDown(SDLK_KP_8, SDL_SCANCODE_KP_8, kNum | KMOD_LSHIFT)},
     {keyExtended(72)}},

    // The keypad with NumLock off: cursor keys, no digits.
    {"pad 8", {keyDown(SDLK_KP_8, SDL_SCANCODE_KP_8), textInput("8")}, {keyExtended(72)}},
    {"pad 2", {keyDown(SDLK_KP_2, SDL_SCANCODE_KP_2)}, {keyExtended(80)}},
    {"pad 4", {keyDown(SDLK_KP_4, SDL_SCANCODE_KP_4)}, {keyExtended(75)}},
    {"pad 6", {keyDown(SDLK_KP_6, SDL_SCANCODE_KP_6)}, {keyExtended(77)}},
    {"pad 7", {keyDown(SDLK_KP_7, SDL_SCANCODE_KP_7)}, {keyExtended(71)}},
    {"pad 1", {keyDown(SDLK_KP_1, SDL_SCANCODE_KP_1)}, {keyExtended(79)}},
    {"pad 9", {keyDown(SDLK_KP_9, SDL_SCANCODE_KP_9)}, {keyExtended(73)}},
    {"pad 3", {keyDown(SDLK_KP_3, SDL_SCANCODE_KP_3)}, {keyExtended(81)}},
    {"pad 0", {keyDown(SDLK_KP_0, SDL_SCANCODE_KP_0)}, {keyExtended(82)}},
    {"pad point",
     {keyDown(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), textInput(".")},
     {keyExtended(83)}},
    {"pad 5", {keyDown(SDLK_KP_5, SDL_SCANCODE_KP_5), textInput("5")}, {}},
    {"pad ctrl 4", {keyDown(SDLK_KP_4, SDL_SCANCODE_KP_4, kCtrl)}, {keyExtended(115)}},
    {"pad plus", {keyDown(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS), textInput("+")}, {keyChar('+')}},
    {"pad key known by its code only",
     {keyDown(SDLK_KP_6, SDL_SCANCODE_UNKNOWN)},
     {keyExtended(77)}},

    // Nothing.
    {"modifiers alone",
     {keyDown(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), keyDown(SDLK_LCTRL, SDL_SCANCODE_LCTRL, kCtrl),
      keyDown(SDLK_LALT, SDL_SCANCODE_LALT, kAlt),
      keyDown(SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR)},
     {}},
    {"releases", {keyUp(SDLK_UP, SDL_SCANCODE_UP), keyUp(SDLK_RETURN, SDL_SCANCODE_RETURN)}, {}},
    {"unknown keys",
     {keyDown(SDLK_F11, SDL_SCANCODE_F11), keyDown(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN),
      keyDown(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN)},
     {}},
};

// Carries nothing but the row, which makes each row a test of its own: one that fails does not
// keep the others from running.
class KeyMappingTest : public testing::TestWithParam<Case> {};

TEST_P(KeyMappingTest, GivesTheKeystrokes) {
    const Case& c = GetParam();
    // New for each row, since a mapping remembers the last press to hold its text back; a shared
    // one could carry that from the end of one row into the next.
    KeyMapping mapping;
    std::vector<KeyString> keys;
    bool toggled = false;
    for (const SDL_Event& event : c.events) {
        const KeyTranslation out = mapping.translate(event);
        keys.insert(keys.end(), out.keys.begin(), out.keys.end());
        // Once set it stays set, so a later event of the row that asks for nothing does not wipe
        // out the request.
        toggled = toggled || out.toggleFullScreen;
    }
    // The brackets mark where each keystroke ends, so equal strings mean the same number of
    // keystrokes, in the same order, with the same bytes.
    EXPECT_EQ(show(keys), show(c.expected));
    EXPECT_EQ(toggled, c.toggleFullScreen);
}

INSTANTIATE_TEST_SUITE_P(Events, KeyMappingTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores here: the
                             // row "ctrl a" runs as
                             // Events/KeyMappingTest.GivesTheKeystrokes/ctrl_a.
                             std::string name;
                             // The cast below is needed because isalnum() is undefined for a
                             // negative char other than EOF.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Checks the scan codes as a set. The three ranges below hold 10 + 9 + 7 = 26 codes, so 26 letters
// that stay inside them without a repeat use each code exactly once. Which letter has which code
// is fixed for a few letters by rows of the table, such as 16 for "alt q".
TEST(KeyMapping, EveryLetterWithAltHasItsOwnScanCode) {
    KeyMapping mapping;
    std::vector<int> seen;
    for (int i = 0; i < 26; ++i) {
        // SDL numbers the letters a to z without gaps both as key codes and as scan codes, so one
        // index gives a matching pair: 16 is Q in both.
        const auto out = mapping.translate(
            keyDown(SDLK_a + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), kAlt));
        // These two size checks are ASSERTs because the lines after them read the first keystroke
        // and its second byte, which must exist.
        ASSERT_EQ(out.keys.size(), 1u) << char('a' + i);
        ASSERT_EQ(out.keys[0].size(), 2u);
        // The leading zero tells an extended key from a character; the byte 16 alone would be the
        // code of Ctrl+P.
        EXPECT_EQ(out.keys[0][0], '\0');
        const int scan = static_cast<unsigned char>(out.keys[0][1]);
        // The letter rows of the PC keyboard: Q..P, A..L, Z..M.
        EXPECT_TRUE((scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                    (scan >= 44 && scan <= 50))
            << char('a' + i) << " " << scan;
        // Has to come before the code is added to the list, or every letter would find itself
        // there.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), scan), 0) << char('a' + i);
        seen.push_back(scan);
    }
}

TEST(KeyMapping, EveryLetterWithCtrlIsItsControlCode) {
    KeyMapping mapping;
    for (int i = 0; i < 26; ++i) {
        const auto out = mapping.translate(
            keyDown(SDLK_a + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), KMOD_RCTRL));
        // Comparing the whole list also catches a second keystroke or a missing one, and a failure
        // shows the bytes, such as "[1]" for A.
        EXPECT_EQ(show(out.keys), show({keyChar(i + 1)})) << char('a' + i);
    }
}

// The mapping must pass over events that are not about keys without typing anything or switching
// to full screen.
TEST(KeyMapping, OtherEventsGiveNothing) {
    KeyMapping mapping;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    // Window events share one type and tell their kind in this second field; an exposed window
    // only needs drawing again.
    window.window.event = SDL_WINDOWEVENT_EXPOSED;
    // Both events go through the same mapping, so the second is also checked after the first has
    // been passed over.
    for (const SDL_Event& e : {motion, window}) {
        const KeyTranslation out = mapping.translate(e);
        EXPECT_TRUE(out.keys.empty());
        EXPECT_FALSE(out.toggleFullScreen);
    }
}

}  // namespace
}  // namespace qd
