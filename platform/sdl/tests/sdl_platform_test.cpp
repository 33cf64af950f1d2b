// The window platform on SDL's dummy video driver: a real window, renderer and event queue, kept
// in memory, so the picture can be read back and events pushed in; time is a test clock's.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/sdl/frame_layout.h"
#include "platform/sdl/tests/sdl_test_support.h"

namespace qd {
namespace {

class TestFrame : public FrameSource {
public:
    TestFrame() : pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0) {}
    const std::uint8_t* framePixels() override { return pixels.data(); }
    std::uint64_t frameVersion() const override { return version; }
    // Without row versions of its own, every row counts as changed.
    std::uint64_t rowVersion(int y) const override {
        return rowVersions.empty() ? version : rowVersions[static_cast<std::size_t>(y)];
    }

    // Sixteen upright bars of 40 columns, colours first..first+15.
    void bars(int first) {
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                pixels[static_cast<std::size_t>(y) * kFrameWidth + x] =
                    static_cast<std::uint8_t>((first + x / 40) % 16);
    }

    std::vector<std::uint8_t> pixels;
    std::uint64_t version = 1;
    std::vector<std::uint64_t> rowVersions;
};

class TestSink : public KeySink {
public:
    void typed(const KeyString& key) override { keys.push_back(key); }
    void pointed(const PointerEvent& event) override { pointer.push_back(event); }
    bool bufferEmpty() const override { return keys.empty() && pointer.empty(); }
    std::vector<KeyString> keys;
    std::vector<PointerEvent> pointer;
};

void pushKey(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod) {
    push(keyDown(sym, scan, mod));
}

constexpr KeyRequest kPoll{};
constexpr KeyRequest kWaitingPoll{true, false, false};
constexpr KeyRequest kBlocking{true, true, false};

class SdlPlatformTest : public testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_TRUE(platform.display().graphicsAvailable()) << SDL_GetError();
        platform.display().attach(frame);
    }

    // The colour shown at a point of the window, as 0xRRGGBB.
    std::uint32_t shown(int x, int y) {
        SDL_Surface* surface = SDL_GetWindowSurface(window());
        EXPECT_NE(surface, nullptr) << SDL_GetError();
        if (surface == nullptr) return 0xDEADBEEF;
        EXPECT_EQ(surface->format->BytesPerPixel, 4);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        std::uint32_t pixel = 0;
        SDL_memcpy(&pixel, row + x * 4, 4);
        Uint8 r, g, b;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }

    static std::uint32_t rgb(int colour) { return kEgaPalette[colour] & 0xFFFFFF; }

    // Waiting polls once a frame that is due has had its display refresh; a handful is plenty.
    void settle() {
        clock.advanceMs(40);
        for (int i = 0; i < 5; ++i) keys().collect(kWaitingPoll, sink);
    }

    SdlKeys& keys() { return platform.keys(); }
    SdlSound& sound() { return platform.tones(); }
    SDL_Window* window() { return platform.display().window(); }

    TestClock clock;
    SdlPlatform platform{clock};
    TestFrame frame;
    TestSink sink;
};

TEST_F(SdlPlatformTest, OpensOneResizableWindowOfTheDefaultSize) {
    SDL_Window* window = this->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "Quilla-Dotwork");
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, SdlDisplay::kDefaultWindowWidth);
    EXPECT_EQ(h, SdlDisplay::kDefaultWindowHeight);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
    // Asking again keeps the same window.
    EXPECT_TRUE(platform.display().graphicsAvailable());
    EXPECT_EQ(this->window(), window);
}

TEST_F(SdlPlatformTest, ShowsTheFrameInThePaletteFillingTheWindowAtFourByThree) {
    frame.bars(0);
    keys().collect(kWaitingPoll, sink);
    // 960 x 720 is 4:3: 1.5 window pixels per frame column, 3.6 per frame row.
    for (int colour = 0; colour < 16; ++colour) {
        const int x = (colour * 40 + 20) * 3 / 2;
        EXPECT_EQ(shown(x, 360), rgb(colour)) << colour;
        EXPECT_EQ(shown(x, 1), rgb(colour)) << colour;
        EXPECT_EQ(shown(x, 718), rgb(colour)) << colour;
    }
}

