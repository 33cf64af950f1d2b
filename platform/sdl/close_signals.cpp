#include "platform/sdl/close_signals.h"

namespace qd {

namespace {

constexpr std::array<int, 3> kCloseSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but static storage, so this flag is the one piece of state
// outside the platform object. The handler only sets it; the platform turns it into a close
// request the next time the program asks for one. There is one process and one window, so one
// flag serves every platform object.
volatile std::sig_atomic_t closeSignalled = 0;

void noteCloseSignal(int) {
    closeSignalled = 1;
}

}  // namespace

CloseSignals::CloseSignals() {
    struct sigaction action {};
    action.sa_handler = noteCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i)
        sigaction(kCloseSignals[i], &action, &previousHandlers_[i]);
}

CloseSignals::~CloseSignals() {
    for (std::size_t i = 0; i < kCloseSignals.size(); ++i)
        sigaction(kCloseSignals[i], &previousHandlers_[i], nullptr);
}

bool CloseSignals::take() {
    if (closeSignalled == 0) return false;
    closeSignalled = 0;
    return true;
}

}  // namespace qd
