// Pointing with the mouse in the two modes: a click stands for the keys it replaces and goes
// through their code, so the screen, the undo record and workChanged come out as the keys leave
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "scenario_support.h"

namespace qd {
namespace {

using scenario::bare;
using scenario::kLeaveOpening;
using scenario::sameScreen;
using scenario::ScenarioRun;

std::string at(int x, int y) {
    return std::to_string(x) + " " + std::to_string(y);
}

TEST(PointingInSelectArea, AClickPutsTheBoxsMiddleThereClampedAtEveryEdge) {
    const struct {
        int x, y;
        int boxX, boxY;
    } cases[] = {
        {100, 100, 68, 80}, {0, 0, 0, 0},         {639, 199, 576, 160}, {10, 100, 0, 80},
        {320, 5, 288, 0},   {320, 199, 288, 160}, {639, 50, 576, 30},   {32, 20, 0, 0},
    };
    for (const auto& c : cases) {
        TempFolder dir{"scenario"};
        ScenarioRun run(std::string(kLeaveOpening) + " {click " + at(c.x, c.y) + "}", dir.path());
        EXPECT_EQ(run.program.state.boxX, c.boxX) << c.x << "," << c.y;
        EXPECT_EQ(run.program.state.boxY, c.boxY) << c.x << "," << c.y;
        EXPECT_EQ(run.program.state.topMode, TopMode::SelectArea);
        EXPECT_FALSE(run.program.state.workChanged);
    }
}

TEST(PointingInSelectArea, TheBoxIsDrawnAsAfterTheMoveKeys) {
    TempFolder dir{"scenario"};
    ScenarioRun keys(std::string(kLeaveOpening) + " <Left> <Down>", dir.path());
    ScenarioRun click(std::string(kLeaveOpening) + " {click " + at(575 + 32, 1 + 20) + "}",
                      dir.path());
    EXPECT_TRUE(sameScreen(keys.program.screen, click.program.screen));
    // Dragging there from far away leaves the same screen: the painting is never marked.
    ScenarioRun drag(std::string(kLeaveOpening) + " {drag 100 150 " + at(575 + 32, 1 + 20) + "}",
                     dir.path());
    EXPECT_TRUE(sameScreen(keys.program.screen, drag.program.screen));
    EXPECT_EQ(drag.program.state.boxX, 575);
}

TEST(PointingInSelectArea, ADoubleClickTakesTheAreaThere) {
    TempFolder dir{"scenario"};
    ScenarioRun run(std::string(kLeaveOpening) + " {double-click 100 50}", dir.path());
    EXPECT_EQ(run.program.state.topMode, TopMode::Paint);
    EXPECT_EQ(run.program.state.boxX, 68);
    EXPECT_EQ(run.program.state.boxY, 30);
    EXPECT_EQ(run.program.state.canvasX, 368);
}

TEST(PointingInSelectArea, TheRightButtonAndTheWheelDoNothing) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kLeaveOpening, dir.path());
    ScenarioRun run(std::string(kLeaveOpening) + " {right-click 100 100}", dir.path());
    EXPECT_TRUE(sameScreen(before.program.screen, run.program.screen));
    EXPECT_EQ(run.program.state.boxX, 576);
}

// A blue canvas (New, Blue), then the area under a double click on the canvas's own side.
std::string blueCanvasAndArea(int x, int y) {
    return std::string(kLeaveOpening) + " <F1> <Down> <Enter> <Enter> <Enter> {double-click " +
           at(x, y) + "}";
}
// Left: the box at (576, 160), the canvas at x 25. Right: the box at (0, 0), the canvas at 368.
const std::string kLeftCanvas = blueCanvasAndArea(639, 199);
const std::string kRightCanvas = blueCanvasAndArea(0, 0);

struct Side {
    const std::string& keys;
    int canvasX, boxX, boxY, cursorMinX, cursorMaxX;
};
const Side kLeft{kLeftCanvas, 25, 576, 160, 26, 277};
const Side kRight{kRightCanvas, 368, 0, 0, 371, 622};

// The pixel (dx, dy) of the cell.
std::string cellPoint(const Side& side, int column, int row, int dx = 1, int dy = 2) {
    return at(side.canvasX + 4 * column + dx, 25 + 4 * row + dy);
}

