/*
 * Keeps three signals pending through the thread's mask and polls for them on request.
 */
#include "platform/headless/stop_signals.h"

#include <pthread.h>

#include <ctime>

namespace qd {

StopSignals::StopSignals() {
    sigemptyset(&stops_);
    sigaddset(&stops_, SIGTERM);
    sigaddset(&stops_, SIGINT);
    sigaddset(&stops_, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops_, &before_);
}

StopSignals::~StopSignals() {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

int StopSignals::take() {
    // A zero timeout never waits: with nothing pending sigtimedwait gives -1, returned as 0.
    const timespec now{0, 0};
    const int signal = sigtimedwait(&stops_, nullptr, &now);
    return signal > 0 ? signal : 0;
}

}  // namespace qd
