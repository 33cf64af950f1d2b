// The keyboard over a scripted key source: function-key settings, the bounded type-ahead buffer,
// flushing, the waits, and what the keyboard tells the source about the program waiting.
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "screen/music.h"
#include "screen/offscreen_display.h"
#include "screen/screen.h"

namespace qd {
namespace {

// Hands over the keys typed so far at the next request; a blocking request with none typed gets
// the next key that "arrives while waiting", and ends the run when there is none.
class ScriptedKeys : public KeySource {
public:
    // The request is recorded before anything else, so it can be inspected even if the call then
    // ends by throwing.
    void collect(const KeyRequest& request, KeySink& sink) override {
        requests.push_back(request);
        if (typed.empty() && request.blocking) {
            // Stands in for a wait that would never end: a test whose keyboard blocks unexpectedly
            // fails here and does not hang.
            if (arriving.empty()) throw ProgramExit{1};
            // Moves over one key only; further arrivals stay queued for later blocking requests.
            typed.push_back(arriving.front());
            arriving.pop_front();
        }
        for (const KeyString& key : typed) sink.typed(key);
        // Each key is handed over once. One the keyboard has no room for is lost, because it is
        // not offered again.
        typed.clear();
    }
    void keyTaken() override { ++taken; }

    std::vector<KeyString> typed;
    std::deque<KeyString> arriving;
    std::vector<KeyRequest> requests;
    int taken = 0;
};

// Returns at once from both calls, so playing music in these tests takes no time.
class SilentTones : public ToneGenerator {
public:
    void queue(const Tone&) override {}
    void waitUntilPlayed() override {}
};

// Writes each keystroke as its character codes in brackets, so keyChar('a') becomes [97]. The cast
// to unsigned char keeps code 180 from printing as a negative number where char is signed.
std::string show(const std::vector<KeyString>& keys) {
    std::string out;
    for (const KeyString& key : keys) {
        out += '[';
        for (std::size_t i = 0; i < key.size(); ++i)
            out += (i ? "," : "") + std::to_string(static_cast<unsigned char>(key[i]));
        out += ']';
    }
    return out;
}

class KeyboardTest : public ::testing::Test {
protected:
    // Polls until the buffer is empty.
    std::vector<KeyString> drain() {
        // An empty string from pollKey() means there is no key, which ends the loop.
        std::vector<KeyString> out;
        for (KeyString key = keyboard.pollKey(); !key.empty(); key = keyboard.pollKey())
            out.push_back(key);
        return out;
    }

