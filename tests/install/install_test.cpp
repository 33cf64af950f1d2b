// make install into a prefix of its own: the program, the sample painting, the desktop entry, the
// paintings' file type and thumbnailer, the icons and the man page, each where the desktop and
// man look for them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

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
    "--dir",      "--desktop",   "--thumbnail",
};

// Installs the build into a temporary folder once for each test suite and lets the tests look at
// the resulting tree. googletest runs SetUpTestSuite for a derived fixture's suite as well, so
// InstalledDesktop gets a fresh install of its own. A failed install is only recorded in
// installed; the tests assert its status before they touch the tree.
class Install : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's trees.
        prefix = fs::temp_directory_path() / ("qd_install_" + std::to_string(::getpid()));
        // Process ids are reused, and a file left from an earlier run could hide one that the
        // install no longer brings.
        fs::remove_all(prefix);
        // As make install does it.
        installed = run(std::string("'") + QD_CMAKE_COMMAND + "' --install '" + QD_BUILD_DIR +
                        "' --prefix '" + prefix.string() + "' --strip");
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
    // rfind with position 0 can match only at the start, so this asks for a prefix, whatever
    // version follows.
    EXPECT_EQ(version.output.rfind("quilla-dotwork ", 0), 0u) << version.output;
    const std::string sample = fileBytes(prefix / "share" / "quilla-dotwork" / "EYES.QD1");
    // Without a fixed size, two empty strings would pass the comparison below.
    EXPECT_EQ(sample.size(), 64011u);
    EXPECT_EQ(sample, fileBytes(fs::path(QD_BUILD_DIR) / "resources" / "EYES.QD1"));
}

TEST_F(Install, TheDesktopEntryIsValidAndStartsTheInstalledProgramInThePaintingsFolder) {
    ASSERT_EQ(installed.status, 0) << installed.output;
    const fs::path entry = prefix / "share" / "applications" / "quilla-dotwork.desktop";
    ASSERT_TRUE(fs::exists(entry));
    const support::CommandResult validate = run("desktop-file-validate '" + entry.string() + "'");
    EXPECT_EQ(validate.status, 0) << validate.output;
    // The validator can print warnings and still exit with 0, so silence is asked for as well.
    EXPECT_EQ(validate.output, "");
    const std::string text = fileBytes(entry);
    // The newlines at both ends make this a whole line: the absolute path under the prefix, in
    // quotes, and %f for a single file.
    const std::string exec =
        "\nExec=\"" + (prefix / "bin" / "quilla-dotwork").string() + "\" --desktop %f\n";
    EXPECT_NE(text.find(exec), std::string::npos) << text;
    EXPECT_NE(text.find("\nMimeType=image/x-quilla-dotwork;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=quilla-dotwork\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCategories=Graphics;"), std::string::npos) << text;
}

TEST_F(Install, TheProgramIsStripped) {
    ASSERT_EQ(installed.status, 0) << installed.output;
    const support::CommandResult sections =
        run("readelf -S '" + (prefix / "bin" / "quilla-dotwork").string() + "'");
    ASSERT_EQ(sections.status, 0) << sections.output;
    // Proves that readelf listed the sections at all; the two absence checks below would also hold
    // for an empty listing.
    EXPECT_NE(sections.output.find(".text"), std::string::npos);
    EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos);
    EXPECT_EQ(sections.output.find(".symtab"), std::string::npos);
}

