// What the window's tests share: the keyboard's events made by hand, and a clock that moves only
// when the test moves it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/clock.h"

namespace qd {

inline SDL_Event keyDown(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    return e;
}

inline SDL_Event keyUp(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod = KMOD_NONE) {
    SDL_Event e = keyDown(sym, scan, mod);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

// The text a press types, as UTF-8 (cut to what an event holds).
inline SDL_Event textInput(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

// The mouse's events, at a point of the window.
inline SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event mouseMotion(int x, int y, Uint32 buttons = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event mouseWheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// Puts the event on SDL's queue, as the window system would.
inline void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Time passes only when the test says so, or when the platform sleeps or waits: a sleep or a wait
// that runs out moves the clock on at once. Every wait asked for is noted.
class TestClock final : public Clock {
public:
    std::uint64_t nowMicroseconds() override { return microseconds; }
    void advanceMs(int ms) { microseconds += static_cast<std::uint64_t>(ms) * 1000; }
    void sleep(int ms) override { advanceMs(ms); }
    bool waitForEvent(SDL_Event& event, int timeoutMs) override {
        waits.push_back(timeoutMs);
        if (SDL_PollEvent(&event) != 0) return true;
        if (timeoutMs >= 0) {
            advanceMs(timeoutMs);
            return false;
        }
        if (!endlessWaitsWait) return false;
        // An event that another thread sends ends it; ten seconds without one is a fault.
        if (SDL_WaitEventTimeout(&event, 10000) != 0) return true;
        endlessWaitRanOut = true;
        return false;
    }

    std::uint64_t microseconds = 0;
    // A wait without a timeout returns at once, unless the test waits for an event from a thread.
    bool endlessWaitsWait = false;
    bool endlessWaitRanOut = false;
    // The timeout of each wait for events, in milliseconds; negative for no timeout.
    std::vector<int> waits;
};

}  // namespace qd
