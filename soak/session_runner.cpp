/*
 * Runs the program on generated key scripts, several processes at a time, and judges each run by
 * its exit status and the files it leaves. runSessions() takes a plan from its caller, and
 * prepare() and start() turn it into a running process. Once that process has been waited for,
 * evaluate() reads its folder and the result goes back to the caller. One thread does all this by
 * polling. The Session record carries the script and the planted entries from the preparation to
 * the judging.
 */
#include "soak/session_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <thread>

#include "soak/scratch_folder.h"
#include "soak/session_script.h"
#include "soak/soak_checks.h"

namespace qd::soak {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The names inside a session's folder; the program runs in it.
constexpr const char* kScriptFile = "script.keys";
constexpr const char* kPaintings = "paintings";
constexpr const char* kShots = "shots";
constexpr const char* kFinalShot = "final.png";
constexpr const char* kErrorFile = "errors.txt";
constexpr const char* kOutputFile = "output.txt";
// The folder planted afresh for a session that is kept, to replay it by hand.
constexpr const char* kStartFolder = "start";

struct Session {
    SessionPlan plan;
    fs::path folder;
    SessionScript script;
    std::vector<PlantedEntry> planted;
    // Stays -1 until start() succeeds. It must be tested before kill(), for which -1 means every
    // process the caller may signal.
    pid_t pid = -1;
    Clock::time_point started;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool prepare(const RunOptions& options, Session& session, std::string& error) {
    // The seed alone names the folder, so two sessions with the same seed must not run at the same
    // time.
    session.folder = options.work / ("session-" + std::to_string(session.plan.seed));
    std::error_code ec;
    // Screenshots left by an earlier run of this seed would otherwise be counted as taken by this
    // one.
    fs::remove_all(session.folder, ec);
    fs::create_directories(session.folder / kPaintings, ec);
    if (!ec) fs::create_directories(session.folder / kShots, ec);
    if (ec) {
        error = "cannot make " + session.folder.string() + ": " + ec.message();
        return false;
    }
    session.planted = scratchEntries(session.plan.seed);
    if (!plant(session.folder / kPaintings, session.planted, error)) return false;
    SessionShape shape;
    shape.keys = session.plan.keys;
    shape.exitPercent = session.plan.exitPercent;
    // A relative name, because the program runs inside the session's folder; evaluate() puts that
    // folder in front again.
    shape.shotsFolder = kShots;
    session.script = generateSession(session.plan.seed, shape);
    std::ofstream out(session.folder / kScriptFile, std::ios::binary);
    out << session.script.text;
    // Closing flushes the text, so the test below also catches a write that fails only then.
    out.close();
    if (!out) {
        error = "cannot write " + (session.folder / kScriptFile).string();
        return false;
    }
    return true;
}

// The program in the session's folder: its screen at the end to final.png, its streams to files.
bool start(const fs::path& program, Session& session, std::string& error) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start the program: ") + std::strerror(errno);
        return false;
    }
    // The child leaves only through execl() or _exit(), which skips the exit handlers and stream
    // buffers copied from the parent. Its failures reach evaluate() as status 126 when the setup
    // fails and 127 when the program cannot be executed.
    if (pid == 0) {
        if (::chdir(session.folder.c_str()) != 0) ::_exit(126);
        // The descriptors opened here close at execl(); the copies dup2() makes as 1 and 2 do not
        // inherit that flag and stay open for the program.
        const int out = ::open(kOutputFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = ::open(kErrorFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        // Sanitizer reports end the run with a failure status and go to the error stream; a
        // setting of the user's own stays.
        ::setenv("ASAN_OPTIONS", "detect_leaks=1", 0);
        ::setenv("UBSAN_OPTIONS", "print_stacktrace=1", 0);
        ::execl(program.c_str(), program.c_str(), "--headless", "--keys", kScriptFile, "--png",
                kFinalShot, "--dir", kPaintings, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    session.pid = pid;
    session.started = Clock::now();
    return true;
}

// What the folder holds besides the expected names.
std::vector<std::string> othersIn(const fs::path& folder,
                                  const std::vector<std::string>& expected) {
    // A folder that cannot be read gives an empty list, and an error on the way ends the listing
    // with the names found so far.
    std::vector<std::string> others;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            others.push_back(name);
    }
    return others;
}

// Takes the raw status from wait4(), not an exit code: a program that calls exit(3) gives "it
// ended with status 3".
std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "it ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("it was killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               ::strsignal(WTERMSIG(status)) + ")";
    return "it ended in an unknown way";
}

// Collects problems instead of stopping at the first, so one result shows all that went wrong. The
// process must have been waited for, as its files are read here as final.
SessionResult evaluate(const RunOptions& options, const Session& session, int status,
                       const rusage& usage, bool hung) {
    SessionResult result;
    result.plan = session.plan;
    result.keysPlanned = session.script.keys;
    result.peakMemoryKb = usage.ru_maxrss;
    result.folder = session.folder;
    std::vector<std::string>& problems = result.problems;
    // A hung session was killed by the runner itself, so the signal in its status is not reported
    // as a second problem.
    if (hung) {
        problems.push_back("it had not ended after " + std::to_string(options.hangSeconds) +
                           " s and was stopped");
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problems.push_back(describeStatus(status));
    }
    if (const std::string problem = errorStreamProblem(fileText(session.folder / kErrorFile));
        !problem.empty())
        problems.push_back(problem);

    // Screenshots and the screen at the end are written through temporary files beside them,
    // which must never be left there.
    const std::vector<Checkpoint>& checkpoints = session.script.checkpoints;
    // The strays are looked for before the loop below deletes the screenshots it has checked.
    std::vector<std::string> shotNames;
    for (const Checkpoint& c : checkpoints) shotNames.push_back(fs::path(c.file).filename());
    for (const std::string& name : othersIn(session.folder / kShots, shotNames))
        problems.push_back("the run left " + name + " beside its screenshots");
    for (const std::string& name : othersIn(session.folder, {kScriptFile, kPaintings, kShots,
                                                             kFinalShot, kErrorFile, kOutputFile}))
        problems.push_back("the run left " + name + " beside its screen at the end");

    // Screenshots are taken in order; once one is missing the program had ended.
    std::size_t taken = 0;
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const fs::path shot = session.folder / checkpoints[i].file;
        if (!fs::exists(shot)) continue;
        // As long as none is missing, taken equals i. With shots 0, 1 and 3 present, taken is
        // still 2 when i is 3, so shot 3 is reported as taken after shot 2 was not.
        if (taken != i) {
            problems.push_back("screenshot " + checkpoints[i].file + " was taken after " +
                               checkpoints[taken].file + " was not");
        }
        ++taken;
        if (const ScreenshotCheck check = checkScreenshot(shot); !check.problem.empty())
            problems.push_back(check.problem);
        if (!options.keepAll) fs::remove(shot);
    }
    result.screenshots = taken;
    // The last screenshot taken shows how far the typing got. With none taken the count is 0,
    // which also keeps taken - 1 from running below the first checkpoint.
    result.keysTyped = taken == 0 ? 0 : checkpoints[taken - 1].keys;
    const ScreenshotCheck final = checkScreenshot(session.folder / kFinalShot);
    if (!final.problem.empty()) problems.push_back(final.problem);
    // With all screenshots there, the script ran to its end. With some missing, only a blank final
    // screen is accepted as a regular exit.
    if (taken == checkpoints.size()) {
        result.end = SessionResult::End::ScriptEnd;
    } else if (!final.blank) {
        problems.push_back(
            "the program ended before the script's end, but not through the "
            "exit note");
    } else {
        // The checkpoint before the last is taken just before the keys that leave the program.
        const bool asPlanned = session.script.endsWithExit && taken + 1 == checkpoints.size();
        result.end = asPlanned ? SessionResult::End::ExitAsPlanned : SessionResult::End::ExitEarly;
        // The keys typed after the last screenshot made the program leave, so the whole script
        // counts as typed.
        if (asPlanned) result.keysTyped = session.script.keys;
    }

    const FolderCheck folder = checkFolder(session.folder / kPaintings, session.planted);
    problems.insert(problems.end(), folder.problems.begin(), folder.problems.end());
    result.paintingsWritten = folder.paintingsWritten;
    // Comes after all the checks, so that a problem found by any of them replaces the ending
    // chosen above.
    if (!problems.empty()) result.end = SessionResult::End::Failed;
    if (!problems.empty() || options.keepAll) {
        std::error_code ec;
        fs::create_directories(session.folder / kStartFolder, ec);
        // The verdict stands by now and the copy only serves a replay, so a failure to plant it
        // does not change the result.
        std::string ignored;
        plant(session.folder / kStartFolder, session.planted, ignored);
    }
    return result;
}

}  // namespace

