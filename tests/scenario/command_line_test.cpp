// The executable as a user starts it: its arguments, exit statuses and output files.
#include <gtest/gtest.h>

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
        {"--headless --keys missing.txt", 2, "cannot read"},
        {"--help --version", 2, "unknown argument"},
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
