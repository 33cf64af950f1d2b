// SIGTERM, SIGINT and SIGHUP ask the program to close, as the window's close button does, while
// this lives; the handlers that were there before come back after.
#pragma once

#include <array>
#include <csignal>

namespace qd {

class CloseSignals {
public:
    CloseSignals();
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // Whether one of the signals has come since the last call.
    bool take();

private:
    std::array<struct sigaction, 3> previousHandlers_{};
};

}  // namespace qd
