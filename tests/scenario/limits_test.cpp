// The executable under the system's limits (file size, memory, stack), writing into pipes and
// devices, and starting in a folder where writes were cut short.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "resources/builtin_resources.h"
#include "scenario_support.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using scenario::fileBytes;
using scenario::kLeaveOpening;
using scenario::Result;
using scenario::runExecutable;

// Address space limits do not work with the sanitizers, which reserve terabytes up front.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string sampleBytes() {
    const BuiltinFile eyes = builtinResource("EYES.QD1");
    return {reinterpret_cast<const char*>(eyes.bytes), eyes.size};
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

struct Measured {
    int status = -1;
    long peakKb = 0;  // the largest resident memory the run took
};

// Runs the program with the arguments and returns its status and the most memory it took.
Measured measured(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(QD_EXECUTABLE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Measured m;
    if (::posix_spawn(&pid, QD_EXECUTABLE, nullptr, nullptr, argv.data(), environ) != 0) return m;
    int raw = 0;
    rusage usage{};
    if (::wait4(pid, &raw, 0, &usage) != pid) return m;
    m.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    m.peakKb = usage.ru_maxrss;
    return m;
}

// A save that goes over the file-size limit fails with the usual notice and the work goes on; the
// old painting stays whole. An output over the limit is named with the reason.
TEST(Limits, AWriteOverTheFileSizeLimitFailsAndTheProgramGoesOn) {
    TempFolder dir{"limits"};
    put(dir.path() / "OLD.QD1", sampleBytes());
    const std::string script = std::string(kLeaveOpening) + " <chr 184> \"OLD\" <Enter> <Space>\n";
    const Result saved =
        runExecutable(dir.path(), "--headless --keys -", script, "ulimit -f 32 &&");
    EXPECT_EQ(saved.status, 0) << saved.output;
    EXPECT_EQ(saved.errors, "");
    EXPECT_TRUE(fileBytes(dir.path() / "OLD.QD1") == sampleBytes());
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"OLD.QD1"});

    const Result shot = runExecutable(dir.path(), "--headless --keys - --png shot.png",
                                      std::string(kLeaveOpening) + "\n", "ulimit -f 1 &&");
    EXPECT_EQ(shot.status, 3) << shot.output;
    EXPECT_NE(shot.errors.find("cannot write shot.png: " + std::string(std::strerror(EFBIG))),
              std::string::npos)
        << shot.errors;
    EXPECT_FALSE(fs::exists(dir.path() / "shot.png"));
}

// The tune goes on while a script waits; what it plays is kept only for --wav, and a sound longer
// than a WAV file holds is refused without being kept.
TEST(Limits, ALongWaitDuringTheTuneTakesNoMemory) {
    TempFolder dir{"limits"};
    const fs::path shortScript = dir.path() / "short.keys";
    const fs::path longScript = dir.path() / "long.keys";
    const fs::path endless = dir.path() / "endless.keys";
    put(shortScript, "<Space> <F1> <F1>\n");
    put(longScript, "<Space> {wait 3600000} <F1> <F1>\n");  // an hour of the tune
    put(endless, "<Space> {wait 2147483647} <F1> <F1>\n");  // almost 25 days
    const std::string folder = dir.path().string();
    const Measured quick =
        measured({"--headless", "--keys", shortScript.string(), "--dir", folder});
    const Measured hour = measured({"--headless", "--keys", longScript.string(), "--dir", folder});
    ASSERT_EQ(quick.status, 0);
    EXPECT_EQ(hour.status, 0);
    EXPECT_LT(hour.peakKb - quick.peakKb, 64 * 1024);

    const std::string wav = (dir.path() / "tune.wav").string();
    const Measured days =
        measured({"--headless", "--keys", endless.string(), "--dir", folder, "--wav", wav});
    EXPECT_EQ(days.status, 3);
    EXPECT_LT(days.peakKb - quick.peakKb, 64 * 1024);
    EXPECT_FALSE(fs::exists(wav));
}

TEST(Limits, ASmallStackIsEnough) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' frames are larger than the program's own";
    TempFolder dir{"limits"};
    const Result r =
        runExecutable(dir.path(), "--headless --keys - --png shot.png",
                      std::string(kLeaveOpening) + " <Enter> <Space>\n", "ulimit -s 256 &&");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir.path() / "shot.png"));
}

