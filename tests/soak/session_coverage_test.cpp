// The sessions of the short soak that make test runs (seed 1, about 20,000 keys) reach every
// mode, menu and dialog of the program, save and load paintings, and leave the program: run
// here in the test's own process, with a look at the screen each time the program waits for a
// key.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_texts.h"
#include "modes/main_loop.h"
#include "platform/cp437.h"
#include "platform/headless/headless_platform.h"
#include "program/message_box.h"
#include "program/program.h"
#include "screen/screen.h"
#include "soak/scratch_folder.h"
#include "soak/session_script.h"
#include "soak/soak_checks.h"
#include "tests/support/program_end.h"
#include "tests/temp_folder.h"

namespace qd::soak {
namespace {

// The seed and length of the short soak among the tests.
constexpr std::uint64_t kShortSoakSeed = 1;
// All sessions share this budget. The last one gets only what is left of it, so the total comes
// out at exactly this many keys however long the single sessions are.
constexpr std::size_t kShortSoakKeys = 20000;

// The headless machine, which has a look before it types a key.
class WatchedMachine : public HeadlessPlatform {
public:
    WatchedMachine(const std::string& script, std::function<void()> look)
        : HeadlessPlatform(parseScript(script)), look_(std::move(look)) {}
    // The look comes before the base class types anything, so it sees the screen as the program
    // left it. It is skipped while keys are still buffered or the program is only polling, since
    // the program is not yet stopped at a screen then.
    void collect(const KeyRequest& request, KeySink& sink) override {
        if (request.waiting && sink.bufferEmpty()) look_();
        HeadlessPlatform::collect(request, sink);
    }

private:
    std::function<void()> look_;
};

// A text at its place on the graphics screen, as printing it there draws it.
class TextSign {
public:
    // The text in code page 437.
    TextSign(int row, int column, const std::string& text) : row_(row), column_(column) {
        // The expected pixels come from the program's own Screen, on a throwaway machine with an
        // empty script, so they follow the font and colours that print uses. They are drawn once
        // here and only compared later.
        HeadlessPlatform platform({});
        Screen reference(platform.display());
        (void)reference.setGraphicsMode();
        reference.locate(row, column);
        reference.print(text, false);
        // One byte is one cell of 8 pixels, which holds only for code page 437. In UTF-8 a frame
        // character such as ║ takes three bytes and would make the sign too wide.
        width_ = 8 * static_cast<int>(text.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < width_; ++x)
                pixels_.push_back(reference.readPixel(x0() + x, y0() + y));
    }
    // Every pixel of the 8 rows has to match, background and colour included, so a text partly
    // covered by something else does not count as shown.
    bool shownOn(const Screen& screen) const {
        if (screen.mode() != Screen::Mode::Graphics) return false;
        for (int y = 0; y < 8; ++y) {
            const std::uint8_t* row = screen.planeRow(y0() + y) + x0();
            for (int x = 0; x < width_; ++x)
                if (row[x] != pixels_[static_cast<std::size_t>(y * width_ + x)]) return false;
        }
        return true;
    }

private:
    // Rows and columns count from 1, pixels from 0: column 25 starts at x = 192 and row 4 at y =
    // 24.
    int x0() const { return 8 * (column_ - 1); }
    int y0() const { return 8 * (row_ - 1); }
    int row_, column_, width_ = 0;
    // Row after row, 8 * width_ values, filled in the same order in which shownOn indexes them.
    std::vector<std::uint8_t> pixels_;
};

// Something a session should reach. Signs may share a name, and they are then counted together, so
// one of them is enough.
struct Sign {
    std::string name;
    std::function<bool(const Program&)> shown;
};

// The sign is held by a shared pointer because copying a std::function copies its callable. All
// copies of the test share one set of pixels this way.
std::function<bool(const Program&)> cells(int row, int column, const std::string& text) {
    const auto sign = std::make_shared<TextSign>(row, column, text);
    return [sign](const Program& p) { return sign->shownOn(p.screen); };
}

std::function<bool(const Program&)> text(int row, int column, const std::string& utf8) {
    return cells(row, column, cp437(utf8));
}

// The banner mode counts only while the top mode is Paint; a value seen under another top mode is
// not taken as reached.
std::function<bool(const Program&)> banner(BannerMode mode) {
    return [mode](const Program& p) {
        return p.state.topMode == TopMode::Paint && p.state.bannerMode == mode;
    };
}

// A constant because the test also looks for this sign by name to notice loads. The name in the
// table and the one compared there have to stay the same.
const char* kList = "the list of paintings";

// The texts must match the screen to the blank, frame edge included. Some stop early, such as "║
// Save ", and so match whatever follows on that row.
std::vector<Sign> signs() {
    std::vector<Sign> all{
        {"the Select Area Menu", text(2, 2, "║  SELECT AREA MODE  ║")},
        {"the Paint Menu", text(2, 2, "║     PAINT MODE     ║")},
        {"the Files Menu", text(4, 25, "║     FILES MENU     ║")},
        {"Paint Mode", [](const Program& p) { return p.state.topMode == TopMode::Paint; }},
        {"Drag Mode", banner(BannerMode::Drag)},
        {"Select Color", banner(BannerMode::SelectColor)},
        {"Line Fill", banner(BannerMode::LineFill)},
        {"the NumLock warning", text(5, 2, "║ <NUMLOCK> MUST BE")},
        {"the name prompt", text(6, 5, "║ Enter save file name (no file extension) =>")},
        {"an invalid name", text(5, 5, "║                  INVALID FILE NAME! TRY AGAIN!")},
        {"a name too long",
         text(5, 5, "║        FILE NAME TOO LONG (8 CHARACTERS MAX.)! TRY AGAIN!")},
        {"the save question", text(5, 4, "║  Save ")},
        {"a save that cannot be written", text(7, 6, "║  Cannot write ")},
        {kList, text(5, 9, "Following is a list of your saved paintings:")},
        {"a file that Load refuses", text(15, 5, "║  Cannot load ")},
        {"the canvas colours of New", text(5, 9, "Select canvas color for new painting. . .")},
        {"the tint preview", text(24, 1, "  <F1> for Help.")},
        {"the keep-tint question", text(7, 3, "║  Keep tint Y/N?")},
        {"the exit question", text(4, 3, "║  Are you sure you want to exit now Y/N?")},
        {"the help",
         cells(kHelpFrameBottom, kHelpFrameColumn, boxLine(BoxLine::Bottom, kHelpFrameWidth))},
        {"the exit note",
         [](const Program& p) {
             // The exit note is read from the text cells, as a TextSign answers false outside
             // graphics mode. The 22 characters are expected in row 1, columns 22 to 43.
             const std::string words = "Thank you for painting";
             if (p.screen.mode() != Screen::Mode::Text) return false;
             for (std::size_t i = 0; i < words.size(); ++i)
                 if (p.screen.textCell(1, 22 + static_cast<int>(i)) != words[i]) return false;
             return true;
         }},
    };
    // Each page gets its own sign, with the blanks before its title as part of the text, but all
    // go by one name. Reaching any page therefore satisfies the test.
    for (int id = 0; id < kHelpPageCount; ++id) {
        const HelpPage& page = helpPage(static_cast<HelpPageId>(id));
        all.push_back({"a help page",
                       text(kHelpTitleRow, kHelpTextColumn,
                            std::string(static_cast<std::size_t>(page.blanksBeforeTitle), ' ') +
                                std::string(page.title))});
    }
    return all;
}

// Each round plants a folder, generates a script, runs the program on it and checks the folder
// afterwards. Signs and counts add up over all rounds and are judged only at the end, since no
// single session has to reach everything.
TEST(SoakSessions, OfTheShortSoakReachEveryModeMenuAndDialog) {
    const std::vector<Sign> all = signs();
    std::map<std::string, int> seen;
    // As the soak plans them: one seed after the other, each session as long as its seed says
    // until the keys are used up.
    std::size_t planned = 0, paintingsWritten = 0, loads = 0, sessions = 0;
    std::vector<std::string> problems;
    for (std::uint64_t seed = kShortSoakSeed; planned < kShortSoakKeys; ++seed, ++sessions) {
        TempFolder session{"soak"};
        // The paintings get a subfolder of their own. The screenshots go to its parent, where
        // checkFolder does not take them for files the session left behind.
        const std::filesystem::path folder = session.path() / "paintings";
        std::filesystem::create_directory(folder);
        const std::vector<PlantedEntry> planted = scratchEntries(seed);
        std::string error;
        ASSERT_TRUE(plant(folder, planted, error)) << error;
        SessionShape shape;
        // With 19,800 keys planned and a session length of 900, the session is cut to 200 keys and
        // the loop ends after it.
        shape.keys = std::min(sessionLength(seed), kShortSoakKeys - planned);
        planned += shape.keys;
        shape.shotsFolder = session.path().string();
        const SessionScript script = generateSession(seed, shape);

        // The machine must exist before the Program that uses it, so the look reaches the program
        // through this pointer. While it is null, as during construction, the look does nothing.
        const Program* watched = nullptr;
        // What the previous look saw: whether the list of paintings was up, and the painting's
        // name. Both start afresh with each session.
        bool listUp = false;
        std::string name;
        WatchedMachine machine(script.text, [&] {
            if (!watched) return;
            const Program& p = *watched;
            bool listNow = false;
            for (const Sign& sign : all) {
                if (!sign.shown(p)) continue;
                ++seen[sign.name];
                listNow = listNow || sign.name == kList;
            }
            // A load gives the painting the name of its file.
            if (listUp && !listNow && p.state.fileName != name && !p.state.workChanged) ++loads;
            // Remembered only after the comparison above, which needs the old values. If the list
            // was up with no name and the next look finds it gone, the name PIC and no unsaved
            // changes, that is one load. Loading a painting under the name already in use is not
            // counted.
            listUp = listNow;
            name = p.state.fileName;
        });
        std::ostringstream out, errors;
        Program program(machine, folder, out, errors);
        // From here on the looks count. The script can leave the program or run out of keys, and
        // either way of ending is accepted, so the result of the run is dropped.
        watched = &program;
        (void)support::runUntilReturnOrEnd([&] { runProgram(program); });
        watched = nullptr;
        const FolderCheck check = checkFolder(folder, planted);
        paintingsWritten += check.paintingsWritten;
        for (const std::string& problem : check.problems)
            problems.push_back("seed " + std::to_string(seed) + ": " + problem);
        // Anything on the error stream is a problem, whatever it says.
        if (!errors.str().empty()) problems.push_back(errors.str());
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    std::string missing;
    // Looking up a name never seen inserts it with a count of 0. The search in missing keeps a
    // name shared by several signs, such as the help pages, from being listed once per sign.
    for (const Sign& sign : all)
        if (seen[sign.name] == 0 && missing.find(sign.name) == std::string::npos)
            missing += "\n  " + sign.name;
    EXPECT_TRUE(missing.empty()) << "not reached in " << sessions << " sessions:" << missing;
    // Reaching the dialogs is not enough: some session must also have written a painting, and some
    // session must have loaded one.
    EXPECT_GT(paintingsWritten, 0u);
    EXPECT_GT(loads, 0u);
}

}  // namespace
}  // namespace qd::soak
