// The double-line boxes of the prompts, the notices and the smaller boxes.
#include "program/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/program/program_test_support.h"

namespace qd::test {
namespace {

// Code page 437 box characters.
constexpr unsigned char kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
// Unsigned because these codes are above 127: where char is signed, 205 is stored as -51 and would
// not compare equal without the casts used below.
constexpr unsigned char kDouble = 205, kBar = 186;

struct LineCase {
    const char* name;
    BoxLine line;
    int width;
    unsigned char first, middle, last;
};

class BoxLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(BoxLines, HaveTheirCornersAndEdgeAcrossTheWidth) {
    const LineCase& c = GetParam();
    const std::string text = boxLine(c.line, c.width);
    // An assertion that stops the test, since front() and back() are undefined on an empty string.
    ASSERT_EQ(text.size(), static_cast<std::size_t>(c.width));
    EXPECT_EQ(static_cast<unsigned char>(text.front()), c.first);
    EXPECT_EQ(static_cast<unsigned char>(text.back()), c.last);
    // Leaves out both corners: for a width of 71 it checks positions 1 to 69. Writing i + 1 <
    // size() avoids subtracting from an unsigned size.
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(text[i]), c.middle) << "at " << i;
}

// The widths 30 and 21 show that the edge follows the width asked for and is not fixed at the
// message box's 71.
INSTANTIATE_TEST_SUITE_P(
    Lines, BoxLines,
    ::testing::Values(LineCase{"Top", BoxLine::Top, 71, kTopLeft, kDouble, kTopRight},
                      LineCase{"Blank", BoxLine::Blank, 71, kBar, ' ', kBar},
                      LineCase{"Bottom", BoxLine::Bottom, 71, kBottomLeft, kDouble, kBottomRight},
                      LineCase{"PanelTextBoxTop", BoxLine::Top, 30, kTopLeft, kDouble, kTopRight},
                      LineCase{"NumLockBoxBottom", BoxLine::Bottom, 21, kBottomLeft, kDouble,
                               kBottomRight}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(MessageLine, PadsTheTextWithBlanksUpToTheClosingBar) {
    // A three-character name leaves 54 blanks after " Y/N?"; a one-character name 55 after "....".
    const std::string bar(1, static_cast<char>(kBar));
    // The inside is 71 - 2 = 69 characters. This text has 15, which leaves 54 blanks; the next has
    // 14, which leaves 55.
    EXPECT_EQ(messageLine("  Save ABC Y/N?"), bar + "  Save ABC Y/N?" + std::string(54, ' ') + bar);
    EXPECT_EQ(messageLine("  SAVING X...."), bar + "  SAVING X...." + std::string(55, ' ') + bar);
    EXPECT_EQ(messageLine(""), boxLine(BoxLine::Blank));
}

TEST(MessageLine, CutsATextLongerThanTheInside) {
    const std::string line = messageLine(std::string(80, 'x'));
    // Of the 80 characters 11 are dropped, and the closing bar keeps its place at position 70.
    ASSERT_EQ(line.size(), 71u);
    EXPECT_EQ(line.substr(1, 69), std::string(69, 'x'));
    EXPECT_EQ(static_cast<unsigned char>(line.back()), kBar);
}

TEST(MessageBox, WritesItsFiveRowsAtTheColumnWithTheMessageInTheMiddle) {
    ToolkitProgram h;
    Program& p = h.program;
    // The checks beside, above and below the box rely on the cells being blank after this call.
    p.screen.setTextMode();
    // The column comes first here, then the row, while textCell() takes the row first: the box
    // starts at row 3, column 4.
    writeMessageBox(p, 4, 3, "  Save current work Y/N?");
    const std::string rows[] = {boxLine(BoxLine::Top), boxLine(BoxLine::Blank),
                                messageLine("  Save current work Y/N?"), boxLine(BoxLine::Blank),
                                boxLine(BoxLine::Bottom)};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 71; ++c) {
            ASSERT_EQ(p.screen.textCell(3 + r, 4 + c), static_cast<unsigned char>(rows[r][c]))
                << "row " << 3 + r << ", column " << 4 + c;
        }
        // Nothing is written beside the box.
        EXPECT_EQ(p.screen.textCell(3 + r, 3), ' ');
        // The box covers columns 4 to 74, so 3 and 75 are its neighbours; rows 2 and 8, checked
        // below, border its rows 3 to 7.
        EXPECT_EQ(p.screen.textCell(3 + r, 75), ' ');
    }
    EXPECT_EQ(p.screen.textCell(2, 4), ' ');
    EXPECT_EQ(p.screen.textCell(8, 4), ' ');
    // Each line ends with a line end: the text cursor stands at the start of the row below.
    EXPECT_EQ(p.screen.cursorRow(), 8);
    EXPECT_EQ(p.screen.cursorColumn(), 1);
}

TEST(MessageBox, ABoxLineWithoutALineEndLeavesTheCursorAfterIt) {
    ToolkitProgram h;
    Program& p = h.program;
    p.screen.setTextMode();
    // Here the row comes before the column, the other way round from writeMessageBox(). The last
    // argument turns the line end off.
    writeBoxLine(p, 24, 5, BoxLine::Bottom, kMessageBoxWidth, false);
    EXPECT_EQ(p.screen.textCell(24, 5), kBottomLeft);
    EXPECT_EQ(p.screen.textCell(24, 75), kBottomRight);
    EXPECT_EQ(p.screen.cursorRow(), 24);
    // The line fills columns 5 to 75, so the cursor stands at 5 + 71 = 76, still on row 24.
    EXPECT_EQ(p.screen.cursorColumn(), 76);
}

}  // namespace
}  // namespace qd::test
