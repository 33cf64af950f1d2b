// Runs soak sessions through the headless program, several at a time, each in a folder of its
// own, and checks what must hold after each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qd::soak {

struct RunOptions {
    std::filesystem::path program;  // the program, run as --headless
    std::filesystem::path work;     // session SEED runs in work/session-SEED
    int jobs = 1;
    // A session that has not ended by then counts as hung, and is stopped.
    int hangSeconds = 900;
    bool keepAll = false;  // keep the folders of sessions that found nothing, too
};

// One session to run: its seed and its length in keys; exitPercent as in SessionShape.
struct SessionPlan {
    std::uint64_t seed = 0;
    std::size_t keys = 0;
    int exitPercent = 20;
};

struct SessionResult {
    enum class End {
        ScriptEnd,      // the program took every key
        ExitAsPlanned,  // the session's last keys left the program through the exit note
        ExitEarly,      // an exit question met a yes sooner than the generator meant
        Failed,         // see problems
    };
    SessionPlan plan;
    End end = End::Failed;
    std::size_t keysPlanned = 0;
    std::size_t keysTyped = 0;  // up to the last screenshot taken, when the program ended early
    std::size_t screenshots = 0;
    std::size_t paintingsWritten = 0;
    long peakMemoryKb = 0;
    std::vector<std::string> problems;
    std::filesystem::path folder;  // kept when there are problems or keepAll is set
};

// Runs the sessions that next() hands out, at most jobs at a time, until it hands out no more;
// done() hears of each as it ends. False, with the reason, when a session cannot be started.
bool runSessions(const RunOptions& options, const std::function<std::optional<SessionPlan>()>& next,
                 const std::function<void(const SessionResult&)>& done, std::string& error);

}  // namespace qd::soak
