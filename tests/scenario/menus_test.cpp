// The menus in whole-program runs: each item does what its key does, and closing a menu leaves the
// mode's screen as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "scenario_support.h"
#include "tests/pixel_test_support.h"

namespace qd {
namespace {

using scenario::kLeaveOpening;
using scenario::sameScreen;
using scenario::ScenarioRun;

// Each key ends in a blank, so the result can stand directly before another key; 0 gives an empty
// text. A menu opens on its first item, Help, so n is the item's place counted from 0: downs(2)
// reaches Exhibit.
std::string downs(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "<Down> ";
    return out;
}

// The part of the state a menu's choice can change, but for the key.
void expectSameState(const ModeState& a, const ModeState& b, const std::string& what) {
    // The key is left to the callers because they expect different things of it: equal in both
    // runs for an item and its key, but the menu key after a menu was closed.
    EXPECT_EQ(a.topMode, b.topMode) << what;
    EXPECT_EQ(a.workChanged, b.workChanged) << what;
    EXPECT_EQ(a.boxX, b.boxX) << what;
    EXPECT_EQ(a.boxY, b.boxY) << what;
    EXPECT_EQ(a.cursorX, b.cursorX) << what;
    EXPECT_EQ(a.cursorY, b.cursorY) << what;
    EXPECT_EQ(a.paintColor, b.paintColor) << what;
    EXPECT_EQ(a.bannerMode, b.bannerMode) << what;
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. menuKeys leaves out the <F1>, which the test puts before
// it.
struct ItemCase {
    const char* name;
    std::string before;  // keys after the opening that lead to the mode
    std::string menuKeys;
    std::string hotKeys;
    bool changesTheScreen;  // so that the two runs cannot agree by both doing nothing
};

class MenuItemInTheProgram : public ::testing::TestWithParam<ItemCase> {};

// Three runs share the same start and differ in what follows: nothing, the way through the menu,
// or the key itself. Their end states are compared.
TEST_P(MenuItemInTheProgram, DoesWhatItsKeyDoes) {
    const ItemCase& c = GetParam();
    TempFolder dir{"scenario"};
    const std::string start = std::string(kLeaveOpening) + " " + c.before + " ";
    ScenarioRun before(start, dir.path());
    ScenarioRun viaMenu(start + "<F1> " + c.menuKeys, dir.path());
    ScenarioRun viaKey(start + c.hotKeys, dir.path());
    EXPECT_TRUE(sameScreen(viaMenu.program.screen, viaKey.program.screen));
    // The last key pressed can differ, as with <Enter> in the menu against <Ctrl+E> for Exhibit.
    // The menu must therefore leave the chosen item's key in the state, as if it had been pressed.
    EXPECT_EQ(viaMenu.program.state.key, viaKey.program.state.key);
    expectSameState(viaMenu.program.state, viaKey.program.state, c.name);
    // Looking at the key's run is enough, since the menu's run was already compared with it.
    if (c.changesTheScreen) {
        EXPECT_FALSE(sameScreen(viaKey.program.screen, before.program.screen));
    }
}

// A std::string and not a plain literal, so that rows can add further keys to it with +.
const std::string kPaint = "<Enter>";

// <Up> on the first item goes round to the last, which is how Quit and SaveAs are reached. <Down>
// <Enter> opens a second menu with New, Load and Save from the top, and further keys choose there.
// SelectColor, Drag and LineFill add the same keys after the choice in both runs, because their
// effect shows in what the next keys do. Undo first paints a pixel and moves away, so that there
// is something to take back.
INSTANTIATE_TEST_SUITE_P(
    Items, MenuItemInTheProgram,
    ::testing::Values(
        ItemCase{"Help", "", "<Enter>", "<chr 185>", false},
        ItemCase{"Exhibit", "", downs(2) + "<Enter>", "<Ctrl+E>", true},
        ItemCase{"SelectArea", "", downs(3) + "<Enter>", "<Enter>", true},
        ItemCase{"Cut", "", downs(4) + "<Enter>", "<Ctrl+C>", true},
        ItemCase{"Paste", "", downs(5) + "<Enter>", "<Ctrl+P>", true},
        ItemCase{"Tint", "", downs(6) + "<Enter>", "<Ctrl+T>", false},
        ItemCase{"Reverse", "", downs(7) + "<Enter>", "<Ctrl+R>", true},
        ItemCase{"Quit", "", "<Up> <Enter>", "<Ctrl+Q>", true},
        ItemCase{"New", "", "<Down> <Enter> <Enter>", "<chr 183>", false},
        ItemCase{"Load", "", "<Down> <Enter> <Down> <Enter>", "<chr 182>", false},
        ItemCase{"Save", "", "<Down> <Enter> <Down> <Down> <Enter>", "<chr 181>", false},
        ItemCase{"SaveAs", "", "<Down> <Enter> <Up> <Enter>", "<chr 184>", false},
        ItemCase{"PaintHelp", kPaint, "<Enter>", "<chr 185>", false},
        ItemCase{"PaintExhibit", kPaint, downs(2) + "<Enter>", "<Ctrl+E>", true},
        ItemCase{"SelectColor", kPaint, downs(3) + "<Enter> <Up> <Esc>", "<Ctrl+S> <Up> <Esc>",
                 true},
        ItemCase{"PaintPixel", kPaint, downs(4) + "<Enter>", "<Space>", true},
        ItemCase{"Drag", kPaint, downs(5) + "<Enter> <Right> <Right>", "<Ctrl+D> <Right> <Right>",
                 true},
        ItemCase{"LineFill", kPaint, downs(6) + "<Enter> <Down>", "<Ctrl+F> <Down>", true},
        ItemCase{"Undo", kPaint + " <Space> <Left> <Left>", downs(7) + "<Enter>", "<Backspace>",
                 true},
        ItemCase{"NewArea", kPaint, downs(8) + "<Enter>", "<Ctrl+A>", true},
        ItemCase{"PaintQuit", kPaint, "<Up> <Enter>", "<Ctrl+Q>", true},
        ItemCase{"PaintNew", kPaint, "<Down> <Enter> <Enter>", "<chr 183>", false},
        ItemCase{"PaintSave", kPaint, "<Down> <Enter> <Down> <Down> <Enter>", "<chr 181>", false}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

TEST(MenusInTheProgram, SelectAreaModeOpensItsMenuByItselfOnceAndEscLeavesTheScreenAsItWas) {
    TempFolder dir{"scenario"};
    // The script ends while the menu is still open. kLeaveOpening would not do here, as the menu
    // is closed after it.
    ScenarioRun open("<Space> <F1> <F1>", dir.path());
    EXPECT_TRUE(test::showsText(open.program, 2, 1, cp437(" ║  SELECT AREA MODE  ║")));
    // Closed, it leaves the opening painting (screenSave) under the Magic Box.
    ScenarioRun closed(kLeaveOpening, dir.path());
    Screen painting = closed.program.screen;
    // screenSave is copied over a second screen, so a pixel the menu left behind would differ from
    // it. It holds no Magic Box, hence the comparison with the bare screen.
    put(painting, 0, 0, closed.program.buffers.screenSave, RasterOp::Copy);
    EXPECT_TRUE(sameScreen(scenario::bare(closed.program), painting));
    // Later visits open it only with F1.
    ScenarioRun again(std::string(kLeaveOpening) + " <Enter> <Ctrl+A>", dir.path());
    EXPECT_FALSE(test::showsText(again.program, 2, 1, cp437(" ║  SELECT AREA MODE  ║")));
    // The same keys and <F1>: the title appearing now proves that the run above was in this mode,
    // and not merely somewhere without a menu.
    ScenarioRun f1(std::string(kLeaveOpening) + " <Enter> <Ctrl+A> <F1>", dir.path());
    EXPECT_TRUE(test::showsText(f1.program, 2, 1, cp437(" ║  SELECT AREA MODE  ║")));
}

TEST(MenusInTheProgram, ClosingEitherMenuLeavesTheModesScreenAsItWas) {
    TempFolder dir{"scenario"};
    // One key closes one menu. In the second row <Esc> leaves the inner menu and <Right> the outer
    // one; in the fourth <Left> leaves the inner one, <Up> moves in the outer one and <Esc> closes
    // it. A key that got through to the mode could move the box or the cursor, which the
    // comparison of states would show.
    const struct {
        std::string before, closing;
    } cases[] = {
        {"", "<F1> <Esc>"},
        {"", "<F1> <Down> <Enter> <Down> <Esc> <Right>"},
        {"<Enter>", "<F1> <Left>"},
        {"<Enter>", "<F1> <Down> <Enter> <Left> <Up> <Esc>"},
    };
    for (const auto& c : cases) {
        const std::string start = std::string(kLeaveOpening) + " " + c.before + " ";
        ScenarioRun before(start, dir.path());
        ScenarioRun after(start + c.closing, dir.path());
        EXPECT_TRUE(sameScreen(after.program.screen, before.program.screen)) << c.closing;
        expectSameState(after.program.state, before.program.state, c.closing);
        // The state keeps the key that opened the menu, not the <Esc>, <Left> or <Right> that
        // closed it.
        EXPECT_EQ(after.program.state.key, keyChar(kMenuKey)) << c.closing;
    }
    // Makes sure that the rows with <Enter> really opened the paint menu and not the other one a
    // second time.
    ScenarioRun paintMenu(std::string(kLeaveOpening) + " <Enter> <F1>", dir.path());
    EXPECT_TRUE(test::showsText(paintMenu.program, 2, 1, cp437(" ║     PAINT MODE     ║")));
}

}  // namespace
}  // namespace qd
