// The folder a start from the desktop works in: found through the user's pictures folder, made
// on the first start with the sample painting, and never the home folder itself.
#include "app/paintings_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/builtin_resources.h"
#include "tests/support/test_files.h"
#include "tests/temp_folder.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

class PaintingsFolderTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(config); }

    void userDirs(const std::string& text) { std::ofstream(config / "user-dirs.dirs") << text; }

    TempFolder temp{"paintings_folder"};
    const fs::path home = temp.path() / "home" / "ann";
    const fs::path config = home / ".config";
};

TEST_F(PaintingsFolderTest, ThePicturesFolderComesFromUserDirsOrIsPictures) {
    const struct {
        const char* file;  // user-dirs.dirs, or nullptr for none
        fs::path pictures;
    } cases[] = {
        {nullptr, home / "Pictures"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home / "Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/pictures/ann\"\n", "/srv/pictures/ann"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Pictures\"\n", home / "My \"Best\" Pictures"},
        // A pictures folder switched off is the home folder; the paintings go below it.
        {"XDG_PICTURES_DIR=\"$HOME\"\n", home},
        // Forms the file may not hold are passed over; the last good line counts.
        {"XDG_PICTURES_DIR=\"relative/path\"\n", home / "Pictures"},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", home / "Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home / "B"},
        {"XDG_PICTURES_DIR=\"$HOME/unterminated\n", home / "Pictures"},
    };
    for (const auto& c : cases) {
        fs::remove(config / "user-dirs.dirs");
        if (c.file != nullptr) userDirs(c.file);
        EXPECT_EQ(picturesFolder(home, config), c.pictures.lexically_normal())
            << (c.file ? c.file : "no file");
        EXPECT_EQ(paintingsFolder(home, config), c.pictures.lexically_normal() / "Quilla-Dotwork");
        EXPECT_NE(paintingsFolder(home, config).lexically_normal(), home.lexically_normal());
    }
}

TEST_F(PaintingsFolderTest, TheFirstStartMakesTheFolderWithTheSamplePainting) {
    const fs::path folder = paintingsFolder(home, config);
    std::string warning;
    ASSERT_EQ(preparePaintingsFolder(folder, warning), "");
    EXPECT_EQ(warning, "");
    ASSERT_TRUE(fs::is_directory(folder));
    const std::string copy = support::fileBytes(folder / "EYES.QD1");
    const BuiltinFile sample = builtinResource("EYES.QD1");
    EXPECT_EQ(copy, std::string(reinterpret_cast<const char*>(sample.bytes), sample.size));
    // Later starts leave the folder as the user keeps it, the sample deleted or not.
    fs::remove(folder / "EYES.QD1");
    ASSERT_EQ(preparePaintingsFolder(folder, warning), "");
    EXPECT_FALSE(fs::exists(folder / "EYES.QD1"));
}

TEST_F(PaintingsFolderTest, AFolderThatCannotBeUsedIsRefusedWithItsReason) {
    std::ofstream(home / "Pictures") << "a file where the folder should be";
    std::string warning;
    EXPECT_NE(preparePaintingsFolder(home / "Pictures", warning), "");
    const std::string problem =
        preparePaintingsFolder(home / "Pictures" / "Quilla-Dotwork", warning);
    EXPECT_NE(problem.find("cannot be made"), std::string::npos) << problem;
}

}  // namespace
}  // namespace qd