TEST(PointingInPaintMode, AClickOnACornerCellPaintsItOnEitherSide) {
    const struct {
        const Side& side;
        int column, row, dx, dy;
    } cases[] = {
        {kLeft, 0, 0, 0, 0},  {kLeft, 63, 0, 3, 3},  {kLeft, 0, 39, 3, 0},  {kLeft, 63, 39, 0, 3},
        {kRight, 0, 0, 0, 3}, {kRight, 63, 0, 3, 0}, {kRight, 0, 39, 0, 0}, {kRight, 63, 39, 3, 3},
    };
    for (const auto& c : cases) {
        TempFolder dir{"scenario"};
        const std::string where = std::to_string(c.side.canvasX) + ": " + std::to_string(c.column) +
                                  "," + std::to_string(c.row);
        ScenarioRun before(c.side.keys, dir.path());
        ScenarioRun run(
            c.side.keys + " {click " + cellPoint(c.side, c.column, c.row, c.dx, c.dy) + "}",
            dir.path());
        const ModeState& s = run.program.state;
        ASSERT_EQ(s.topMode, TopMode::Paint) << where;
        ASSERT_EQ(s.boxX, c.side.boxX) << where;
        EXPECT_EQ(s.cursorX,
                  std::clamp(c.side.canvasX + 4 * c.column, c.side.cursorMinX, c.side.cursorMaxX))
            << where;
        EXPECT_EQ(s.cursorY, 25 + 4 * c.row) << where;
        // Painted as Space paints: the cell, the painting pixel, the undo record.
        EXPECT_EQ(s.cellX, c.side.canvasX + 4 * c.column) << where;
        EXPECT_EQ(s.cellY, 25 + 4 * c.row) << where;
        EXPECT_EQ(run.program.screen.readPixel(s.boxX + c.column, s.boxY + c.row), 15) << where;
        EXPECT_EQ(s.undoX, s.cursorX) << where;
        EXPECT_EQ(s.undoColor, 1) << where;
        EXPECT_TRUE(s.workChanged) << where;
        // Nothing else on the painting changed.
        int changed = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = s.boxX; x < s.boxX + 64; ++x)
                changed +=
                    before.program.screen.readPixel(x, y) != run.program.screen.readPixel(x, y);
        EXPECT_EQ(changed, 1) << where;
    }
}

TEST(PointingInPaintMode, TheSameAsSpaceOnTheSameCellAndBackspaceTakesItBack) {
    TempFolder dir{"scenario"};
    // The cursor starts at (150, 88) on the left: cell 31, 15.
    ScenarioRun keys(kLeft.keys + " <Space>", dir.path());
    ScenarioRun click(kLeft.keys + " {click " + cellPoint(kLeft, 31, 15) + "}", dir.path());
    EXPECT_EQ(click.program.state.cellX, keys.program.state.cellX);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x < 149 || x > 149 + 17 || y < 85 || y > 88 + 12) {  // the cursors stand apart
                ASSERT_EQ(click.program.screen.readPixel(x, y), keys.program.screen.readPixel(x, y))
                    << x << "," << y;
            }
        }
    }

    ScenarioRun before(kLeft.keys, dir.path());
    ScenarioRun undone(kLeft.keys + " {click " + cellPoint(kLeft, 5, 7) + "} <Backspace>",
                       dir.path());
    EXPECT_EQ(undone.program.screen.readPixel(576 + 5, 160 + 7), 1);
    EXPECT_EQ(undone.program.state.cursorX, 25 + 4 * 5);
}

// The cells of the area that are painted (not the canvas colour 1).
std::vector<std::pair<int, int>> paintedCells(const Program& p) {
    std::vector<std::pair<int, int>> cells;
    for (int m = 0; m < 40; ++m)
        for (int k = 0; k < 64; ++k)
            if (p.screen.readPixel(p.state.boxX + k, p.state.boxY + m) != 1)
                cells.push_back({k, m});
    return cells;
}

TEST(PointingInPaintMode, ADragPaintsEveryCellItEntersWithoutAnUndoEntry) {
    TempFolder dir{"scenario"};
    // Across row 5 from column 10 to 20.
    ScenarioRun row(kRight.keys + " {drag " + cellPoint(kRight, 10, 5) + " " +
                        cellPoint(kRight, 20, 5, 3, 2) + "}",
                    dir.path());
    std::vector<std::pair<int, int>> expected;
    for (int k = 10; k <= 20; ++k) expected.push_back({k, 5});
    EXPECT_EQ(paintedCells(row.program), expected);
    EXPECT_EQ(row.program.state.cursorX, 368 + 4 * 20);  // on the last cell

    // Corner to corner: the diagonal cells and no others. Backspace then takes back only the
    // press that began it.
    const std::string diagonal =
        kLeft.keys + " {drag " + at(25, 25) + " " + at(25 + 159, 184) + "}";
    ScenarioRun across(diagonal, dir.path());
    expected.clear();
    for (int k = 0; k < 40; ++k) expected.push_back({k, k});
    EXPECT_EQ(paintedCells(across.program), expected);
    EXPECT_EQ(across.program.state.cursorY, 181);
    ScenarioRun undone(diagonal + " <Backspace>", dir.path());
    expected.erase(expected.begin());
    EXPECT_EQ(paintedCells(undone.program), expected);
}