TEST_F(SdlPlatformTest, LetterboxesInBlackWhateverTheWindowShape) {
    frame.bars(15);  // white first, so the bars are not black where the picture starts
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1280, 720}, Size{800, 1000}, Size{500, 375}}) {
        SDL_SetWindowSize(window(), size.w, size.h);
        settle();
        const PictureRect r = letterbox(size.w, size.h);
        ASSERT_TRUE(r.x > 2 || r.y > 2 || (size.w * 3 == size.h * 4)) << size.w << "x" << size.h;
        const int midX = r.x + r.width / 2;
        const int midY = r.y + r.height / 2;
        // Just inside the picture at its left and top edges: white (colour 15 is the first bar).
        EXPECT_EQ(shown(r.x + 1, r.y + 1), rgb(15)) << size.w << "x" << size.h;
        if (r.x > 0) {
            EXPECT_EQ(shown(r.x - 1, midY), 0u) << size.w << "x" << size.h;
            EXPECT_EQ(shown(0, midY), 0u);
            EXPECT_EQ(shown(size.w - 1, midY), 0u);
        }
        if (r.y > 0) {
            EXPECT_EQ(shown(midX, r.y - 1), 0u) << size.w << "x" << size.h;
            EXPECT_EQ(shown(midX, 0), 0u);
            EXPECT_EQ(shown(midX, size.h - 1), 0u);
        }
    }
}

TEST_F(SdlPlatformTest, TheMouseMapsThroughTheLetterboxAndNotOverTheBars) {
    using Kind = PointerEvent::Kind;
    using Button = PointerEvent::Button;
    struct Case {
        SDL_Event event;
        std::optional<PointerEvent> expected;
    };
    // 1280 x 720: the picture is 960 x 720 from x 160, bars left and right. 800 x 1000: the
    // picture is 800 x 600 from y 200, bars above and below.
    const std::vector<Case> wide{
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 0), PointerEvent{Kind::Press}},
        {mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1119, 719),
         PointerEvent{Kind::Release, Button::Left, 639, 199}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 640, 360),
         PointerEvent{Kind::Press, Button::Right, 320, 100}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 161, 3, 2),
         PointerEvent{Kind::Press, Button::Left, 0, 0, true}},
        {mouseMotion(1000, 100, SDL_BUTTON_LMASK),
         PointerEvent{Kind::Move, Button::Left, 560, 27, false, true}},
        {mouseWheel(-1), PointerEvent{Kind::WheelDown, Button::Left, 560, 27}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 159, 360), std::nullopt},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1120, 360), std::nullopt},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 640, 360), std::nullopt},
        {mouseMotion(20, 360), std::nullopt},
        {mouseWheel(1), std::nullopt},  // the mouse is over a bar now
    };
    const std::vector<Case> tall{
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 200), PointerEvent{Kind::Press}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 799, 799),
         PointerEvent{Kind::Press, Button::Left, 639, 199}},
        {mouseMotion(400, 500), PointerEvent{Kind::Move, Button::Left, 320, 100}},
        {mouseWheel(2), PointerEvent{Kind::WheelUp, Button::Left, 320, 100}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 199), std::nullopt},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 800), std::nullopt},
    };
    struct Size {
        int w, h;
        const std::vector<Case>& cases;
    };
    for (const Size& size : {Size{1280, 720, wide}, Size{800, 1000, tall}}) {
        SDL_SetWindowSize(window(), size.w, size.h);
        settle();
        for (const Case& c : size.cases) {
            sink.pointer.clear();
            push(c.event);
            keys().collect(kWaitingPoll, sink);
            if (c.expected) {
                ASSERT_EQ(sink.pointer.size(), 1u) << size.w << "x" << size.h;
                EXPECT_EQ(sink.pointer[0], *c.expected)
                    << size.w << "x" << size.h << ": " << sink.pointer[0].x << ","
                    << sink.pointer[0].y;
            } else {
                EXPECT_TRUE(sink.pointer.empty()) << size.w << "x" << size.h;
            }
        }
    }
    EXPECT_TRUE(sink.keys.empty());
}

