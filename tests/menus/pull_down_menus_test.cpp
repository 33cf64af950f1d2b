// The General Menus and the Files Menu driven by key scripts over a known painting: what they
// draw, where the highlight goes, the code each item hands back, and the screen after every close.
#include "menus/pull_down_menus.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "modes/paint_mode.h"
#include "modes/select_area_mode.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "resources/resource_loader.h"
#include "screen/image_block.h"
#include "tests/dialog_test_support.h"

namespace qd::test {
namespace {

enum class Menu { SelectArea, Paint };

// The rows of the items; the Files Menu's items are on rows 5 to 8 in either menu.
constexpr int kFirstItemRow = 3;
int lastItemRow(Menu menu) {
    return menu == Menu::SelectArea ? 11 : 12;
}
constexpr int kFilesFirstRow = 5;
constexpr int kFilesLastRow = 8;

// Each menu with the items its mode gives it.
void runSelectArea(Program& p) {
    runSelectAreaMenu(p, selectAreaMenuItems());
}
void runPaint(Program& p) {
    runPaintMenu(p, paintMenuItems());
}

class MenuTest : public DialogTest {
protected:
    // The menu's band and bar; key holds the menu key as the mode loops leave it.
    void prepare(Program& p) override {
        capture(p.screen, 0, 0, 170, 4, p.buffers.blankStrip);
        loadResourceImage(folder_.path(), "C3.QD", p.buffers.menuBar, errors_);
        p.state.key = keyChar(kMenuKey);
    }

    // Runs the menu on a script: true when it returned, false when the script was used up while
    // it was open (the screen then shows the open menu).
    bool run(Menu menu, const std::string& script) {
        start(script);
        int status = 0;
        return runDialog(menu == Menu::SelectArea ? runSelectArea : runPaint, status);
    }

    // The colour the bar gives the black of a cell.
    int barColour() {
        Screen blank(*platform_);
        (void)blank.setGraphicsMode();
        put(blank, 0, 0, p().buffers.menuBar, RasterOp::Or);
        return blank.readPixel(0, 0);
    }

    // The bar lies on an item's row: the top line of the item text's first cell, a blank, has the
    // bar's colour there.
    bool barOnRow(int barX, int row) {
        return p().screen.readPixel(barX, 8 * row - 8) == barColour();
    }

