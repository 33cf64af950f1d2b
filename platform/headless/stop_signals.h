// SIGTERM, SIGINT and SIGHUP held back during a headless run: the run ends at the next point where
// the program asks for keys, never in the middle of writing a file.
#pragma once

#include <signal.h>

namespace qd {

class StopSignals {
public:
    // Holds the three signals back for this thread until the object goes.
    StopSignals();
    // Lets them through again; one that came and was not taken strikes then.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The number of a signal that has come, or 0. The signal is taken, so it does not strike.
    int take();

private:
    sigset_t stops_;
    sigset_t before_;
};

}  // namespace qd