TEST(PointingInPaintMode, ARightClickTakesTheCellsColourAsSelectColorWould) {
    TempFolder dir{"scenario"};
    // On the opening picture, whose cells have many colours.
    const std::string area = std::string(kLeaveOpening) + " {double-click 400 100}";
    ScenarioRun before(area, dir.path());
    const ModeState& b = before.program.state;
    // The first cell of the area in a colour other than the painting colour.
    int column = 0;
    int row = 0;
    while (before.program.screen.readPixel(b.boxX + column, b.boxY + row) == 15) {
        column = (column + 1) % 64;
        row += column == 0;
        ASSERT_LT(row, 40);
    }
    const int colour = before.program.screen.readPixel(b.boxX + column, b.boxY + row);
    const std::string rightClick =
        " {right-click " + at(b.canvasX + 4 * column + 2, 25 + 4 * row + 1) + "}";
    ScenarioRun run(area + rightClick, dir.path());
    const Program& p = run.program;
    EXPECT_EQ(p.state.paintColor, colour);
    const ImageBuffer& picture =
        p.buffers.cursorImages[static_cast<std::size_t>((colour + 15) % 16)];
    EXPECT_EQ(std::memcmp(p.buffers.cursorImage.data(), picture.data(), picture.capacity()), 0);
    EXPECT_FALSE(p.state.workChanged);
    EXPECT_EQ(p.state.cursorX, b.cursorX);  // the cursor stays
    // The next click paints in it.
    const int other = column == 63 ? 0 : 63;
    ScenarioRun painted(
        area + rightClick + " {click " + at(b.canvasX + 4 * other, 25 + 4 * 39) + "}", dir.path());
    EXPECT_EQ(painted.program.screen.readPixel(b.boxX + other, b.boxY + 39), colour);
}

TEST(PointingInPaintMode, ClicksOffTheCanvasDoNothing) {
    TempFolder dir{"scenario"};
    ScenarioRun before(kRight.keys, dir.path());
    for (const char* click : {"{click 367 100}", "{click 624 100}", "{click 400 24}",
                              "{click 400 185}", "{right-click 30 30}", "{click 30 30}"}) {
        ScenarioRun run(kRight.keys + " " + click, dir.path());
        EXPECT_TRUE(sameScreen(before.program.screen, run.program.screen)) << click;
        EXPECT_EQ(run.program.state.topMode, TopMode::Paint) << click;
        EXPECT_EQ(run.program.state.paintColor, 15) << click;
    }
}

// Lists and menus: a click on an item does what moving the highlight there and choosing does, a
// click outside the box what Esc does, a click inside off the items nothing. Each case runs the
// clicks and the keys in folders of their own and compares the screens.
struct ListCase {
    const char* name;
    std::string before;  // the keys that open the list
    std::string clicks;
    std::string keys;  // what the clicks stand for
};

const std::string kFilesMenu = " <F1> <Down> <Enter>";
const std::string kNew = kFilesMenu + " <Enter>";
const std::string kPaint = " <Enter>";
// Two saved paintings, ONE and TWO, for the Load listing.
const std::string kTwoSaved = kFilesMenu + " <Down> <Down> <Down> <Enter> \"ONE\" <Enter>" +
                              kFilesMenu + " <Down> <Down> <Down> <Enter> \"TWO\" <Enter>";
const std::string kLoad = kTwoSaved + kFilesMenu + " <Down> <Enter>";