    // The rows of first..last that have the bar.
    std::vector<int> barRows(int barX, int first, int last) {
        std::vector<int> rows;
        for (int row = first; row <= last; ++row)
            if (barOnRow(barX, row)) rows.push_back(row);
        return rows;
    }
};

struct ChoiceCase {
    const char* name;
    Menu menu;
    std::string keys;
    int code;
};

class MenuChoice : public MenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuChoice, HandsBackTheItemsCodeAndPutsTheScreenBack) {
    const ChoiceCase& c = GetParam();
    ASSERT_TRUE(run(c.menu, c.keys));
    EXPECT_EQ(p().state.key, keyChar(c.code));
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
}

const std::string kToFiles = "<Down> <Enter> ";

INSTANTIATE_TEST_SUITE_P(
    Items, MenuChoice,
    ::testing::Values(
        ChoiceCase{"SelectHelp", Menu::SelectArea, "<Enter>", kHelpCode},
        ChoiceCase{"SelectExhibit", Menu::SelectArea, test::repeated("<Down>", 2) + "<Enter>",
                   ctrlKey('E')},
        ChoiceCase{"SelectArea", Menu::SelectArea, test::repeated("<Down>", 3) + "<Enter>", kEnter},
        ChoiceCase{"SelectCut", Menu::SelectArea, test::repeated("<Down>", 4) + "<Enter>",
                   ctrlKey('C')},
        ChoiceCase{"SelectPaste", Menu::SelectArea, test::repeated("<Down>", 5) + "<Enter>",
                   ctrlKey('P')},
        ChoiceCase{"SelectTint", Menu::SelectArea, test::repeated("<Down>", 6) + "<Enter>",
                   ctrlKey('T')},
        ChoiceCase{"SelectReverse", Menu::SelectArea, test::repeated("<Down>", 7) + "<Enter>",
                   ctrlKey('R')},
        ChoiceCase{"SelectQuit", Menu::SelectArea, test::repeated("<Down>", 8) + "<Enter>",
                   ctrlKey('Q')},
        ChoiceCase{"SelectQuitByUp", Menu::SelectArea, "<Up> <Enter>", ctrlKey('Q')},
        ChoiceCase{"SelectRoundToHelp", Menu::SelectArea, test::repeated("<Down>", 9) + "<Enter>",
                   kHelpCode},
        ChoiceCase{"PaintHelp", Menu::Paint, "<Enter>", kHelpCode},
        ChoiceCase{"PaintExhibit", Menu::Paint, test::repeated("<Down>", 2) + "<Enter>",
                   ctrlKey('E')},
        ChoiceCase{"PaintSelectColor", Menu::Paint, test::repeated("<Down>", 3) + "<Enter>",
                   ctrlKey('S')},
        ChoiceCase{"PaintPixel", Menu::Paint, test::repeated("<Down>", 4) + "<Enter>", kSpace},
        ChoiceCase{"PaintDrag", Menu::Paint, test::repeated("<Down>", 5) + "<Enter>", ctrlKey('D')},
        ChoiceCase{"PaintLineFill", Menu::Paint, test::repeated("<Down>", 6) + "<Enter>",
                   ctrlKey('F')},
        ChoiceCase{"PaintUndo", Menu::Paint, test::repeated("<Down>", 7) + "<Enter>", kBackspace},
        ChoiceCase{"PaintNewArea", Menu::Paint, test::repeated("<Down>", 8) + "<Enter>",
                   ctrlKey('A')},
        ChoiceCase{"PaintQuit", Menu::Paint, test::repeated("<Down>", 9) + "<Enter>", ctrlKey('Q')},
        ChoiceCase{"PaintQuitByUp", Menu::Paint, "<Up> <Enter>", ctrlKey('Q')},
        ChoiceCase{"PaintRoundToHelp", Menu::Paint, test::repeated("<Down>", 10) + "<Enter>",
                   kHelpCode},
        ChoiceCase{"FilesNew", Menu::SelectArea, kToFiles + "<Enter>", kNewCode},
        ChoiceCase{"FilesLoad", Menu::SelectArea, kToFiles + "<Down> <Enter>", kLoadFileCode},
        ChoiceCase{"FilesSave", Menu::Paint, kToFiles + "<Down> <Down> <Enter>", kSaveFileCode},
        ChoiceCase{"FilesSaveAs", Menu::Paint, kToFiles + test::repeated("<Down>", 3) + "<Enter>",
                   kSaveFileAsCode},
        ChoiceCase{"FilesRoundToSaveAs", Menu::SelectArea, kToFiles + "<Up> <Enter>",
                   kSaveFileAsCode},
        ChoiceCase{"FilesRoundToNew", Menu::Paint,
                   kToFiles + test::repeated("<Down>", 4) + "<Enter>", kNewCode},
        // Leaving the Files Menu leaves no choice pending: the General Menu's item counts.
        ChoiceCase{"SelectFilesLeftThenExhibit", Menu::SelectArea,
                   kToFiles + "<Down> <Down> <Left> <Down> <Enter>", ctrlKey('E')},
        ChoiceCase{"PaintFilesLeftThenExhibit", Menu::Paint,
                   kToFiles + "<Down> <Down> <Left> <Down> <Enter>", ctrlKey('E')},
        // Back into the Files Menu after Esc: NEW is highlighted again.
        ChoiceCase{"FilesAgainStartsAtNew", Menu::SelectArea,
                   kToFiles + "<Down> <Esc> <Enter> <Enter>", kNewCode},
        // Right does nothing in the Files Menu.
        ChoiceCase{"FilesIgnoresRight", Menu::Paint, kToFiles + "<Right> <Down> <Enter>",
                   kLoadFileCode},
        // Keys that a menu does not take are read and dropped.
        ChoiceCase{"OtherKeysAreDropped", Menu::SelectArea,
                   "\"x\" <Space> <F2> <Home> <Ctrl+E> <Down> <Down> <Tab> <Enter>", ctrlKey('E')},
        ChoiceCase{"OtherKeysAreDroppedInFiles", Menu::Paint,
                   kToFiles + "\"x\" <Space> <PgDn> <Down> <Enter>", kLoadFileCode}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

struct CloseCase {
    const char* name;
    Menu menu;
    std::string keys;
};

class MenuClose : public MenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MenuClose, WithoutAChoiceLeavesTheMenuKeyAndTheScreenAsBefore) {
    const CloseCase& c = GetParam();
    ASSERT_TRUE(run(c.menu, c.keys));
    EXPECT_EQ(p().state.key, keyChar(kMenuKey));
    EXPECT_EQ(differences(snapshot(p()), painting_), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuClose,
    ::testing::Values(
        CloseCase{"Esc", Menu::SelectArea, "<Esc>"}, CloseCase{"Left", Menu::Paint, "<Left>"},
        CloseCase{"Right", Menu::SelectArea, "<Right>"},
        CloseCase{"EscAfterMoves", Menu::Paint, "<Down> <Down> <Up> <Esc>"},
        CloseCase{"EscFromFilesThenEsc", Menu::SelectArea, kToFiles + "<Down> <Esc> <Esc>"},
        CloseCase{"LeftFromFilesThenRight", Menu::Paint, kToFiles + "<Left> <Right>"}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The modes' items are checked when the program is compiled, so they pass; the check refuses a list
// that would draw a menu other than the rows say.
TEST(GeneralMenuItems, TheModesItemsFitAndAMisplacedItemDoesNot) {
    const std::span<const MenuItem> paint = paintMenuItems();
    const std::vector<MenuItem> good(paint.begin(), paint.end());
    std::vector<std::vector<MenuItem>> bad(5, good);
    std::swap(bad[0][2], bad[0][3]);                      // two items out of order
    bad[1][1].code = ctrlKey('E');                        // FILES handing back a key
    bad[2][5].code = kFilesItem.code;                     // a second FILES
    bad[3][4].line.text = bad[3][4].line.text.substr(1);  // a text narrower than the frame
    bad[4].erase(bad[4].begin());                         // no HELP above FILES
    for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(fitsGeneralMenu(bad[i])) << i;
}

class MenuPicture : public MenuTest, public ::testing::WithParamInterface<Menu> {};

TEST_P(MenuPicture, FrameTitleItemsBandAndTheBarOnHelp) {
    const Menu menu = GetParam();
    ASSERT_FALSE(run(menu, ""));
    const bool select = menu == Menu::SelectArea;
    const std::vector<std::string> lines =
        select
            ? std::vector<std::string>{" ║  SELECT AREA MODE  ║", " ║ HELP               ║",
                                       " ║ FILES              ║", " ║ EXHIBIT        ^E  ║",
                                       " ║ SELECT AREA <ENTER>║", " ║ CUT            ^C  ║",
                                       " ║ PASTE          ^P  ║", " ║ TINT           ^T  ║",
                                       " ║ REVERSE        ^R  ║", " ║ QUIT TO DOS    ^Q  ║",
                                       " ╚════════════════════╝"}
            : std::vector<std::string>{
                  " ║     PAINT MODE     ║", " ║ HELP               ║", " ║ FILES              ║",
                  " ║ EXHIBIT        ^E  ║", " ║ SELECT COLOR   ^S  ║", " ║ PAINT PIXEL <SPACE>║",
                  " ║ DRAG           ^D  ║", " ║ LINE FILL      ^F  ║", " ║ UNDO        <BKSPC>║",
                  " ║ NEW AREA       ^A  ║", " ║ QUIT TO DOS    ^Q  ║", " ╚════════════════════╝"};
    EXPECT_TRUE(showsText(p(), 1, 2, cp437("╔════════════════════╗")));
    // Every line but HELP's, which has the bar, as printed; HELP's outside the bar.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        const std::string line = cp437(lines[i]);
        if (row == 3) {
            EXPECT_TRUE(showsText(p(), row, 1, line.substr(0, 2)));
            EXPECT_TRUE(showsText(p(), row, 23, line.substr(22)));
        } else {
            EXPECT_TRUE(showsText(p(), row, 1, line)) << "row " << row;
        }
    }
    EXPECT_EQ(barRows(19, kFirstItemRow, lastItemRow(menu)), std::vector<int>{3});
    // The band directly below the bottom frame line: 171 x 5 black pixels, nothing beside it.
    const int bandTop = select ? 96 : 104;
    const Pixels shown = snapshot(p());
    for (int y = bandTop; y < bandTop + 5; ++y) {
        for (int x = 0; x <= 170; ++x) ASSERT_EQ(at(shown, x, y), 0) << x << "," << y;
        for (int x = 171; x < 640; ++x)
            ASSERT_EQ(at(shown, x, y), at(painting_, x, y)) << x << "," << y;
    }
    // Nothing else of the painting is touched: right of the menu and below the band.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            if ((x < 184 && y < bandTop + 5)) continue;
            ASSERT_EQ(at(shown, x, y), at(painting_, x, y)) << x << "," << y;
        }
    }
}

TEST_P(MenuPicture, TheBarMovesWithoutATraceAndWrapsAround) {
    const Menu menu = GetParam();
    const int last = lastItemRow(menu);
    ASSERT_FALSE(run(menu, ""));
    const Pixels fresh = snapshot(p());

    ASSERT_FALSE(run(menu, "<Up>"));
    EXPECT_EQ(barRows(19, kFirstItemRow, last), std::vector<int>{last});
    ASSERT_FALSE(run(menu, "<Up> <Down>"));
    EXPECT_EQ(differences(snapshot(p()), fresh), "");
    ASSERT_FALSE(run(menu, test::repeated("<Down>", last - kFirstItemRow)));
    EXPECT_EQ(barRows(19, kFirstItemRow, last), std::vector<int>{last});
    ASSERT_FALSE(run(menu, test::repeated("<Down>", last - kFirstItemRow + 1)));
    EXPECT_EQ(differences(snapshot(p()), fresh), "");
    ASSERT_FALSE(run(menu, "<Down> <Down> <Down> <Up> <Up> <Up>"));
    EXPECT_EQ(differences(snapshot(p()), fresh), "");
}

TEST_P(MenuPicture, TheFilesMenuBesideItAndWhatItLeavesWhenItCloses) {
    const Menu menu = GetParam();
    ASSERT_FALSE(run(menu, "<Down>"));
    const Pixels onFiles = snapshot(p());

    ASSERT_FALSE(run(menu, kToFiles));
    EXPECT_TRUE(showsText(p(), 3, 25, cp437("╔════════════════════╗")));
    const char* lines[] = {" ║     FILES MENU     ║", " ║ NEW                ║",
                           " ║ LOAD FILE          ║", " ║ SAVE FILE          ║",
                           " ║ SAVE FILE AS. . .  ║", " ╚════════════════════╝"};
    for (int i = 0; i < 6; ++i) {
        const int row = 4 + i;
        const std::string line = cp437(lines[i]);
        if (row == 5) {
            EXPECT_TRUE(showsText(p(), row, 24, line.substr(0, 2)));
        } else {
            EXPECT_TRUE(showsText(p(), row, 24, line)) << "row " << row;
        }
    }
    EXPECT_TRUE(showsText(p(), 10, 24, std::string(20, ' ')));
    // FILES has lost its bar to NEW.
    EXPECT_TRUE(showsText(p(), 4, 1, cp437(" ║ FILES              ║")));
    EXPECT_EQ(barRows(19, kFirstItemRow, lastItemRow(menu)), std::vector<int>{});
    EXPECT_EQ(barRows(202, kFilesFirstRow, kFilesLastRow), std::vector<int>{5});
    // The Files Menu covers no more than its own rectangle.
    const Pixels shown = snapshot(p());
    for (int y = 0; y < 200; ++y) {
        for (int x = 184; x < 640; ++x) {
            if (x <= 367 && y >= 16 && y <= 79) continue;
            ASSERT_EQ(at(shown, x, y), at(onFiles, x, y)) << x << "," << y;
        }
    }

    ASSERT_FALSE(run(menu, kToFiles + "<Up>"));
    EXPECT_EQ(barRows(202, kFilesFirstRow, kFilesLastRow), std::vector<int>{8});
    ASSERT_FALSE(run(menu, kToFiles + "<Up> <Down>"));
    EXPECT_EQ(barRows(202, kFilesFirstRow, kFilesLastRow), std::vector<int>{5});
    // Right leaves the Files Menu open as it was.
    ASSERT_FALSE(run(menu, kToFiles + "<Right>"));
    EXPECT_EQ(differences(snapshot(p()), shown), "");

    // Esc or Left takes it off and gives FILES its bar again: the General Menu as before.
    ASSERT_FALSE(run(menu, kToFiles + "<Down> <Esc>"));
    EXPECT_EQ(differences(snapshot(p()), onFiles), "");
    ASSERT_FALSE(run(menu, kToFiles + "<Left>"));
    EXPECT_EQ(differences(snapshot(p()), onFiles), "");
}

INSTANTIATE_TEST_SUITE_P(BothModes, MenuPicture, ::testing::Values(Menu::SelectArea, Menu::Paint),
                         [](const ::testing::TestParamInfo<Menu>& info) {
                             return std::string(info.param == Menu::SelectArea ? "SelectArea"
                                                                               : "Paint");
                         });

}  // namespace
}  // namespace qd::test