TEST_F(SdlPlatformTest, ThePointerHidesWhileTypingAndComesBackWhenTheMouseMoves) {
    push(keyDown(SDLK_a, SDL_SCANCODE_A));
    keys().collect(kPoll, sink);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    push(mouseMotion(500, 300));
    keys().collect(kPoll, sink);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlPlatformTest, PresentsOnlyANewVersionAtOnceWhenWaitingAndNowAndThenWhenBusy) {
    frame.bars(0);
    keys().collect(kWaitingPoll, sink);
    ASSERT_EQ(shown(30, 360), rgb(0));

    // Pixels changed but the version did not: nothing new to show.
    frame.bars(4);
    settle();
    EXPECT_EQ(shown(30, 360), rgb(0));

    // A new version while the program is busy (polls that are not waits) stays unseen while the
    // work is short...
    frame.version++;
    clock.waits.clear();
    keys().collect(kPoll, sink);
    clock.advanceMs(15);
    keys().collect(kPoll, sink);
    EXPECT_EQ(shown(30, 360), rgb(0));

    // ...and is shown once the program has been busy for 16 ms, so that long work shows its
    // progress...
    clock.advanceMs(1);
    keys().collect(kPoll, sink);
    EXPECT_EQ(shown(30, 360), rgb(4));

    // ...but no sooner than 16 ms after that.
    frame.bars(9);
    frame.version++;
    clock.advanceMs(15);
    keys().collect(kPoll, sink);
    EXPECT_EQ(shown(30, 360), rgb(4));
    clock.advanceMs(1);
    keys().collect(kPoll, sink);
    EXPECT_EQ(shown(30, 360), rgb(9));
    EXPECT_TRUE(clock.waits.empty());

    frame.bars(2);
    frame.version++;

    // A wait shows it.
    settle();
    EXPECT_EQ(shown(30, 360), rgb(2));
}

// The moment for the recovery copy: the picture is on view and the user has let go of every key.
TEST_F(SdlPlatformTest, IsQuietOnlyWithThePictureShownAndNoKeyHeldDownOrWaiting) {
    frame.bars(0);
    settle();
    EXPECT_TRUE(keys().quiet());
    // A new picture not shown yet.
    frame.version++;
    EXPECT_FALSE(keys().quiet());
    settle();
    EXPECT_TRUE(keys().quiet());

    // A key held down repeats: not quiet between the repeats, until it is let go.
    SDL_Event held = keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    push(held);
    held.key.repeat = 1;
    push(held);
    settle();
    EXPECT_EQ(sink.keys.size(), 2u);
    sink.keys.clear();
    EXPECT_FALSE(keys().quiet());
    push(keyUp(SDLK_RIGHT, SDL_SCANCODE_RIGHT));
    settle();
    EXPECT_TRUE(keys().quiet());

    // A key that has come but is not handed over yet.
    push(keyDown(SDLK_LEFT, SDL_SCANCODE_LEFT));
    push(keyUp(SDLK_LEFT, SDL_SCANCODE_LEFT));
    keys().pumpEvents();
    EXPECT_FALSE(keys().quiet());
    keys().collect(kWaitingPoll, sink);
    EXPECT_TRUE(keys().quiet());

    // The poll that puts a new picture up comes back without sleeping, so the program sees the
    // moment at once; the next one sleeps.
    frame.version++;
    clock.advanceMs(40);
    clock.waits.clear();
    keys().collect(kWaitingPoll, sink);
    EXPECT_TRUE(keys().quiet());
    EXPECT_TRUE(clock.waits.empty());
    keys().collect(kWaitingPoll, sink);
    EXPECT_EQ(clock.waits.size(), 1u);
}

// The user stops during a waiting poll: after long work its picture goes up there, or the key
// held down is let go. The program then gets to see that (and write the recovery copy) before
// the poll sleeps.
TEST_F(SdlPlatformTest, AWaitingPollInWhichTheUserStopsReturnsBeforeItSleeps) {
    frame.bars(0);
    settle();
    frame.bars(5);
    frame.version++;
    clock.advanceMs(100);
    clock.waits.clear();
    keys().collect(kWaitingPoll, sink);
    EXPECT_EQ(shown(30, 360), rgb(5));
    EXPECT_TRUE(clock.waits.empty());
    EXPECT_TRUE(keys().quiet());
    keys().collect(kWaitingPoll, sink);
    EXPECT_EQ(clock.waits, std::vector<int>{-1});

    push(keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT));
    settle();
    ASSERT_FALSE(keys().quiet());
    push(keyUp(SDLK_RIGHT, SDL_SCANCODE_RIGHT));
    clock.waits.clear();
    keys().collect(kWaitingPoll, sink);
    EXPECT_TRUE(clock.waits.empty());
    EXPECT_TRUE(keys().quiet());
}

