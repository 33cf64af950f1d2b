// The help texts as data: every page within its rows and inside the frame, every page reached from
// a sub-menu row, every menu line inside the frame.
#include "help/help_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <variant>

#include "platform/cp437.h"
#include "tests/test_names.h"

namespace qd::test {
namespace {

// Each page's title, the blanks before it, its last body row and the row of its last line.
struct PageRows {
    HelpPageId id;
    const char* title;
    int blanks;
    int lastBodyRow;
    int footnoteRow;  // 0: none
};

constexpr PageRows kPageRows[] = {
    {HelpPageId::GeneralMenus, "....GENERAL MENUS HELP....", 20, 19, 21},
    {HelpPageId::FilesMenu, "....FILES MENU HELP....", 22, 14, 16},
    {HelpPageId::MagicBoxMovement, "....MAGIC BOX MOVEMENT HELP....", 16, 19, 0},
    {HelpPageId::ExhibitPainting, "....EXHIBIT PAINTING HELP....", 18, 9, 0},
    {HelpPageId::SelectArea, "....SELECT AREA HELP....", 20, 12, 0},
    {HelpPageId::CutAndPaste, "....CUT AND PASTE HELP....", 19, 18, 0},
    {HelpPageId::Tinting, "....TINTING HELP....", 21, 22, 0},
    {HelpPageId::ReversingColors, "....REVERSING COLORS HELP....", 17, 10, 0},
    {HelpPageId::QuitingToDos, "....QUITING TO DOS HELP....", 18, 6, 0},
    {HelpPageId::PaintCursorMovement, "....PAINT CURSOR MOVEMENT HELP....", 16, 16, 0},
    {HelpPageId::PaintPixel, "....PAINT PIXEL HELP....", 20, 6, 0},
    {HelpPageId::Undo, "....UNDO HELP....", 23, 10, 0},
    {HelpPageId::DragMode, "....DRAG MODE HELP....", 20, 10, 0},
    {HelpPageId::LineFill, "....LINE FILL HELP....", 20, 16, 0},
    {HelpPageId::SelectAColor, "....SELECT A COLOR HELP....", 18, 13, 0},
    {HelpPageId::NewArea, "....NEW AREA HELP....", 22, 7, 0},
};

// The last column a text may reach: one blank stays between it and the frame's right side.
constexpr int kLastTextColumn = 73;

int lastColumn(int column, std::string_view utf8) {
    return column + static_cast<int>(cp437(utf8).size()) - 1;
}

class HelpPageText : public ::testing::TestWithParam<PageRows> {};

TEST_P(HelpPageText, FillsItsRowsAndFitsTheFrame) {
    const PageRows& rows = GetParam();
    const HelpPage& page = helpPage(rows.id);
    EXPECT_EQ(page.title, rows.title);
    EXPECT_EQ(page.blanksBeforeTitle, rows.blanks);
    EXPECT_LE(kHelpTextColumn + rows.blanks + static_cast<int>(page.title.size()) - 1,
              kLastTextColumn);
    // The lines run from row 5 to the last body row, which is not blank.
    ASSERT_EQ(static_cast<int>(page.lines.size()), rows.lastBodyRow - 4);
    EXPECT_FALSE(page.lines.back().empty());
    EXPECT_FALSE(page.lines.front().empty());
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        EXPECT_LE(lastColumn(kHelpTextColumn, page.lines[i]), kLastTextColumn)
            << "row " << 5 + i << ": " << page.lines[i];
        // Characters without a form in the screen's set would show as '?'.
        EXPECT_EQ(std::ranges::count(cp437(page.lines[i]), '?'),
                  std::ranges::count(page.lines[i], '?'))
            << page.lines[i];
    }
    EXPECT_EQ(page.footnoteRow, rows.footnoteRow);
    EXPECT_EQ(page.footnote.empty(), rows.footnoteRow == 0);
    EXPECT_LE(lastColumn(kHelpTextColumn, page.footnote), kLastTextColumn);
}

INSTANTIATE_TEST_SUITE_P(SixteenPages, HelpPageText, ::testing::ValuesIn(kPageRows),
                         [](const ::testing::TestParamInfo<PageRows>& info) {
                             return nameFromText(info.param.title);
                         });

// The line of a page at a row.
std::string lineAt(HelpPageId id, int row) {
    return cp437(helpPage(id).lines.at(static_cast<std::size_t>(row - kHelpFirstLineRow)));
}

TEST(HelpPageText, TheArrowKeysAreShownWhereThePagesNameThem) {
    // Magic Box movement: the four arrows on rows 8 and 9, row 9 from column 9.
    const std::string rows8and9 =
        lineAt(HelpPageId::MagicBoxMovement, 8) + lineAt(HelpPageId::MagicBoxMovement, 9);
    for (char arrow : {'\x18', '\x19', '\x1a', '\x1b'})
        EXPECT_NE(rows8and9.find(arrow), std::string::npos) << int(arrow);
    const std::string row9 = lineAt(HelpPageId::MagicBoxMovement, 9);
    EXPECT_EQ(row9.find_first_not_of(' '), 1u);
    // Tinting: up and down on row 11.
    const std::string row11 = lineAt(HelpPageId::Tinting, 11);
    EXPECT_NE(row11.find('\x18'), std::string::npos);
    EXPECT_NE(row11.find('\x19'), std::string::npos);
    // The Cut and Paste page points to the sample painting on the Files Menu.
    std::string cutAndPaste;
    for (std::string_view line : helpPage(HelpPageId::CutAndPaste).lines) cutAndPaste += line;
    EXPECT_NE(cutAndPaste.find("EYES"), std::string::npos);
}

TEST(HelpMenuText, EveryPageIsReachedFromASubMenuRowAndEverySubMenuFromTheMainMenu) {
    std::map<HelpPageId, std::set<HelpMenuId>> reachedFrom;
    std::set<HelpMenuId> subMenus;
    for (HelpMenuId id :
         {HelpMenuId::Main, HelpMenuId::Menus, HelpMenuId::SelectArea, HelpMenuId::PaintMode}) {
        for (const HelpMenuItem& item : helpMenu(id).items) {
            if (const auto* page = std::get_if<HelpPageId>(&item.leadsTo)) {
                EXPECT_NE(id, HelpMenuId::Main);
                reachedFrom[*page].insert(id);
            } else {
                EXPECT_EQ(id, HelpMenuId::Main);
                subMenus.insert(std::get<HelpMenuId>(item.leadsTo));
            }
        }
    }
    EXPECT_EQ(subMenus, (std::set<HelpMenuId>{HelpMenuId::Menus, HelpMenuId::SelectArea,
                                              HelpMenuId::PaintMode}));
    for (const PageRows& rows : kPageRows) EXPECT_EQ(reachedFrom.count(rows.id), 1u) << rows.title;
    // Exhibit and Quit are topics of both modes.
    const std::set<HelpMenuId> both{HelpMenuId::SelectArea, HelpMenuId::PaintMode};
    EXPECT_EQ(reachedFrom[HelpPageId::ExhibitPainting], both);
    EXPECT_EQ(reachedFrom[HelpPageId::QuitingToDos], both);
}

TEST(HelpMenuText, EveryTextAndEveryUnselectedItemStaysInsideTheFrame) {
    for (HelpMenuId id :
         {HelpMenuId::Main, HelpMenuId::Menus, HelpMenuId::SelectArea, HelpMenuId::PaintMode}) {
        const HelpMenu& menu = helpMenu(id);
        for (const HelpText& text : menu.drawing) {
            const int length =
                std::max(text.width, text.blanksBefore + static_cast<int>(text.text.size()));
            EXPECT_GT(text.column, kHelpFrameColumn);
            EXPECT_LE(text.column + length - 1, kLastTextColumn) << text.text;
            EXPECT_GT(text.row, kHelpFrameTop);
            EXPECT_LT(text.row, kHelpFrameBottom);
        }
        for (const HelpMenuItem& item : menu.items) {
            EXPECT_LE(1 + static_cast<int>(item.name.size()), menu.fieldWidth) << item.name;
        }
    }
}

}  // namespace
}  // namespace qd::test
