// The help system on the headless machine: the capture on entry, the frame, each menu's moves and
// Esc, the pages shown from the sub-menus and the sub-menu drawn again after a page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "help/help_pages.h"
#include "modes/attach_modes.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "program/message_box.h"
#include "program/program.h"
#include "program/screen_save.h"
#include "resources/resource_loader.h"
#include "screen/image_block.h"
#include "tests/dialog_test_support.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

// Runs showHelp on the painting with the Magic Box on it, as the modes call it.
class HelpTest : public DialogTest {
protected:
    void prepare(Program& p) override {
        loadResourceImage(folder_.path(), "C3.QD", p.buffers.menuBar, errors_);
    }

    // True when showHelp returned; otherwise the script ran out while the help waited for a key.
    bool runHelp(const std::string& script, TopMode mode = TopMode::SelectArea) {
        start(script);
        Program& p = this->p();
        attachPaintingModes(p);
        p.state.boxX = 100;
        p.state.boxY = 60;
        p.modeOverlay().drawMagicBox(p);
        p.state.topMode = mode;
        // Paint Mode takes its panels off before it asks for help.
        p.state.canvasHidden = mode == TopMode::Paint;
        atEntry_ = snapshot(p);
        int status = -1;
        return runDialog(showHelp, status);
    }

    // The screen that one script leaves.
    Pixels screenAfter(const std::string& script) {
        runHelp(script);
        return snapshot(p());
    }

    // What screenSave holds, put on the screen.
    Pixels screenSaveShown() {
        p().screen.clear();
        putScreenSaveBack(p());
        return snapshot(p());
    }

    const Screen& screen() { return p().screen; }

    Pixels atEntry_;
};

// The rows on which the highlight bar lies: the bar is the only colour inside the frame that is
// neither the text's white nor its black.
std::set<int> barRows(const Screen& s) {
    std::set<int> rows;
    for (int row = 2; row <= 23; ++row)
        for (int x = 48; x < 592; ++x)
            for (int y = 8 * row - 8; y < 8 * row; ++y)
                if (s.readPixel(x, y) != 0 && s.readPixel(x, y) != 15) rows.insert(row);
    return rows;
}

// The leftmost pixel of the bar on a row, inside the frame.
int barLeft(const Screen& s, int row) {
    for (int x = 48; x < 592; ++x)
        if (s.readPixel(x, 8 * row - 4) != 0 && s.readPixel(x, 8 * row - 4) != 15) return x;
    return -1;
}