    // The order matters: the screen is built from the display, the music player from the tones,
    // and the keyboard from keys, screen and music, so each must be declared after what it uses.
    OffscreenDisplay display;
    Screen screen{display};
    SilentTones tones;
    MusicPlayer music{tones};
    ScriptedKeys keys;
    Keyboard keyboard{keys, screen, music};
};

TEST_F(KeyboardTest, FunctionKeysDeliverTheirSettingOrTheirOwnKeyString) {
    // A softKey of 0 means that no setting is made. Function keys F1 to F10 have scan codes 59 to
    // 68, so scan code 61 looks up setting 3. An empty setting counts as none, and the key then
    // delivers its own string.
    struct Case {
        const char* what;
        int softKey;
        std::string setting;
        KeyString typed;
        std::vector<KeyString> expected;
    };
    const Case cases[] = {
        {"F1 set to 180", 1, "\xB4", keyExtended(59), {keyChar(180)}},
        {"F2 set empty", 2, "", keyExtended(60), {keyExtended(60)}},
        {"F4 never set", 0, "", keyExtended(62), {keyExtended(62)}},
        {"F10 with a text", 10, "ok", keyExtended(68), {keyChar('o'), keyChar('k')}},
        {"a full setting",
         3,
         "ABCDEFGHIJKLMNO",
         keyExtended(61),
         {keyChar('A'), keyChar('B'), keyChar('C'), keyChar('D'), keyChar('E'), keyChar('F'),
          keyChar('G'), keyChar('H'), keyChar('I'), keyChar('J'), keyChar('K'), keyChar('L'),
          keyChar('M'), keyChar('N'), keyChar('O')}},
        // Scan codes of other keys are not function keys, whatever is set.
        {"Up with F1 set", 1, "\xB4", keyExtended(72), {keyExtended(72)}},
        {"Ctrl+Home", 1, "\xB4", keyExtended(119), {keyExtended(119)}},
    };
    for (const Case& c : cases) {
        ScriptedKeys source;
        // A new keyboard for each case, so that no setting or buffered key carries over from the
        // one before.
        Keyboard fresh(source, screen, music);
        if (c.softKey) fresh.setSoftKey(c.softKey, c.setting);
        source.typed = {c.typed};
        std::vector<KeyString> got;
        for (KeyString key = fresh.pollKey(); !key.empty(); key = fresh.pollKey())
            got.push_back(key);
        EXPECT_EQ(show(got), show(c.expected)) << c.what;
    }
}

TEST_F(KeyboardTest, TheBufferHoldsFifteenKeystrokesAndDropsTheRest) {
    // Twenty keys, a to t, arrive in a single request; the first fifteen, a to o, are kept in
    // order.
    for (char c = 'a'; c <= 't'; ++c) keys.typed.push_back(keyChar(c));
    std::vector<KeyString> expected;
    for (char c = 'a'; c <= 'o'; ++c) expected.push_back(keyChar(c));
    EXPECT_EQ(show(drain()), show(expected));

    // Once there is room again, keys are taken as usual; a setting longer than the room left is
    // cut off too.
    keyboard.setSoftKey(1, "XYZ");
    // Fourteen keys leave room for one more. F1 then expands to three characters, of which only X
    // fits, which makes fifteen in all.
    for (int i = 0; i < 14; ++i) keys.typed.push_back(keyExtended(72));
    keys.typed.push_back(keyExtended(59));
    const std::vector<KeyString> got = drain();
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got.back(), keyChar('X'));
}

TEST_F(KeyboardTest, FlushDropsEverythingTypedAheadButNotLaterKeys) {
    keys.typed = {keyChar('a'), keyChar('b'), keyChar('c')};
    EXPECT_EQ(keyboard.pollKey(), keyChar('a'));
    // At this point b and c are in the keyboard's buffer while d is still with the source. The
    // flush has to clear both places, or the next poll would return one of them.
    keys.typed = {keyChar('d')};  // typed, not yet taken in
    keyboard.flushKeyboard();
    EXPECT_EQ(keyboard.pollKey(), KeyString{});
    keys.typed = {keyChar('e')};
    EXPECT_EQ(keyboard.pollKey(), keyChar('e'));
    EXPECT_TRUE(keyboard.bufferEmpty());
}

TEST_F(KeyboardTest, WaitKeyReturnsTheFirstCharacterOfTheKeystroke) {
    struct Case {
        KeyString key;
        int expected;
    };
    for (const Case& c : {Case{keyChar('y'), 'y'}, Case{keyChar(27), 27}, Case{keyChar(180), 180},
                          Case{keyExtended(72), 0}, Case{keyExtended(60), 0}}) {
        // Nothing has been typed, so waitKey() has to make a blocking request to get this key.
        keys.arriving = {c.key};
        EXPECT_EQ(keyboard.waitKey(), c.expected) << show({c.key});
        // The scan code of an extended key does not turn up as a keystroke of its own.
        EXPECT_EQ(keyboard.pollKey(), KeyString{}) << show({c.key});
    }
    // A key typed ahead is returned without waiting.
    keys.typed = {keyChar('n'), keyChar('y')};
    // Takes n and leaves y in the buffer. No key is due to arrive, so a blocking request in the
    // next call would throw ProgramExit.
    keyboard.pollKey();
    EXPECT_EQ(keyboard.waitKey(), 'y');
}

TEST_F(KeyboardTest, WaitKeyPressLeavesTheKeyInTheBuffer) {
    keys.arriving = {keyChar('q')};
    keyboard.waitKeyPress();
    // The key has been collected but not consumed. keyTaken() is called only once pollKey() hands
    // it to the program.
    EXPECT_EQ(keys.taken, 0);
    EXPECT_FALSE(keyboard.bufferEmpty());
    EXPECT_EQ(keyboard.pollKey(), keyChar('q'));
    EXPECT_EQ(keys.taken, 1);
    EXPECT_EQ(keyboard.pollKey(), KeyString{});
}

TEST_F(KeyboardTest, TheSourceIsToldWhenTheProgramIsWaiting) {
    // The actions a case can string together; TypeTwo gives the source two keys to deliver at its
    // next request.
    enum Step { Poll, Draw, Music, WaitKey, WaitKeyPress, TypeTwo };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool waiting, blocking, afterMusic;
    };
    // Each case states what the last request must say. A poll counts as waiting when nothing was
    // drawn since the previous poll or when music was played, but not while a key is still
    // buffered. After TypeTwo the next poll returns a, so b is still there for the poll after it.
    // A waitKey() starts afresh: the poll that follows is not waiting.
    const Case cases[] = {
        {"first poll", {Poll}, false, false, false},
        {"poll right after drawing", {Poll, Draw, Poll}, false, false, false},
        {"second poll, nothing drawn", {Poll, Poll}, true, false, false},
        {"third poll, nothing drawn", {Poll, Draw, Poll, Poll}, true, false, false},
        {"second poll, nothing drawn, a key still typed ahead",
         {Poll, TypeTwo, Poll, Poll},
         false,
         false,
         false},
        {"poll after music", {Poll, Music, Poll}, true, false, true},
        {"poll after music, a key still typed ahead",
         {Poll, Music, TypeTwo, Poll, Poll},
         false,
         false,
         true},
        {"poll after music and drawing", {Poll, Draw, Music, Poll}, true, false, true},
        {"music before the first poll", {Music, Poll}, true, false, true},
        {"poll after waitKey", {WaitKey, Poll}, false, false, false},
        {"waitKey", {Poll, Draw, WaitKey}, true, true, false},
        {"waitKeyPress", {Draw, WaitKeyPress}, true, true, false},
    };
    for (const Case& c : cases) {
        ScriptedKeys source;
        SilentTones silent;
        // Each case gets its own player, so music played in an earlier case cannot count as played
        // in this one.
        MusicPlayer player(silent);
        Keyboard fresh(source, screen, player);
        for (const Step step : c.steps) {
            switch (step) {
                case Poll:
                    fresh.pollKey();
                    break;
                case Draw:
                    screen.plot(10, 10, 4);
                    break;
                case Music:
                    // The string has to contain a note, because a call that only changes settings
                    // does not raise the player's play count.
                    player.playMusic("c");
                    break;
                case WaitKey:
                    // Supplied before the call, since a blocking request with no key at hand ends
                    // the run.
                    source.arriving = {keyChar('k')};
                    fresh.waitKey();
                    break;
                case WaitKeyPress:
                    source.arriving = {keyChar('k')};
                    fresh.waitKeyPress();
                    break;
                case TypeTwo:
                    source.typed = {keyChar('a'), keyChar('b')};
                    break;
            }
        }
        // back() on an empty vector is undefined, so the case must stop here if no request was
        // made.
        ASSERT_FALSE(source.requests.empty()) << c.what;
        const KeyRequest& last = source.requests.back();
        EXPECT_EQ(last.waiting, c.waiting) << c.what;
        EXPECT_EQ(last.blocking, c.blocking) << c.what;
        EXPECT_EQ(last.afterMusic, c.afterMusic) << c.what;
    }
}

}  // namespace
}  // namespace qd
