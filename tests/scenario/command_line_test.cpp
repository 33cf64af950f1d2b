// The executable as a user starts it: its arguments, exit statuses and output files.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <set>

#include "scenario_support.h"

namespace qd {
namespace {

using scenario::fileBytes;
using scenario::Result;
using scenario::runExecutable;

TEST(CommandLine, HelpVersionAndUsageErrors) {
    TempFolder dir{"scenario"};
    const struct {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--help", 0, "--headless --keys FILE"},
        {"--version", 0, "quilla-dotwork "},
        {"--frobnicate", 2, "unknown argument"},
        {"--headless", 2, "--keys"},
        {"--png out.png", 2, "--headless"},
        {"--headless --keys", 2, "needs a file name"},
        {"--headless --keys missing.txt", 2,
         "cannot read the key script missing.txt: No such file or directory"},
        {"--headless --keys .", 2, "cannot read the key script .: it is a folder"},
        {"--headless --keys input.txt/x", 2,
         "cannot read the key script input.txt/x: Not a directory"},
        {"--help --version", 2, "unknown argument"},
        {"--export a.QD1 b.png --recovery-dir x", 2, "--recovery-dir does not go with --export"},
        {"--headless --keys - --recovery-dir .", 2, "is the folder of the paintings"},
        {"--headless --keys - --recovery-dir copies", 0, ""},
    };
    for (const auto& c : cases) {
        const Result r = runExecutable(dir.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST(CommandLine, AScriptWithAMistakeIsAUsageError) {
    TempFolder dir{"scenario"};
    const Result r = runExecutable(dir.path(), "--headless --keys -", "<Space>\n<Bogus>\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
}

TEST(CommandLine, AnEmptyScriptFromStandardInputWritesTheScreen) {
    TempFolder dir{"scenario"};
    const Result r = runExecutable(dir.path(), "--headless --keys - --png shot.png --wav tune.wav");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string png = fileBytes(dir.path() / "shot.png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: width 640, height 200, bit depth 8, colour type 3 (palette).
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\0\xC8", 8));
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 3);
    // Nothing has played yet: the WAV holds no samples.
    EXPECT_EQ(fileBytes(dir.path() / "tune.wav").size(), 44u);
}

// A file-size limit stops the sound part way, as a full disk would: the older file stays whole,
// nothing half-written is left and the message says why.
TEST(CommandLine, AWriteThatFailsKeepsTheOlderFileAndSaysWhy) {
    TempFolder dir{"scenario"};
    std::ofstream(dir.path() / "a.wav") << "an older good file";
    const std::string script = "<Space> {wait 2000} <F1> <F1> <Esc>\n";
    // Without the signal a process that outgrows the limit is killed; 16 KB holds the screenshot
    // but not the two seconds of sound.
    const Result r = runExecutable(dir.path(), "--headless --keys - --png a.png --wav a.wav",
                                   script, "trap '' XFSZ; ulimit -f 16; ");
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find(std::string("cannot write a.wav: ") + std::strerror(EFBIG)),
              std::string::npos)
        << r.output;
    EXPECT_EQ(fileBytes(dir.path() / "a.wav"), "an older good file");
    EXPECT_EQ(fileBytes(dir.path() / "a.png").substr(1, 3), "PNG");
    EXPECT_EQ(support::folderNames(dir.path()), (std::set<std::string>{"a.png", "a.wav"}));
}

// SIGTERM, SIGINT and SIGHUP end a run with 128 + the signal's number, and the files of the end
// are not written: no screenshot, no temporary file.
TEST(CommandLine, AStopSignalEndsTheRunWithTheUsualStatus) {
    TempFolder dir{"scenario"};
    {
        std::ofstream script(dir.path() / "keys.txt");
        script << scenario::kLeaveOpening << " {png " << (dir.path() / "started.png").string()
               << "}\n";
        for (int i = 0; i < 1000000; ++i) script << (i % 2 ? "<Left> " : "<Right> ");
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove(dir.path() / "started.png");
        const std::string keys = (dir.path() / "keys.txt").string();
        const std::string png = (dir.path() / "end.png").string();
        const char* argv[] = {QD_EXECUTABLE, "--headless", "--keys", keys.c_str(),
                              "--png",       png.c_str(),  nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, QD_EXECUTABLE, nullptr, nullptr,
                                const_cast<char* const*>(argv), environ),
                  0);
        // The screenshot in the script says the run is under way.
        for (int i = 0; i < 6000 && !std::filesystem::exists(dir.path() / "started.png"); ++i)
            ::usleep(10000);
        ::kill(pid, signal);
        int raw = 0;
        ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
        EXPECT_EQ(WEXITSTATUS(raw), 128 + signal);
        EXPECT_EQ(support::folderNames(dir.path()),
                  (std::set<std::string>{"keys.txt", "started.png"}));
    }
}

TEST(CommandLine, TheSameScriptGivesTheSameFiles) {
    TempFolder dir{"scenario"};
    const std::string script = "<Space> {wait 2000} <F1> <F1> <Esc> <Enter> <Space>\n";
    ASSERT_EQ(
        runExecutable(dir.path(), "--headless --keys - --png a.png --wav a.wav", script).status, 0);
    ASSERT_EQ(
        runExecutable(dir.path(), "--headless --keys - --png b.png --wav b.wav", script).status, 0);
    EXPECT_EQ(fileBytes(dir.path() / "a.png"), fileBytes(dir.path() / "b.png"));
    EXPECT_EQ(fileBytes(dir.path() / "a.wav"), fileBytes(dir.path() / "b.wav"));
    EXPECT_GT(fileBytes(dir.path() / "a.wav").size(), 44u + 2 * 44100u);
}

}  // namespace
}  // namespace qd