TEST_F(HelpTest, TakesTheBoxOffCapturesThePaintingAndDrawsTheFrameOverIt) {
    ASSERT_FALSE(runHelp(""));
    const Screen& s = screen();
    EXPECT_EQ(textAt(s, 1, 5, 71), boxLine(BoxLine::Top));
    for (int row = 2; row <= 23; ++row) {
        EXPECT_EQ(textAt(s, row, 5, 1), cp437("║")) << row;
        EXPECT_EQ(textAt(s, row, 75, 1), cp437("║")) << row;
    }
    EXPECT_EQ(textAt(s, 24, 5, 71), boxLine(BoxLine::Bottom));
    // Around the frame the painting shows, without the box.
    for (int y = 0; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) {
            if (x >= 32 && x < 600 && y < 192) continue;
            ASSERT_EQ(s.readPixel(x, y), at(painting_, x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(differences(screenSaveShown(), painting_), "");
}

TEST_F(HelpTest, InPaintModeTheScreenIsCapturedAsItIs) {
    // Paint Mode has taken its panels off already; the Magic Box is not its to hide.
    ASSERT_TRUE(runHelp("<Esc>", TopMode::Paint));
    EXPECT_EQ(differences(screenSaveShown(), atEntry_), "");
}

TEST_F(HelpTest, TheMainMenuShowsItsTitleIntroductionItemsAndFootnote) {
    runHelp("");
    const Screen& s = screen();
    const std::string blanks26(26, ' ');
    EXPECT_EQ(textAt(s, 3, 8, 66), blanks26 + "....HELP...." + std::string(28, ' '));
    EXPECT_EQ(textAt(s, 5, 8, 66),
              " There are two basic modes of operation in Quilla-Dotwork; Select ");
    EXPECT_EQ(textAt(s, 7, 8, 66),
              " modes. Please select a mode for help (press <ESC> to exit help). ");
    EXPECT_EQ(textAt(s, 9, 7, 17), "* USING THE MENUS");
    EXPECT_EQ(textAt(s, 11, 7, 18), "* SELECT AREA MODE");
    EXPECT_EQ(textAt(s, 12, 7, 12), "  PAINT MODE");
    EXPECT_EQ(textAt(s, 21, 8, 24), " * Beginners read first.");
    EXPECT_EQ(barRows(s), std::set<int>{9});
    EXPECT_EQ(barLeft(s, 9), 62);
}

TEST_F(HelpTest, EscInTheMainMenuReturns) {
    EXPECT_TRUE(runHelp("<Up> <Down> <Esc> <Enter>"));
    // The Enter after the Esc is left for the caller.
    EXPECT_EQ(p().keyboard.waitKey(), kEnter);
}

// The keys that open each menu from the main menu.
struct MenuWay {
    const char* name;
    const char* keys;
    int firstRow;
    int barX;
};

constexpr MenuWay kMain{"Main", "", 9, 62};
constexpr MenuWay kMenus{"Menus", "<Enter>", 10, 102};
constexpr MenuWay kSelectArea{"SelectArea", "<Down> <Enter>", 9, 62};
constexpr MenuWay kPaintMode{"PaintMode", "<Up> <Enter>", 10, 62};

struct MoveCase {
    MenuWay menu;
    std::string moves;
    int row;
};

class HelpMenuMoves : public HelpTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(HelpMenuMoves, GoRoundTheItemsAndLeaveOneBar) {
    const MoveCase& c = GetParam();
    ASSERT_FALSE(runHelp(std::string(c.menu.keys) + " " + c.moves));
    const Screen& s = screen();
    EXPECT_EQ(barRows(s), std::set<int>{c.row});
    EXPECT_EQ(barLeft(s, c.row), c.menu.barX);
}

INSTANTIATE_TEST_SUITE_P(
    FourMenus, HelpMenuMoves,
    ::testing::Values(
        MoveCase{kMain, "", 9}, MoveCase{kMain, "<Down>", 11},  // row 10 is never selected
        MoveCase{kMain, "<Down> <Down>", 12}, MoveCase{kMain, repeated("<Down>", 3), 9},
        MoveCase{kMain, "<Up>", 12}, MoveCase{kMain, "<Up> <Up>", 11},
        MoveCase{kMain, repeated("<Up>", 3), 9},
        MoveCase{kMain, "<Left> <Right> \"a\" <F2> <Space> <KP2>", 9},  // not menu keys
        MoveCase{kMenus, "", 10}, MoveCase{kMenus, "<Down>", 11},
        MoveCase{kMenus, "<Down> <Down>", 10}, MoveCase{kMenus, "<Up>", 11},
        MoveCase{kSelectArea, "", 9}, MoveCase{kSelectArea, "<Up>", 15},
        MoveCase{kSelectArea, repeated("<Down>", 6), 15},
        MoveCase{kSelectArea, repeated("<Down>", 7), 9},
        MoveCase{kSelectArea, "<Down> <Down> <Up>", 10}, MoveCase{kPaintMode, "", 10},
        MoveCase{kPaintMode, "<Up>", 18}, MoveCase{kPaintMode, repeated("<Down>", 8), 18},
        MoveCase{kPaintMode, repeated("<Down>", 9), 10},
        MoveCase{kPaintMode, "<Up> <Up> <Down>", 18}),
    [](const ::testing::TestParamInfo<MoveCase>& info) {
        return std::string(info.param.menu.name) + std::to_string(info.index) + "_" +
               nameFromText(info.param.moves);
    });

class HelpSubMenuEsc : public HelpTest, public ::testing::WithParamInterface<MenuWay> {};

TEST_P(HelpSubMenuEsc, GoesBackToTheMainMenuWithNothingOfTheSubMenuLeft) {
    // The main menu as first drawn on the fresh frame, against the one drawn after the sub-menu,
    // after moves in it too.
    const Pixels fresh = screenAfter("");
    EXPECT_EQ(differences(screenAfter(std::string(GetParam().keys) + " <Down> <Esc>"), fresh), "");
}

INSTANTIATE_TEST_SUITE_P(ThreeSubMenus, HelpSubMenuEsc,
                         ::testing::Values(kMenus, kSelectArea, kPaintMode),
                         [](const ::testing::TestParamInfo<MenuWay>& info) {
                             return std::string(info.param.name);
                         });

// Each sub-menu row: the keys that select it and the page it shows.
struct PageWay {
    MenuWay menu;
    int downs;
    HelpPageId page;
};

std::vector<PageWay> everySubMenuRow() {
    std::vector<PageWay> ways;
    const HelpPageId menus[] = {HelpPageId::GeneralMenus, HelpPageId::FilesMenu};
    const HelpPageId selectArea[] = {HelpPageId::MagicBoxMovement, HelpPageId::ExhibitPainting,
                                     HelpPageId::SelectArea,       HelpPageId::CutAndPaste,
                                     HelpPageId::Tinting,          HelpPageId::ReversingColors,
                                     HelpPageId::QuitingToDos};
    const HelpPageId paintMode[] = {HelpPageId::ExhibitPainting, HelpPageId::PaintCursorMovement,
                                    HelpPageId::PaintPixel,      HelpPageId::Undo,
                                    HelpPageId::DragMode,        HelpPageId::LineFill,
                                    HelpPageId::SelectAColor,    HelpPageId::NewArea,
                                    HelpPageId::QuitingToDos};
    for (int i = 0; i < 2; ++i) ways.push_back({kMenus, i, menus[i]});
    for (int i = 0; i < 7; ++i) ways.push_back({kSelectArea, i, selectArea[i]});
    for (int i = 0; i < 9; ++i) ways.push_back({kPaintMode, i, paintMode[i]});
    return ways;
}

class HelpPageShown : public HelpTest, public ::testing::WithParamInterface<PageWay> {};

TEST_P(HelpPageShown, FromItsRowOnTheClearedFrame) {
    const PageWay& w = GetParam();
    ASSERT_FALSE(runHelp(std::string(w.menu.keys) + " " + repeated("<Down>", w.downs) + "<Enter>"));
    const Screen& s = screen();
    const HelpPage& page = helpPage(w.page);
    const std::string title = std::string(static_cast<std::size_t>(page.blanksBeforeTitle), ' ') +
                              std::string(page.title);
    EXPECT_EQ(textAt(s, 3, 8, title), title);
    int row = 5;
    for (std::string_view line : page.lines) {
        EXPECT_EQ(textAt(s, row, 8, cp437(line)), cp437(line)) << row;
        ++row;
    }
    // Nothing of the menu is left: below the lines the inside is blank, but for the footnote.
    for (; row <= 23; ++row) {
        if (row == page.footnoteRow) continue;
        EXPECT_EQ(textAt(s, row, 6, 69), std::string(69, ' ')) << row;
    }
    EXPECT_TRUE(barRows(s).empty());
}

TEST_P(HelpPageShown, AnyKeyEndsItAndTheSubMenuComesBackOnItsFirstItem) {
    const PageWay& w = GetParam();
    const Pixels fresh = screenAfter(w.menu.keys);
    // Any key ends a page, extended keys and Esc too.
    const char* endings[] = {"<Esc>", "<Up>", "\"x\"", "<F2>"};
    const std::string ending = endings[static_cast<std::size_t>(w.downs) % 4];
    const std::string keys =
        std::string(w.menu.keys) + " " + repeated("<Down>", w.downs) + "<Enter> " + ending;
    EXPECT_EQ(differences(screenAfter(keys), fresh), "") << ending;
}

INSTANTIATE_TEST_SUITE_P(EverySubMenuRow, HelpPageShown, ::testing::ValuesIn(everySubMenuRow()),
                         [](const ::testing::TestParamInfo<PageWay>& info) {
                             return std::string(info.param.menu.name) + "Row" +
                                    std::to_string(info.param.menu.firstRow + info.param.downs);
                         });

TEST_F(HelpTest, APageLeftWithEscIsNotTakenAsEscInTheSubMenu) {
    // Esc ends the page; the next Esc leaves the sub-menu, the third the help.
    EXPECT_TRUE(runHelp("<Down> <Enter> <Enter> <Esc> <Esc> <Esc>"));
    EXPECT_FALSE(runHelp("<Down> <Enter> <Enter> <Esc> <Esc>"));
}

}  // namespace
}  // namespace qd::test
