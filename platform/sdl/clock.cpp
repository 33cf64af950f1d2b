#include "platform/sdl/clock.h"

#include <SDL.h>

#include <algorithm>

namespace qd {

SdlClock::SdlClock()
    : start_(SDL_GetPerformanceCounter()), frequency_(SDL_GetPerformanceFrequency()) {}

std::uint64_t SdlClock::nowMicroseconds() {
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - start_;
    // Whole seconds and the rest apart, so that a long run cannot overflow.
    return ticks / frequency_ * 1000000 + ticks % frequency_ * 1000000 / frequency_;
}

void SdlClock::sleep(int ms) {
    SDL_Delay(static_cast<Uint32>(std::max(ms, 0)));
}

bool SdlClock::waitForEvent(SDL_Event& event, int timeoutMs) {
    if (timeoutMs < 0) return SDL_WaitEvent(&event) != 0;
    return SDL_WaitEventTimeout(&event, timeoutMs) != 0;
}

}  // namespace qd
