// make install into a prefix of its own: the program, the sample painting, the desktop entry, the
// icons and the man page, each where the desktop and man look for them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

using support::fileBytes;
using support::pngSize;

// A command's status, with its standard output and its error stream together.
support::CommandResult run(const std::string& command) {
    return support::runCommand(command + " 2>&1");
}

// Every key of both modes, the menus, the headless mode and its script, export and import.
constexpr const char* kMustBeListed[] = {
    "F1",         "Enter",       "Esc",
    "Space",      "Backspace",   "Alt+Enter",
    "Ctrl+Left",  "Ctrl+Right",  "Home",
    "End",        "PgUp",        "PgDn",
    "Ctrl+Home",  "Ctrl+End",    "Ctrl+PgUp",
    "Ctrl+PgDn",  "Ctrl+A",      "Ctrl+C",
    "Ctrl+D",     "Ctrl+E",      "Ctrl+F",
    "Ctrl+P",     "Ctrl+Q",      "Ctrl+R",
    "Ctrl+S",     "Ctrl+T",      "SELECT AREA MODE",
    "PAINT MODE", "FILES MENU",  "SAVE FILE AS",
    "LOAD FILE",  "QUIT TO DOS", "--headless",
    "--keys",     "--png",       "--wav",
    "{wait MS}",  "{png FILE}",  "<Ctrl+Left>",
    "<KP0>",      "<chr N>",     "<ext N>",
    "--export",   "--import",    "--scale",
    "--out-dir",  "--nearest",   "--force",
    "--dir",      "--desktop",
};

class Install : public testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = fs::temp_directory_path() / ("qd_install_" + std::to_string(::getpid()));
        fs::remove_all(prefix);
        installed = run(std::string("'") + QD_CMAKE_COMMAND + "' --install '" + QD_BUILD_DIR +
                        "' --prefix '" + prefix.string() + "'");
    }
    static void TearDownTestSuite() { fs::remove_all(prefix); }

    static fs::path prefix;
    static support::CommandResult installed;
};
fs::path Install::prefix;
support::CommandResult Install::installed;

TEST_F(Install, PutsTheProgramAndTheSamplePaintingInThePrefix) {
    ASSERT_EQ(installed.status, 0) << installed.output;
    const fs::path program = prefix / "bin" / "quilla-dotwork";
    ASSERT_EQ(::access(program.c_str(), X_OK), 0);
    const support::CommandResult version = run("'" + program.string() + "' --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("quilla-dotwork ", 0), 0u) << version.output;
    const std::string sample = fileBytes(prefix / "share" / "quilla-dotwork" / "EYES.QD1");
    EXPECT_EQ(sample.size(), 64011u);
    EXPECT_EQ(sample, fileBytes(fs::path(QD_BUILD_DIR) / "resources" / "EYES.QD1"));
}

TEST_F(Install, TheDesktopEntryIsValidAndStartsTheInstalledProgramInThePaintingsFolder) {
    ASSERT_EQ(installed.status, 0) << installed.output;
    const fs::path entry = prefix / "share" / "applications" / "quilla-dotwork.desktop";
    ASSERT_TRUE(fs::exists(entry));
    const support::CommandResult validate = run("desktop-file-validate '" + entry.string() + "'");
    EXPECT_EQ(validate.status, 0) << validate.output;
    EXPECT_EQ(validate.output, "");
    const std::string text = fileBytes(entry);
    const std::string exec =
        "\nExec=\"" + (prefix / "bin" / "quilla-dotwork").string() + "\" --desktop\n";
    EXPECT_NE(text.find(exec), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=quilla-dotwork\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCategories=Graphics;"), std::string::npos) << text;
}

TEST_F(Install, TheIconsAreInTheThemeInEachSize) {
    ASSERT_EQ(installed.status, 0) << installed.output;
    for (int size : {48, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        const std::string png =
            fileBytes(prefix / "share" / "icons" / "hicolor" / dir / "apps" / "quilla-dotwork.png");
        EXPECT_EQ(pngSize(png), std::make_pair(size, size)) << dir;
    }
}

TEST_F(Install, TheManPageReadsCleanlyAndListsEveryKeyAndCommand) {
    ASSERT_EQ(installed.status, 0) << installed.output;
    const fs::path page = prefix / "share" / "man" / "man1" / "quilla-dotwork.1";
    ASSERT_TRUE(fs::exists(page));
    // Set as man shows it, with groff's warnings switched on: none may come.
    const support::CommandResult warnings = run("groff -man -Tutf8 -ww -z '" + page.string() + "'");
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.output, "");
    const support::CommandResult shown =
        run("groff -man -Tascii -P-cbou -rLL=200n '" + page.string() + "'");
    ASSERT_EQ(shown.status, 0) << shown.output;
    for (const char* listed : kMustBeListed)
        EXPECT_NE(shown.output.find(listed), std::string::npos) << listed;
    // The README lists them too.
    const std::string readme = fileBytes(fs::path(QD_SOURCE_DIR) / "README.md");
    for (const char* listed : kMustBeListed)
        EXPECT_NE(readme.find(listed), std::string::npos) << "README: " << listed;
    EXPECT_NE(readme.find("make install"), std::string::npos);
}

}  // namespace
}  // namespace qd