// Asks next for plans until it returns none, then waits for the sessions still running. Results
// reach done on the calling thread, in the order the sessions are found to have ended, which need
// not be the order they started. A session with problems is still a result; false means that one
// could not be prepared or started.
bool runSessions(const RunOptions& options, const std::function<std::optional<SessionPlan>()>& next,
                 const std::function<void(const SessionResult&)>& done, std::string& error) {
    // The child changes its folder before execl(), where a relative path would no longer lead to
    // the program.
    const fs::path program = fs::absolute(options.program);
    // In a list, erasing an ended session leaves references and iterators to the others valid.
    std::list<Session> running;
    bool more = true;
    while (more || !running.empty()) {
        // At least one place, since with none the outer loop would never ask for a plan and never
        // end.
        while (more && static_cast<int>(running.size()) < std::max(1, options.jobs)) {
            const std::optional<SessionPlan> plan = next();
            if (!plan) {
                more = false;
                break;
            }
            Session& session = running.emplace_back();
            session.plan = *plan;
            if (!prepare(options, session, error) || !start(program, session, error)) {
                for (const Session& other : running)
                    if (other.pid > 0) ::kill(other.pid, SIGKILL);
                return false;
            }
        }
        bool ended = false;
        // No step in the loop's head: each pass either moves on or takes the iterator that erase()
        // returns.
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            rusage usage{};
            bool hung = false;
            // Returns 0 at once while the process runs. When it has ended, usage holds the figures
            // of this child, from which evaluate() takes the peak memory.
            pid_t got = ::wait4(it->pid, &status, WNOHANG, &usage);
            if (got == 0 &&
                Clock::now() - it->started > std::chrono::seconds(options.hangSeconds)) {
                ::kill(it->pid, SIGKILL);
                // This wait may block, as SIGKILL cannot be caught or ignored; it collects the
                // status and usage of the stopped process.
                got = ::wait4(it->pid, &status, 0, &usage);
                hung = true;
            }
            if (got != it->pid) {
                ++it;
                continue;
            }
            const SessionResult result = evaluate(options, *it, status, usage, hung);
            // The folder goes before done() is called, so the path in a result without problems
            // leads nowhere unless keepAll is set.
            if (result.problems.empty() && !options.keepAll) {
                std::error_code ec;
                fs::remove_all(it->folder, ec);
            }
            done(result);
            it = running.erase(it);
            ended = true;
        }
        // Sleeps only after a pass in which nothing ended, so a place that came free is filled
        // without delay.
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace qd::soak
