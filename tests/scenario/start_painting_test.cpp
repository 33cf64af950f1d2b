// Starting on a painting or a picture named on the command line, as a file manager does: past the
// opening, in Select Area Mode as after a Load; and what is refused before anything starts.
#include <gtest/gtest.h>

#include <sstream>

#include "app/picture_commands.h"
#include "help/opening.h"
#include "platform/png_file.h"
#include "scenario_support.h"
#include "tests/file_dialog_test_support.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using scenario::bare;
using scenario::lines;
using scenario::Result;
using scenario::runExecutable;
using scenario::sampleBytes;
using scenario::ScenarioRun;

// F1, Down and Enter lead to the Files Menu, and two more Downs reach its third item, Save. The
// keys count from the Select Area Menu, so a script must be in that mode before using them.
const std::string kSaveFile = " <F1> <Down> <Enter> <Down> <Down> <Enter>";

// Gives each test its own folder and empty message streams. Tests go one of two ways: read() with
// a ScenarioRun, which leaves the program's state open to inspection, or runExecutable(), which
// shows the exit status and the printed messages.
class StartOn : public testing::Test {
protected:
    // What the command line would start on; the test fails when it is refused.
    StartPainting read(const std::vector<std::string>& args) {
        // Parsing and reading are separate steps, as a command line can be well formed and still
        // name a file that is refused. EXPECT is used because an ASSERT can't stand in a function
        // that returns a value; a refusal gives an empty StartPainting and the test is already
        // marked as failed.
        const CommandLine cl = parseCommandLine(args);
        EXPECT_EQ(cl.error, "");
        std::optional<StartPainting> start = readStartPainting(cl, said, refusals);
        EXPECT_TRUE(start.has_value()) << refusals.str();
        return start ? *start : StartPainting{};
    }
    fs::path file(const std::string& name) { return dir.path() / name; }
    TempFolder dir{"scenario"};
    std::ostringstream said, refusals;
};

TEST_F(StartOn, APaintingStartsInSelectAreaModeAsAfterALoad) {
    // The extension is accepted in any mix of cases, while the name keeps the case it was given:
    // Eyes.Qd1 becomes Eyes.
    for (const char* name : {"EYES.QD1", "eyes.qd1", "Eyes.Qd1"}) {
        test::writeBytes(file(name), sampleBytes());
        const StartPainting start = read({file(name).string()});
        // The script is empty, so what is inspected is the state the start itself leaves. The run
        // is given a pointer to start, which is declared first and so outlives it.
        ScenarioRun run("", dir.path(), &start);
        const ModeState& s = run.program.state;
        EXPECT_EQ(s.topMode, TopMode::SelectArea) << name;
        EXPECT_EQ(s.fileName, fs::path(name).stem().string());
        EXPECT_FALSE(s.workChanged);
        EXPECT_TRUE(s.selectMenuShown);                   // no menu opens by itself
        EXPECT_TRUE(run.platform.tonesPlayed().empty());  // no opening
        // The screen is the painting with the Magic Box on it, and nothing else.
        EXPECT_EQ(test::snapshot(bare(run.program)), test::pictureOfFile(file(name)));
        EXPECT_EQ(run.platform.title(), "Quilla-Dotwork - " + s.fileName);
        // Where file names ignore case, a file left here would be the same one as the next
        // spelling.
        fs::remove(file(name));
    }
}

TEST_F(StartOn, APictureIsANewUnnamedPaintingThatIsNotSavedYet) {
    test::writeBytes(file("EYES.QD1"), sampleBytes());
    // The later steps need this picture, hence the ASSERT. Its upper-case extension is part of
    // what is tried.
    ASSERT_EQ(runExecutable(dir.path(), "--export EYES.QD1 eyes.PNG --scale 1").status, 0);
    const StartPainting start = read({file("eyes.PNG").string()});
    ScenarioRun run("", dir.path(), &start);
    EXPECT_EQ(run.program.state.fileName, "");
    EXPECT_TRUE(run.program.state.workChanged);
    EXPECT_EQ(test::snapshot(bare(run.program)), test::pictureOfFile(file("EYES.QD1")));
    // The star marks unsaved work, and no name follows because a picture gives the painting none.
    EXPECT_EQ(run.platform.title(), "Quilla-Dotwork *");
    // Leaving offers to save it.
    ScenarioRun leave("<Ctrl+Q> \"y\" \"y\" \"EYES2\" <Enter>", dir.path(), &start);
    // The name is typed without an extension and the save adds .QD1. Equal bytes show that the
    // sample went through PNG and back without losing anything.
    EXPECT_EQ(test::fileBytes(file("EYES2.QD1")), sampleBytes());
}

// A painting whose name Load would not list opens too; it has no name to be saved under.
TEST_F(StartOn, APaintingNamedAsNoSaveCouldNameItAsksForANameOnSave) {
    fs::create_directory(file("sub"));
    test::writeBytes(file("sub/a long name.QD1"), sampleBytes());
    // The lone dash makes the program read its keys from standard input, where runExecutable puts
    // its third argument. The inner quotes keep the shell from splitting the name at its spaces.
    const Result r = runExecutable(dir.path(), "--headless --keys - 'sub/a long name.QD1'",
                                   kSaveFile + " \"NEW\" <Enter>");
    EXPECT_EQ(r.status, 0) << r.output;
    // Saved in the painting's folder, under the name typed.
    EXPECT_EQ(test::fileBytes(file("sub/NEW.QD1")), sampleBytes());
    // The whole folder is compared, so the original must still be there and no other file may be
    // left behind.
    EXPECT_EQ(support::folderNames(file("sub")),
              (std::set<std::string>{"a long name.QD1", "NEW.QD1"}));
}