TEST_F(SdlPlatformTest, RedoesOnlyTheRowsDrawnSinceThePictureShown) {
    frame.rowVersions.assign(kFrameHeight, frame.version);
    frame.bars(0);
    settle();
    ASSERT_EQ(shown(30, 360), rgb(0));

    // Every pixel changes, but the frame says only rows 100..109 were drawn: the window takes
    // those rows, and keeps the rest as it had them.
    frame.bars(5);
    frame.version++;
    for (int y = 100; y <= 109; ++y) frame.rowVersions[static_cast<std::size_t>(y)] = frame.version;
    settle();
    // Frame row y covers window rows 3.6 y .. 3.6 (y + 1).
    EXPECT_EQ(shown(30, 3 * 360 / 3 + 20), rgb(5));  // frame row 105
    EXPECT_EQ(shown(30, 100), rgb(0));               // frame row 27
    EXPECT_EQ(shown(30, 700), rgb(0));               // frame row 194

    // A window that has to be drawn again takes only what changed as well.
    frame.version++;
    frame.rowVersions[194] = frame.version;
    settle();
    EXPECT_EQ(shown(30, 700), rgb(5));
    EXPECT_EQ(shown(30, 100), rgb(0));
}

TEST_F(SdlPlatformTest, HandsOverKeysAndTextAsKeyStrings) {
    pushKey(SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE);
    pushKey(SDLK_e, SDL_SCANCODE_E, KMOD_NONE);
    push(textInput("\xC3\xA9"));
    pushKey(SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE);
    keys().collect(kPoll, sink);
    const std::vector<KeyString> expected = {keyExtended(72), keyChar(130), keyExtended(59)};
    EXPECT_EQ(sink.keys, expected);
}

TEST_F(SdlPlatformTest, AKeyTypedWhileTheProgramIsBusyArrivesAtOnce) {
    // Busy polls look at the window system at most once a millisecond; a key on SDL's queue
    // still comes with the next poll.
    keys().collect(kPoll, sink);
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE);
    keys().collect(kPoll, sink);
    EXPECT_EQ(sink.keys, std::vector<KeyString>{KeyString(1, 27)});
}

TEST_F(SdlPlatformTest, AnIdlePollSleepsUntilAnEventComesWithoutATimeout) {
    settle();
    // Nothing is due: the poll waits for events for as long as it takes.
    clock.waits.clear();
    keys().collect(kWaitingPoll, sink);
    ASSERT_EQ(clock.waits.size(), 1u);
    EXPECT_LT(clock.waits[0], 0);
    EXPECT_TRUE(sink.keys.empty());

    // A key ends the wait.
    pushKey(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    clock.waits.clear();
    keys().collect(kWaitingPoll, sink);
    EXPECT_EQ(sink.keys, std::vector<KeyString>{KeyString(1, 1)});
}

TEST_F(SdlPlatformTest, AnOpenSoundDeviceEndsTheWaitWhenItIsDueToClose) {
    settle();
    sound().queue(Tone{440, 0.05, 0.0});
    ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << SDL_GetError();
    clock.waits.clear();
    keys().collect(kWaitingPoll, sink);
    // A second after the tone's end.
    EXPECT_EQ(clock.waits, std::vector<int>{1050});
}

TEST_F(SdlPlatformTest, TheCloseButtonDuringAnIdlePollEndsItWithoutAWait) {
    settle();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    clock.waits.clear();
    keys().collect(kWaitingPoll, sink);
    EXPECT_TRUE(clock.waits.empty());
    EXPECT_TRUE(keys().takeCloseRequest());
}

TEST_F(SdlPlatformTest, ACloseSignalEndsAWaitWithoutATimeout) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        settle();
        clock.endlessWaitsWait = true;
        clock.waits.clear();
        // The signal's wake-up comes from another thread, before the wait or during it.
        ASSERT_EQ(std::raise(signal), 0);
        keys().collect(kWaitingPoll, sink);
        EXPECT_FALSE(clock.endlessWaitRanOut) << signal;
        for (const int wait : clock.waits) EXPECT_LT(wait, 0) << signal;
        EXPECT_TRUE(keys().takeCloseRequest()) << signal;
        clock.endlessWaitsWait = false;
    }
    EXPECT_TRUE(sink.keys.empty());
}

