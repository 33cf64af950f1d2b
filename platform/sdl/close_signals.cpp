#include "platform/sdl/close_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qd {

namespace {

constexpr std::array<int, 3> kCloseSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but static storage, so these are the state outside the
// platform object: the flag the handler sets, turned into a close request the next time the
// program asks for one, and the pipe it writes into to wake the program up. There is one process
// and one window, so one flag serves every platform object.
volatile std::sig_atomic_t closeSignalled = 0;
volatile std::sig_atomic_t wakeFd = -1;

void noteCloseSignal(int) {
    const int savedErrno = errno;
    closeSignalled = 1;
    const int fd = wakeFd;
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up: this one may go.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

CloseSignals::CloseSignals() : wakeUpEvent_(SDL_RegisterEvents(1)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
        // The reading end waits; only the handler's end must never block.
        ::fcntl(pipe_[0], F_SETFL, ::fcntl(pipe_[0], F_GETFL) & ~O_NONBLOCK);
        waker_ = std::thread([this] { passWakeUps(); });
        previousWakeFd_ = wakeFd;
        wakeFd = pipe_[1];
    }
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
    if (waker_.joinable()) {
        wakeFd = previousWakeFd_;
        // The end of the pipe ends the waker.
        ::close(pipe_[1]);
        waker_.join();
        ::close(pipe_[0]);
    }
}

void CloseSignals::passWakeUps() {
    for (;;) {
        char bytes[64];
        const ssize_t n = ::read(pipe_[0], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (wakeUpEvent_ == static_cast<std::uint32_t>(-1)) continue;
        SDL_Event event{};
        event.type = wakeUpEvent_;
        // Without SDL's events there is no wait to end: the flag alone serves.
        SDL_PushEvent(&event);
    }
}

bool CloseSignals::take() {
    if (closeSignalled == 0) return false;
    closeSignalled = 0;
    return true;
}

bool CloseSignals::isWakeUp(const SDL_Event& event) const {
    return event.type == wakeUpEvent_;
}

}  // namespace qd
