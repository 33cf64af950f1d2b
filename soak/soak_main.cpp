// qd_soak: random sessions of key scripts through the headless program, with the checks that must
// hold after each. A finding prints its seed and keeps its script and folder, so it replays.
//
//   qd_soak --program EXE [--keys N] [--seed S] [--jobs J] [--work DIR] [--keep]
//           [--hang-seconds N]
//   qd_soak --program EXE --replay SEED [--keys N] [--work DIR]
//   qd_soak --program EXE --single --keys N [--seed S] [--work DIR]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "screen/block_file.h"
#include "soak/session_runner.h"
#include "soak/session_script.h"

namespace {

using qd::withCommas;
using namespace qd::soak;

// What the command line asks for. The seeds are optional because 0 is a seed like any other, so no
// number could stand for "not given".
struct Options {
    RunOptions run;
    // The total over all sessions, but the length of the one session under --single or --replay.
    std::size_t keys = 1000000;
    // Tells a typed count from the default: a replay without --keys takes its seed's own length,
    // not the million.
    bool keysGiven = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::uint64_t> replay;
    bool single = false;
};

const char* kUsage =
    "usage: qd_soak --program EXE [--keys N] [--seed S] [--jobs J] [--work DIR] [--keep]\n"
    "               [--hang-seconds N]\n"
    "       qd_soak --program EXE --replay SEED [--keys N] [--work DIR]\n"
    "       qd_soak --program EXE --single --keys N [--seed S] [--work DIR]\n";

// True only when the whole text is one number that fits T: "12x" stops at the x, and an empty,
// signed-with-plus or too large text fails as well.
template <typename T>
bool number(const std::string& text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Returns nothing and sets error at the first bad argument. An option given twice keeps its last
// value.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // hardware_concurrency() may return 0 when the count is unknown; at least one job is needed.
    o.run.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    o.run.work = "soak-work";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current one and moves i onto it, so the loop does not read
        // it as an option. At the end of the list i stays where it is.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        std::optional<std::string> v;
        bool ok = true;
        // The two flags come before the call of value(), or they would swallow the next argument.
        // Any other word takes its value before its name is checked, so an unknown word ends up in
        // the last branch, or in the one below when nothing follows it.
        if (a == "--keep") {
            o.run.keepAll = true;
        } else if (a == "--single") {
            o.single = true;
        } else if (!(v = value())) {
            error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a;
            return std::nullopt;
        } else if (a == "--program") {
            o.run.program = *v;
        } else if (a == "--work") {
            o.run.work = *v;
        } else if (a == "--keys") {
            ok = number(*v, o.keys) && o.keys > 0;
            o.keysGiven = true;
        } else if (a == "--jobs") {
            ok = number(*v, o.run.jobs) && o.run.jobs > 0;
        } else if (a == "--hang-seconds") {
            ok = number(*v, o.run.hangSeconds) && o.run.hangSeconds > 0;
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            ok = number(*v, s);
            o.seed = s;
        } else if (a == "--replay") {
            std::uint64_t s = 0;
            ok = number(*v, s);
            o.replay = s;
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
        if (!ok) {
            error = a + " needs a whole number above 0, not " + *v;
            return std::nullopt;
        }
    }
    if (o.run.program.empty()) {
        error = "--program EXE is missing";
        return std::nullopt;
    }
    return o;
}

// Sums over the finished sessions. A failed session adds its keys, screenshots and paintings too,
// but counts under findings instead of one of the three ends.
struct Totals {
    std::size_t sessions = 0, keysTyped = 0, keysPlanned = 0, screenshots = 0, paintings = 0;
    std::size_t scriptEnds = 0, exitsAsPlanned = 0, exitsEarly = 0;
    long peakMemoryKb = 0;
    std::vector<SessionResult> findings;
};

// The replay command names the key count because the last session of a run may be cut short, and
// the seed alone would then give a longer script. Its own work folder keeps the replay apart from
// the folder kept here.
void report(const Options& o, const SessionResult& r) {
    std::cout << "FINDING in the session of seed " << r.plan.seed << " (" << withCommas(r.plan.keys)
              << " keys):\n";
    for (const std::string& problem : r.problems) std::cout << "  - " << problem << "\n";
    std::cout << "  kept in " << r.folder.string()
              << ": script.keys, start/ (the folder as planted), paintings/ (as left), "
                 "errors.txt\n"
              << "  replay: qd_soak --program " << o.run.program.string() << " --replay "
              << r.plan.seed << " --keys " << r.plan.keys << " --work "
              << (o.run.work / "replay").string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<Options> parsed = parse({argv + 1, argv + argc}, error);
    if (!parsed) {
        std::cerr << "qd_soak: " << error << "\n" << kUsage;
        return 2;
    }
    Options o = *parsed;
    if (o.replay) {
        // A replay is a run of one session with this seed; it overrides --seed, and its folder is
        // kept even when nothing is found.
        o.seed = o.replay;
        if (!o.keysGiven) o.keys = sessionLength(*o.replay);
        o.run.keepAll = true;
    }
    // Two 32-bit draws fill the 64 bits. The line printed below shows the seed, so a random run
    // can be repeated.
    if (!o.seed) o.seed = std::random_device{}() | (std::uint64_t{std::random_device{}()} << 32);
    const bool one = o.replay || o.single;
    std::cout << "soak: " << withCommas(o.keys) << " keys through " << o.run.program.string()
              << ", seed " << *o.seed << ", " << (one ? 1 : o.run.jobs) << " at a time\n"
              << std::flush;

    std::uint64_t nextSeed = *o.seed;
    std::size_t planned = 0;
    // Hands out sessions with consecutive seeds until the keys are used up, cutting the last to
    // fit. With 1000 keys and sessions of 600, the plans get 600 and 400, then nothing. The first
    // test also keeps o.keys - planned from wrapping below zero.
    const auto next = [&]() -> std::optional<SessionPlan> {
        if (planned >= o.keys) return std::nullopt;
        SessionPlan plan;
        plan.seed = nextSeed++;
        plan.keys = one ? o.keys : std::min(sessionLength(plan.seed), o.keys - planned);
        if (o.single) plan.exitPercent = 0;
        planned += plan.keys;
        return plan;
    };
    Totals t;
    std::size_t nextProgress = o.keys / 10;
    const auto started = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // Adds up one finished session. Neither this nor next takes a lock, though both change main's
    // locals, so runSessions must not overlap their calls.
    const auto done = [&](const SessionResult& r) {
        ++t.sessions;
        t.keysTyped += r.keysTyped;
        t.keysPlanned += r.keysPlanned;
        t.screenshots += r.screenshots + 1;  // and the one at the end of the run
        t.paintings += r.paintingsWritten;
        // The highest of any session, not a sum.
        t.peakMemoryKb = std::max(t.peakMemoryKb, r.peakMemoryKb);
        switch (r.end) {
            case SessionResult::End::ScriptEnd:
                ++t.scriptEnds;
                break;
            case SessionResult::End::ExitAsPlanned:
                ++t.exitsAsPlanned;
                break;
            case SessionResult::End::ExitEarly:
                ++t.exitsEarly;
                break;
            case SessionResult::End::Failed:
                t.findings.push_back(r);
                // Printed at once, so a finding is on the screen even if the run is stopped later.
                report(o, r);
                break;
        }
        // About ten progress lines a run: for 1,000,000 keys the marks are 100,000 apart. A
        // session that passes two marks moves on by one only, and the next session catches up. The
        // last session prints none, as the summary follows.
        if (t.keysPlanned >= nextProgress && t.keysPlanned < o.keys) {
            std::cout << "soak: " << withCommas(t.keysPlanned) << " keys, " << t.sessions
                      << " sessions, " << t.findings.size() << " findings, "
                      << static_cast<int>(seconds()) << " s\n"
                      << std::flush;
            nextProgress += o.keys / 10;
        }
    };
    RunOptions run = o.run;
    // The first plan takes all the keys, so a second job would find no work.
    if (one) run.jobs = 1;
    if (!runSessions(run, next, done, error)) {
        std::cerr << "qd_soak: " << error << "\n";
        return 2;
    }
    std::cout << "soak: " << withCommas(t.keysTyped) << " keys typed (of "
              << withCommas(t.keysPlanned) << " in the scripts) in " << t.sessions << " sessions, "
              << static_cast<int>(seconds() + 0.5) << " s\n"
              << "soak: " << t.scriptEnds << " ran to the script's end, " << t.exitsAsPlanned
              << " left the program at their end, " << t.exitsEarly
              << " left it sooner (a yes met an exit question)\n"
              << "soak: " << withCommas(t.screenshots) << " screenshots and "
              << withCommas(t.paintings) << " saved painting files checked; the program took "
              << withCommas(static_cast<std::uintmax_t>(t.peakMemoryKb / 1024)) << " MB at most\n"
              << "soak: " << (t.findings.empty() ? "nothing found" : "FINDINGS: ")
              << (t.findings.empty() ? "" : std::to_string(t.findings.size()) + ", listed above")
              << "\n";
    // Exit status: 0 without findings, 1 with some; 2, returned above, means bad arguments or a
    // run that failed.
    return t.findings.empty() ? 0 : 1;
}