TEST_F(StartOn, APaintingIsSavedInItsOwnFolderUnderItsOwnName) {
    fs::create_directory(file("sub"));
    test::writeBytes(file("sub/SKY.qd1"), sampleBytes());
    // Ctrl+A comes after the painting keys because the save keys start from the Select Area Menu.
    // No name is typed, unlike in the test before, since SKY is one that a save can use.
    const Result r = runExecutable(dir.path(), "--headless --keys - sub/SKY.qd1",
                                   "<Enter> <Space> <Ctrl+A>" + kSaveFile);
    EXPECT_EQ(r.status, 0) << r.output;
    // The painting was opened as SKY.qd1, but the save writes the extension in capitals.
    const std::string saved = test::fileBytes(file("sub/SKY.QD1"));
    ASSERT_EQ(saved.size(), 64011u);
    EXPECT_NE(saved, sampleBytes());  // the pixel painted
    // The program runs in the folder above, so this shows that the save follows the painting and
    // not the current directory.
    EXPECT_FALSE(fs::exists(file("SKY.QD1")));
}

// What Load or import would refuse stops the program before it starts: one line, status 1.
TEST_F(StartOn, WhatLoadOrImportRefusesIsOneLineAndStatusOne) {
    test::writeBytes(file("SHORT.QD1"), sampleBytes().substr(0, 100));
    fs::create_directory(file("FOLDER.QD1"));
    test::writeBytes(file("notes.png"), "not a picture");
    // This file exists but EYES.QD1.png does not, so the last case must be judged by its full name
    // and its final extension.
    test::writeBytes(file("EYES.QD1"), sampleBytes());
    // Texts that end after the colon check only that the file is named and leave the reason open.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"NONE.QD1", "NONE.QD1: there is no such file"},
        {"SHORT.QD1", "SHORT.QD1: "},
        {"FOLDER.QD1", "FOLDER.QD1: it is a folder"},
        {"notes.png", "notes.png: "},
        {"EYES.QD1.png", "EYES.QD1.png: "},
    };
    for (const auto& c : cases) {
        // Each file is tried as a plain start and as a headless run that would write a screenshot.
        // With no shot.png afterwards, the refusal came before any run could produce one.
        for (const std::string run : {"", "--headless --keys - --png shot.png "}) {
            const Result r = runExecutable(dir.path(), run + c.args);
            EXPECT_EQ(r.status, 1) << c.args << ": " << r.output;
            EXPECT_EQ(lines(r.errors), 1) << c.args << ": " << r.errors;
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for a prefix.
            EXPECT_EQ(r.errors.rfind(std::string("quilla-dotwork: ") + c.says, 0), 0u)
                << c.args << ": " << r.errors;
            EXPECT_FALSE(fs::exists(file("shot.png"))) << c.args;
        }
    }
}

TEST_F(StartOn, APictureInOtherColoursNeedsNearestAsImportDoes) {
    // A painting wholly in colour 0 is what the picture must turn into once its near-black pixels
    // are matched.
    test::writeBytes(file("DARK.QD1"), test::paintingBytes([](int, int) { return 0; }));
    // Every pixel a little off black.
    std::vector<std::uint8_t> rgba;
    // That makes 128000 pixels of four bytes each, and all of them are off, so the message below
    // has to count 128000.
    for (int i = 0; i < 640 * 200; ++i) rgba.insert(rgba.end(), {1, 2, 3, 255});
    std::string error;
    ASSERT_TRUE(writePngFile(
        file("off.png"), {640, 200, PngPicture::Pixels::Rgba, rgba.data(), std::nullopt}, error));
    const Result refused = runExecutable(dir.path(), "--headless --keys - off.png");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("give --nearest"), std::string::npos) << refused.errors;
    const StartPainting start = read({"--nearest", file("off.png").string()});
    // The count goes to said and not to refusals, because the picture is accepted.
    EXPECT_EQ(said.str(), file("off.png").string() +
                              ": 128000 pixels of the painting took the nearest EGA colour\n");
    ScenarioRun run("", dir.path(), &start);
    EXPECT_EQ(test::snapshot(bare(run.program)), test::pictureOfFile(file("DARK.QD1")));
}

// Status 2 is for a command line that makes no sense as written; a file that can't be opened gives
// status 1.
TEST_F(StartOn, UsageMistakesAreStatusTwo) {
    test::writeBytes(file("EYES.QD1"), sampleBytes());
    // EYES.QD1 is a good painting, so its cases fail only because of how the arguments are
    // combined. There is no notes.txt in the folder, yet the message is about its extension, so
    // the name is judged before the file is looked for.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"EYES.QD1 EYES.QD1", "one painting or picture at a time"},
        {"--dir . EYES.QD1", "--dir does not go with a painting"},
        {"--nearest EYES.QD1", "--nearest goes with a picture"},
        {"--nearest", "--nearest goes with --import or a picture to open"},
        {"notes.txt", "ends in .QD1, a picture in .png"},
    };
    for (const auto& c : cases) {
        const Result r = runExecutable(dir.path(), c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.args << ": " << r.errors;
    }
}

}  // namespace
}  // namespace qd
