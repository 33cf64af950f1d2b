// Running a part of the program in a test until it returns or the program ends.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace qd::support {

// Nothing when run returned; the exit status when the program ended instead, by its own end or
// because the script was used up while it waited for a key.
template <class Run>
std::optional<int> runUntilReturnOrEnd(Run&& run) {
    try {
        run();
        return std::nullopt;
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
}

}  // namespace qd::support
