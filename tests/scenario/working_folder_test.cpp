// The folder a run works in: the current one, --dir, or the user's paintings folder for a start
// from the desktop menu.
#include <gtest/gtest.h>

#include <set>

#include "resources/builtin_resources.h"
#include "scenario_support.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using scenario::fileBytes;
using scenario::Result;
using scenario::runExecutable;

TEST(WorkingFolder, DirChoosesTheFolderTheProgramReadsItsFilesFrom) {
    TempFolder dir{"scenario"};
    fs::create_directory(dir.path() / "art");
    std::ofstream(dir.path() / "art" / "C2.QD") << "broken";
    const Result r = runExecutable(dir.path(), "--headless --keys - --dir art");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.errors.find("C2.QD"), std::string::npos) << r.errors;
    // Without --dir the broken file is not seen.
    EXPECT_EQ(runExecutable(dir.path(), "--headless --keys -").errors, "");
    const Result missing = runExecutable(dir.path(), "--headless --keys - --dir nowhere");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.errors, "quilla-dotwork: nowhere: there is no such folder\n");
}

TEST(WorkingFolder, TheDesktopStartMakesThePaintingsFolderInThePicturesFolder) {
    TempFolder dir{"scenario"};
    const fs::path home = dir.path() / "home";
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // No video driver: the folder is made, then the video message ends the run.
    const std::string environment = "HOME='" + home.string() + "' XDG_CONFIG_HOME= " +
                                    "SDL_VIDEODRIVER=none SDL_AUDIODRIVER=none";
    const Result r = runExecutable(dir.path(), "--desktop", "", environment);
    EXPECT_NE(r.status, 2) << r.output;
    const fs::path folder = home / "Bilder" / "Quilla-Dotwork";
    ASSERT_TRUE(fs::is_directory(folder)) << r.output;
    const BuiltinFile sample = builtinResource("EYES.QD1");
    EXPECT_EQ(fileBytes(folder / "EYES.QD1"),
              std::string(reinterpret_cast<const char*>(sample.bytes), sample.size));
    // Nothing else came into the home folder.
    EXPECT_EQ(support::folderNames(home), (std::set<std::string>{".config", "Bilder"}));
}

}  // namespace
}  // namespace qd