TEST_F(SdlPlatformTest, AFrameWaitingForItsSlotShortensTheWait) {
    frame.bars(3);
    // A waiting poll that finds a key shows the frame and does not wait.
    pushKey(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    keys().collect(kWaitingPoll, sink);
    ASSERT_EQ(shown(30, 360), rgb(3));
    ASSERT_TRUE(clock.waits.empty());
    // Drawn again 5 ms after the last present: the wait ends when the next present is allowed.
    frame.bars(6);
    frame.version++;
    clock.advanceMs(5);
    clock.waits.clear();
    keys().collect(kWaitingPoll, sink);
    ASSERT_EQ(clock.waits.size(), 1u);
    EXPECT_GT(clock.waits[0], 0);
    EXPECT_LE(clock.waits[0], 16 - 5);
    EXPECT_EQ(shown(30, 360), rgb(6));
}

TEST_F(SdlPlatformTest, AKeyCheckBetweenNotesDoesNotHoldTheMusicUp) {
    settle();
    clock.waits.clear();
    keys().collect(KeyRequest{true, false, true}, sink);
    EXPECT_TRUE(clock.waits.empty());
}

TEST_F(SdlPlatformTest, TheSoundDeviceClosesWhenSilentAndOpensForTheNextTone) {
    sound().queue(Tone{440, 0.05, 0.0});
    ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << SDL_GetError();
    sound().waitUntilPlayed();
    // Silent for more than a second: the next wait for a key closes the device.
    clock.advanceMs(1100);
    keys().collect(kWaitingPoll, sink);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sound().queue(Tone{440, 0.05, 0.0});
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(sound().soundDevice());
    sound().waitUntilPlayed();
}

TEST_F(SdlPlatformTest, BlockingCollectReturnsOnceAKeyHasCome) {
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE);
    keys().collect(kBlocking, sink);
    EXPECT_EQ(sink.keys, std::vector<KeyString>{keyChar(27)});
}

TEST_F(SdlPlatformTest, BlockingCollectDoesNotWaitWhenTheBufferHoldsKeys) {
    sink.keys.push_back("x");
    keys().collect(kBlocking, sink);
    EXPECT_EQ(sink.keys, std::vector<KeyString>{"x"});
}

TEST_F(SdlPlatformTest, AltEnterSwitchesFullScreenAndIsNotAKey) {
    SDL_Window* window = this->window();
    const Uint32 before = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    keys().collect(kPoll, sink);
    EXPECT_TRUE(sink.keys.empty());
    const Uint32 after = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    EXPECT_NE(before, after);
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
    keys().collect(kPoll, sink);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, before);
    EXPECT_TRUE(sink.keys.empty());
}

TEST_F(SdlPlatformTest, ClosingTheWindowIsARequestThatWaitsToBeTaken) {
    pushKey(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // The program goes on: the key comes, the request is no keystroke and waits to be asked for.
    EXPECT_NO_THROW(keys().collect(kPoll, sink));
    EXPECT_EQ(sink.keys, std::vector<KeyString>{keyChar(1)});
    EXPECT_TRUE(keys().takeCloseRequest());
    EXPECT_FALSE(keys().takeCloseRequest());
    // Two clicks before the program asks are one request.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    keys().collect(kPoll, sink);
    EXPECT_TRUE(keys().takeCloseRequest());
    EXPECT_FALSE(keys().takeCloseRequest());
}

TEST_F(SdlPlatformTest, KeysTypedDuringMusicComeWithTheNextCollect) {
    sound().queue(Tone{440, 0.05, 0.0});
    pushKey(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // A close request does not cut the music short; the program asks for it later.
    EXPECT_NO_THROW(sound().waitUntilPlayed());
    // The key press went into the platform's own queue, not back onto SDL's.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
    keys().collect(kPoll, sink);
    EXPECT_EQ(sink.keys, std::vector<KeyString>{keyChar(1)});
    EXPECT_TRUE(keys().takeCloseRequest());
}

TEST_F(SdlPlatformTest, TermIntAndHangUpSignalsAreCloseRequests) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(std::raise(signal), 0);
        keys().collect(kPoll, sink);
        EXPECT_TRUE(keys().takeCloseRequest()) << signal;
        EXPECT_FALSE(keys().takeCloseRequest()) << signal;
    }
    EXPECT_TRUE(sink.keys.empty());
}