std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += " <Down>";
    return keys;
}

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class ClickInAList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ClickInAList, DoesWhatItsKeysDo) {
    const ListCase& c = GetParam();
    TempFolder clickDir{"scenario"};
    TempFolder keyDir{"scenario"};
    const std::string opened = std::string(kLeaveOpening) + c.before;
    ScenarioRun clicked(opened + " " + c.clicks, clickDir.path());
    ScenarioRun keyed(opened + " " + c.keys, keyDir.path());
    EXPECT_TRUE(sameScreen(clicked.program.screen, keyed.program.screen));
    const ModeState& a = clicked.program.state;
    const ModeState& b = keyed.program.state;
    EXPECT_EQ(a.topMode, b.topMode);
    EXPECT_EQ(a.paintColor, b.paintColor);
    EXPECT_EQ(a.workChanged, b.workChanged);
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(clicked.status, keyed.status);
    EXPECT_EQ(clicked.platform.scriptUsedUp(), keyed.platform.scriptUsedUp());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ClickInAList,
    ::testing::Values(
        // The General Menus: items on rows 3.., text from x 16 to 175.
        ListCase{"SelectAreaMenuCut", " <F1>", "{click 50 50}", downs(4) + " <Enter>"},
        ListCase{"SelectAreaMenuFiles", " <F1>", "{click 170 25}", " <Down> <Enter>"},
        ListCase{"SelectAreaMenuOutside", " <F1>", "{click 300 150}", "<Esc>"},
        ListCase{"SelectAreaMenuTitle", " <F1>", "{click 60 12} {click 9 30}", ""},
        ListCase{"PaintMenuPaintPixel", kPaint + " <F1>", "{click 20 55}", downs(4) + " <Enter>"},
        ListCase{"PaintMenuOutside", kPaint + " <F1>", "{click 400 150}", "<Esc>"},
        // The Files Menu: items on rows 5 to 8, text from x 200 to 359.
        ListCase{"FilesMenuNew", kFilesMenu, "{click 200 32}", "<Enter>"},
        ListCase{"FilesMenuSaveAs", kFilesMenu, "{click 359 63}", "<Up> <Enter>"},
        ListCase{"FilesMenuOutside", kFilesMenu, "{click 100 60}", "<Esc>"},
        // The New colour chooser: names on rows 7 to 14 in two columns.
        ListCase{"NewRed", kNew, "{click 70 75}", downs(3) + " <Enter>"},
        ListCase{"NewBlack", kNew, "{click 340 100}", downs(14) + " <Enter>"},
        ListCase{"NewOutside", kNew, "{click 10 10}", "<Esc>"},
        ListCase{"NewInsideOffTheNames", kNew, "{click 300 130}", ""},
        // The Load listing: entries on rows 7.. of three columns.
        ListCase{"LoadSecond", kLoad, "{click 80 60}", "<Down> <Enter>"},
        ListCase{"LoadOutside", kLoad, "{click 10 190}", "<Esc>"},
        ListCase{"LoadInsideOffTheEntries", kLoad, "{click 400 130}", ""},
        // Help: the main menu, a sub-menu and its page, and Esc by a click outside the frame.
        ListCase{"HelpSelectAreaMode", " <F1> <Enter>", "{click 100 84}", "<Down> <Enter>"},
        ListCase{"HelpTinting", " <F1> <Enter> <Down> <Enter>", "{click 90 100}",
                 downs(4) + " <Enter>"},
        ListCase{"HelpOutside", " <F1> <Enter> <Down> <Enter>", "{click 620 100}", "<Esc>"},
        ListCase{"HelpMainOutside", " <F1> <Enter>", "{click 10 195}", "<Esc>"},
        // The palette: colour 4's swatch, and Esc outside the panel.
        ListCase{"PaletteRed", kPaint + " <Ctrl+S>", "{click 300 85}",
                 "<Up> <Left> <Left> <Left> <Esc>"},
        ListCase{"PaletteOutside", kPaint + " <Ctrl+S> <Left>", "{click 50 150}", "<Esc>"},
        ListCase{"PaletteOnThePanelOffTheSwatches", kPaint + " <Ctrl+S>", "{click 130 70}", ""}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(PointingElsewhere, TheOpeningsPressAnyKeyTakesAClickButF1WantsItsKey) {
    TempFolder dir{"scenario"};
    ScenarioRun keys(kLeaveOpening, dir.path());
    // A click leaves the notice and another stops the tune; the picture still waits for F1.
    ScenarioRun clicks("{click 5 5} {click 600 10} {click 300 100} <F1> <Esc>", dir.path());
    EXPECT_TRUE(sameScreen(keys.program.screen, clicks.program.screen));
    EXPECT_EQ(clicks.program.state.topMode, TopMode::SelectArea);
}

TEST(PointingElsewhere, QuestionsNameEntryAndTheExitNoteTakeNoClicks) {
    TempFolder dir{"scenario"};
    // The exit question stays up through clicks; then "n" declines it.
    ScenarioRun quit(std::string(kLeaveOpening) + " <Ctrl+Q> {click 320 100} {click 10 10} \"n\"",
                     dir.path());
    EXPECT_EQ(quit.program.state.topMode, TopMode::SelectArea);
    ScenarioRun plain(std::string(kLeaveOpening) + " <Ctrl+Q> \"n\"", dir.path());
    EXPECT_TRUE(sameScreen(quit.program.screen, plain.program.screen));
    // A name typed around clicks is the name.
    ScenarioRun named(std::string(kLeaveOpening) + kFilesMenu +
                          " <Down> <Down> <Enter> \"A\" {click 5 5} \"B\" <Enter>",
                      dir.path());
    EXPECT_EQ(named.program.state.fileName, "AB");
}

}  // namespace
}  // namespace qd
