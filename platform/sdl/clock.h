// The window platform's time: when the picture may be shown again, how long the program has been
// busy, where the music is, and the waits between. The platform is handed a clock, so that its
// tests can let time pass without waiting for it.
#pragma once

#include <cstdint>

union SDL_Event;

namespace qd {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the clock was made; never runs back.
    virtual std::uint64_t nowMicroseconds() = 0;
    std::uint64_t nowMs() { return nowMicroseconds() / 1000; }
    double nowSeconds() { return static_cast<double>(nowMicroseconds()) / 1e6; }
    // Lets ms milliseconds go by.
    virtual void sleep(int ms) = 0;
    // Lets time go by until an event comes, for at most timeoutMs, or for as long as it takes
    // when timeoutMs is negative. True with the event taken off SDL's queue.
    virtual bool waitForEvent(SDL_Event& event, int timeoutMs) = 0;
};

// The clock on the wall: SDL's performance counter, SDL's sleep and SDL's event wait.
class SdlClock final : public Clock {
public:
    SdlClock();
    std::uint64_t nowMicroseconds() override;
    void sleep(int ms) override;
    bool waitForEvent(SDL_Event& event, int timeoutMs) override;

private:
    std::uint64_t start_;
    std::uint64_t frequency_;
};

}  // namespace qd