// A handler of the test's own, to see that the platform puts back what was there before it.
volatile std::sig_atomic_t testHandlerCalls = 0;
void countSignal(int) {
    testHandlerCalls = testHandlerCalls + 1;
}

TEST(SdlPlatformSignals, TheHandlersBeforeThePlatformComeBackAfterIt) {
    struct sigaction own {};
    own.sa_handler = countSignal;
    sigemptyset(&own.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGHUP, &own, &before), 0);
    testHandlerCalls = 0;
    {
        TestClock clock;
        SdlPlatform platform(clock);
        ASSERT_EQ(std::raise(SIGHUP), 0);
        EXPECT_EQ(testHandlerCalls, 0);
        EXPECT_TRUE(platform.keys().takeCloseRequest());
    }
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_EQ(testHandlerCalls, 1);
    sigaction(SIGHUP, &before, nullptr);
}

TEST(SdlPlatformWithoutDisplay, HasNoGraphicsSaysWhyAndStillRuns) {
    TestClock clock;
    std::ostringstream messages;
    SdlPlatform platform(clock, messages);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "no such driver");
    EXPECT_FALSE(platform.display().graphicsAvailable());
    // SDL's own reason, in one line.
    EXPECT_EQ(messages.str(), "no window: " + std::string(SDL_GetError()) + "\n");
    EXPECT_NE(messages.str().find("no such driver"), std::string::npos);
    EXPECT_EQ(platform.display().window(), nullptr);
    // Polling, and waiting for music that was never queued, neither fail nor hang.
    TestSink sink;
    platform.keys().collect(kPoll, sink);
    platform.keys().collect(kWaitingPoll, sink);
    platform.tones().waitUntilPlayed();
    EXPECT_TRUE(sink.keys.empty());
}

TEST(SdlPlatformTitle, TheTitleGoesToTheWindowWhenItOpensAndWheneverItChanges) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    TestClock clock;
    SdlPlatform platform(clock);
    SdlDisplay& display = platform.display();
    display.setTitle("Quilla-Dotwork - EYES *");
    const std::vector<std::uint8_t> icon(16 * 16 * 4, 0xC0);
    display.setIcon(16, 16, icon.data());
    ASSERT_TRUE(display.graphicsAvailable()) << SDL_GetError();
    EXPECT_EQ(std::string(SDL_GetWindowTitle(display.window())), "Quilla-Dotwork - EYES *");
    display.setTitle("Quilla-Dotwork - EYES");
    EXPECT_EQ(std::string(SDL_GetWindowTitle(display.window())), "Quilla-Dotwork - EYES");
}

// Standard error, caught in a file while this lives.
class CaughtStandardError {
public:
    CaughtStandardError() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~CaughtStandardError() {
        restore();
        std::fclose(file_);
    }
    std::string text() {
        restore();
        std::string out;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) out.push_back(static_cast<char>(c));
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    FILE* file_;
    int saved_;
};

// Without a sound card the program says so once, in its own words, and the sound library's own
// complaints stay off the terminal; the music still takes its time.
TEST(SdlPlatformWithoutSound, SaysSoInOneLineAndKeepsTheLibrariesQuiet) {
    for (const char* driver : {"alsa", "no such driver"}) {
        SCOPED_TRACE(driver);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
        std::ostringstream messages;
        TestClock clock;
        SdlPlatform platform(clock, messages);
        CaughtStandardError caught;
        platform.tones().queue(Tone{440, 0.01, 0.0});
        platform.tones().queue(Tone{440, 0.01, 0.0});
        platform.tones().waitUntilPlayed();
        const std::string noise = caught.text();
        if (platform.tones().soundDevice()) GTEST_SKIP() << "this machine has a sound device";
        EXPECT_EQ(messages.str(), "no sound device: playing without sound\n");
        EXPECT_EQ(noise, "");
        EXPECT_GE(clock.nowSeconds(), 0.02);
    }
}

TEST(SdlClock, NeverRunsBackwards) {
    SdlClock clock;
    double previous = clock.nowSeconds();
    EXPECT_GE(previous, 0.0);
    for (int i = 0; i < 1000; ++i) {
        const double now = clock.nowSeconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

}  // namespace
}  // namespace qd