// Without the memory for the largest pictures, export and import say so and end with status 1.
TEST(Limits, ExportAndImportWithoutTheMemorySaySo) {
    if (kSanitized) GTEST_SKIP() << "address space limits do not work with the sanitizers";
    TempFolder dir{"limits"};
    put(dir.path() / "EYES.QD1", sampleBytes());
    ASSERT_EQ(runExecutable(dir.path(), "--export EYES.QD1 big.png --scale 8").status, 0);
    const std::string limit = "ulimit -v 40000 &&";
    const Result exported =
        runExecutable(dir.path(), "--export EYES.QD1 again.png --scale 8", "", limit);
    EXPECT_EQ(exported.status, 1) << exported.output;
    EXPECT_EQ(exported.errors, "quilla-dotwork: again.png: there is not enough memory for it\n");
    const Result imported = runExecutable(dir.path(), "--import big.png NEW.QD1", "", limit);
    EXPECT_EQ(imported.status, 1) << imported.output;
    EXPECT_EQ(imported.errors, "quilla-dotwork: big.png: there is not enough memory for it\n");
    EXPECT_FALSE(fs::exists(dir.path() / "NEW.QD1"));
}

// A picture padded far beyond what any picture of a painting takes is refused unread.
TEST(Limits, AnImportFarLargerThanAnyPictureIsNotRead) {
    TempFolder dir{"limits"};
    put(dir.path() / "EYES.QD1", sampleBytes());
    ASSERT_EQ(runExecutable(dir.path(), "--export EYES.QD1 eyes.png").status, 0);
    fs::resize_file(dir.path() / "eyes.png", std::uintmax_t{4} << 30);  // sparse: no disk taken
    const Result r = runExecutable(dir.path(), "--import eyes.png NEW.QD1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.errors.find("eyes.png: the file is 4294967296 bytes long"), std::string::npos)
        << r.errors;
    EXPECT_FALSE(fs::exists(dir.path() / "NEW.QD1"));
}

// An output named as a pipe or a device is written into, and the node stays; a device that
// refuses the bytes is named with the reason.
TEST(Outputs, APipeOrADeviceIsWrittenIntoAndStays) {
    TempFolder dir{"outputs"};
    const std::string script = std::string(kLeaveOpening) + "\n";
    // Standard output is a pipe here.
    const Result piped = runExecutable(dir.path(), "--headless --keys - --png /dev/stdout", script);
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(piped.output.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const Result full = runExecutable(dir.path(), "--headless --keys - --wav /dev/full", script);
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.errors, "quilla-dotwork: cannot write /dev/full: " +
                               std::string(std::strerror(ENOSPC)) + "\n");
    if (::geteuid() != 0) return;  // the nodes of the folder need root
    ASSERT_EQ(::mknod((dir.path() / "null.png").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod((dir.path() / "disk.wav").c_str(), S_IFBLK | 0600, makedev(7, 200)), 0);
    const Result nodes =
        runExecutable(dir.path(), "--headless --keys - --png null.png --wav disk.wav", script);
    EXPECT_EQ(nodes.status, 3);
    EXPECT_EQ(nodes.errors, "quilla-dotwork: cannot write disk.wav: it is not an ordinary file\n");
    EXPECT_TRUE(fs::is_character_file(dir.path() / "null.png"));
    EXPECT_TRUE(fs::is_block_file(dir.path() / "disk.wav"));
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"null.png", "disk.wav"}));
}

// The process number of a process that has ended.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A start in a folder takes away the temporary files and second names of writes that a kill
// cut short, and nothing else.
TEST(Leftovers, AStartTakesAwayWhatEndedWritersLeftAndNothingElse) {
    TempFolder dir{"leftovers"};
    const std::string ended = std::to_string(endedProcess());
    const std::string left = ".OLD.QD1." + ended + "-1234-0badf00d.tmp";
    const std::string mine = ".OLD.QD1.0badf00d.tmp";
    put(dir.path() / "OLD.QD1", sampleBytes());
    put(dir.path() / left, sampleBytes());
    put(dir.path() / mine, "not the program's");
    const Result r = runExecutable(dir.path(), "--headless --keys -", "<Space>\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"OLD.QD1", mine}));
}

}  // namespace
}  // namespace qd