// The desktop as a file manager asks it, with the installed tree on its search path and nothing of
// the user's own: a painting's type, the program that opens it, and the thumbnail.
class InstalledDesktop : public Install {
protected:
    void SetUp() override {
        // A fatal failure or a skip in SetUp keeps googletest from running the test body.
        ASSERT_EQ(installed.status, 0) << installed.output;
        for (const char* tool : {"xdg-mime", "mimetype"}) {
            if (run(std::string("command -v ") + tool).status != 0)
                GTEST_SKIP() << tool
                             << " is not installed (packages xdg-utils, libfile-mimeinfo-perl)";
        }
        fs::create_directories(prefix / "user");
        const std::string sample = fileBytes(prefix / "share" / "quilla-dotwork" / "EYES.QD1");
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a tool reads the file.
        std::ofstream(prefix / "user" / "EYES.QD1", std::ios::binary) << sample;
        std::ofstream(prefix / "user" / "eyes.qd1", std::ios::binary) << sample;
        // Has no extension, so only its contents can give its type.
        std::ofstream(prefix / "user" / "painting", std::ios::binary) << sample;
    }
    support::CommandResult desktop(const std::string& command) {
        const std::string user = (prefix / "user").string();
        // With the desktop variables unset, xdg-mime does not hand over to the tools of whatever
        // desktop the tests run under. The search path puts the installed share folder before
        // /usr/share, which still provides the system's own types. The data and configuration
        // homes share one folder under the prefix, so it goes away with the tree.
        return run(
            "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION "
            "-u GNOME_DESKTOP_SESSION_ID XDG_DATA_DIRS='" +
            (prefix / "share").string() + ":/usr/share' XDG_DATA_HOME='" + user +
            "' XDG_CONFIG_HOME='" + user + "' " + command);
    }
};

TEST_F(InstalledDesktop, APaintingIsOfOurTypeByItsNameOrByItsFirstBytes) {
    for (const char* name : {"EYES.QD1", "eyes.qd1", "painting"}) {
        const support::CommandResult type =
            desktop("xdg-mime query filetype '" + (prefix / "user" / name).string() + "'");
        EXPECT_EQ(type.status, 0) << type.output;
        EXPECT_EQ(type.output, "image/x-quilla-dotwork\n") << name;
    }
    const support::CommandResult opener = desktop("xdg-mime query default image/x-quilla-dotwork");
    EXPECT_EQ(opener.output, "quilla-dotwork.desktop\n");
}

TEST_F(InstalledDesktop, TheThumbnailersCommandMakesAPictureOfTheSizeAsked) {
    const std::string entry =
        fileBytes(prefix / "share" / "thumbnailers" / "quilla-dotwork.thumbnailer");
    EXPECT_NE(entry.find("\nMimeType=image/x-quilla-dotwork;\n"), std::string::npos) << entry;
    const std::size_t at = entry.find("\nExec=");
    ASSERT_NE(at, std::string::npos) << entry;
    // The match begins at the newline, so the command starts 6 characters on and runs to the next
    // newline. With at = 100 and that newline at 160, it is the 54 characters from 106.
    std::string command = entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
    const std::string thumbnail = (prefix / "user" / "thumbnail.png").string();
    for (const auto& [field, value] :
         {std::pair<std::string, std::string>{"%i", (prefix / "user" / "eyes.qd1").string()},
          {"%o", thumbnail},
          {"%s", "128"}}) {
        const std::size_t place = command.find(field);
        ASSERT_NE(place, std::string::npos) << command;
        // A field code is two characters long. The value goes in between single quotes, so the
        // shell takes a path with blanks as one argument.
        command.replace(place, 2, "'" + value + "'");
    }
    const support::CommandResult made = desktop(command);
    EXPECT_EQ(made.status, 0) << command << ": " << made.output;
    // The size asked for bounds the longer side: a 4:3 picture 128 wide is 128 * 3 / 4 = 96 high.
    EXPECT_EQ(pngSize(fileBytes(thumbnail)), std::make_pair(128, 96));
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
    // The -z option suppresses the formatted page, so anything in the output is a warning or an
    // error.
    EXPECT_EQ(warnings.output, "");
    // Gives plain text to search in: -P-cbou turns off colour, bold, overstriking and underlining,
    // which would put control characters inside a name, and the line length of 200 makes it
    // unlikely that a name of several words is broken across lines.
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
