#include "GameRules.h"

#include <gtest/gtest.h>

// Its own executable, so nothing has touched the state before this runs.
TEST(RulesInitialState, AllZeroBeforeFirstReset)
{
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(game::Board(r, c), game::MarkEmpty);
        }
    }
    EXPECT_FALSE(game::XTurn());
}
