/*
 * Checks how takeSteps moves a position by a table of key steps: the row mode decides whether all
 * rows with the pressed key are added or just the first, and x and y are changed in place.
 */
#include "modes/step_table.h"

#include <gtest/gtest.h>

#include <array>

namespace qd {
namespace {

// A key that two rows hold tells the two ways apart.
const std::array<Step, 3> kSteps{{
    {keyExtended(kUp), 0, -1},
    {keyChar('+'), 0, 10},
    {keyExtended(kUp), 5, -3},
}};

TEST(StepTable, EveryMatchAddsUpEachRowOfTheKey) {
    int x = 100, y = 50;
    // The two Up rows add 0 + 5 across and -1 - 3 down.
    takeSteps(kSteps, StepRows::EveryMatch, keyExtended(kUp), x, y);
    EXPECT_EQ(x, 105);
    EXPECT_EQ(y, 46);
}

TEST(StepTable, FirstMatchTakesOnlyTheFirstRowOfTheKey) {
    int x = 100, y = 50;
    takeSteps(kSteps, StepRows::FirstMatch, keyExtended(kUp), x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 49);
}

TEST(StepTable, AKeyNoRowHoldsMovesNothing) {
    for (StepRows rows : {StepRows::EveryMatch, StepRows::FirstMatch}) {
        int x = 100, y = 50;
        takeSteps(kSteps, rows, keyChar('-'), x, y);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 50);
    }
}

}  // namespace
}  // namespace qd
