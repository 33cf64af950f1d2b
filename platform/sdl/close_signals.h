// SIGTERM, SIGINT and SIGHUP ask the program to close, as the window's close button does, while
// this lives; the handlers that were there before come back after. A signal also wakes up a wait
// for events at once: it puts an event of its own on SDL's queue.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <thread>

union SDL_Event;

namespace qd {

class CloseSignals {
public:
    CloseSignals();
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // Whether one of the signals has come since the last call.
    bool take();
    // Whether the event is the one a signal puts on SDL's queue to end a wait.
    bool isWakeUp(const SDL_Event& event) const;
    // Whether a signal ends a wait at once (false when the process had no pipe left for it).
    bool endsWaits() const { return waker_.joinable(); }

private:
    // Turns each byte the handler writes into the pipe into an event on SDL's queue.
    void passWakeUps();

    std::array<struct sigaction, 3> previousHandlers_{};
    std::uint32_t wakeUpEvent_;
    int pipe_[2] = {-1, -1};
    int previousWakeFd_ = -1;
    std::thread waker_;
};

}  // namespace qd
