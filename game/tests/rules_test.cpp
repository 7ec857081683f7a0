#include "GameRules.h"
#include "RulesModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using game::Mark;
using game::PlaceResult;
using game::Sums;

struct Move {
    int row;
    int col;
};

// Plays the moves in turn up to the first one refused, if any; the caller
// asserts on the result, so a refused move stops the test there.
[[nodiscard]] testing::AssertionResult Play(const std::vector<Move>& moves)
{
    // The predicate plays the move as it tests it, so the search itself fills the board. It runs
    // in order and stops at the first refusal, which leaves the later moves unplayed.
    const auto refused = std::ranges::find_if(
        moves, [](const Move& m) { return game::PlaceMark(m.row, m.col) != PlaceResult::Placed; });
    if (refused == moves.end()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "move " << refused->row << "," << refused->col << " refused";
}

class Rules : public ::testing::Test {
protected:
    // Board and turn outlive each test, and before any reset the turn is O's, so without this a
    // test could start on old marks or with the wrong player.
    void SetUp() override { game::ResetBoard(); }
};

TEST_F(Rules, ResetGivesEmptyBoardXToMoveAndZeroSums)
{
    // Three moves leave marks on the diagonal and O to move, so the reset has both a board and a
    // turn to restore.
    ASSERT_TRUE(Play({{1, 1}, {2, 2}, {3, 3}}));
    game::ResetBoard();
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(game::Board(r, c), game::MarkEmpty) << r << "," << c;
        }
    }
    EXPECT_TRUE(game::XTurn());
    EXPECT_EQ(game::LineSums(), Sums{});
    const auto wins = game::WinTest(game::LineSums());
    EXPECT_FALSE(wins.xHasLine);
    EXPECT_FALSE(wins.oHasLine);
}

// The rules' constants, known when this file compiles: the mark values and
// win sums, and the line table in the order and with the names the tests'
// model gives.
static_assert(game::MarkEmpty == 0 && game::MarkX == 4 && game::MarkO == -3);
static_assert(game::XWinSum == 12 && game::OWinSum == -9);
// Compares the names alone, through a projection for each of the two Line types; a difference in
// length fails too. The cells behind the names are compared through the sums in the random games.
static_assert(std::ranges::equal(game::Lines, model::Lines, {}, &game::Line::name, &model::Line::name));
// bltrd runs from the bottom left upwards.
static_assert(game::Lines.at(7).cells.at(0).row == 3 && game::Lines.at(7).cells.at(0).col == 1
              && game::Lines.at(7).cells.at(2).row == 1 && game::Lines.at(7).cells.at(2).col == 3);

TEST_F(Rules, MarksAlternateStartingWithX)
{
    EXPECT_EQ(game::PlaceMark(1, 3), PlaceResult::Placed);
    EXPECT_EQ(game::Board(1, 3), game::MarkX);
    EXPECT_FALSE(game::XTurn());
    EXPECT_EQ(game::PlaceMark(3, 1), PlaceResult::Placed);
    EXPECT_EQ(game::Board(3, 1), game::MarkO);
    EXPECT_TRUE(game::XTurn());
}

TEST_F(Rules, TakenCellIsRefusedWithStateUnchanged)
{
    struct Case {
        const char* what = nullptr;
        std::vector<Move> before;
        Move retry{};
    };
    // The number of earlier moves decides who retries: after two it is X, after one or three it is
    // O.
    const std::vector<Case> cases{
        {"X on own mark", {{1, 1}, {2, 2}}, {1, 1}},
        {"X on O's mark", {{1, 1}, {2, 2}}, {2, 2}},
        {"O on own mark", {{1, 1}, {2, 2}, {3, 3}}, {2, 2}},
        {"O on X's mark", {{1, 1}}, {1, 1}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        game::ResetBoard();
        ASSERT_TRUE(Play(tc.before));
        // Recorded before the retry, as the state to compare with afterwards. If X did overwrite
        // O's mark in the centre, row2 would go from -3 to 4 and the turn would pass.
        const bool turn = game::XTurn();
        const Sums sums = game::LineSums();
        const Mark held = game::Board(tc.retry.row, tc.retry.col);
        EXPECT_EQ(game::PlaceMark(tc.retry.row, tc.retry.col), PlaceResult::Occupied);
        EXPECT_EQ(game::XTurn(), turn);
        EXPECT_EQ(game::LineSums(), sums);
        EXPECT_EQ(game::Board(tc.retry.row, tc.retry.col), held);
    }
}

TEST_F(Rules, WinsByEachPlayerOnEveryLine)
{
    // For each line: the winner fills it while the loser plays elsewhere
    // without completing a line of its own.
    struct Case {
        // An index into game::Lines, which is also the position of that line's sum in Sums.
        std::size_t line = 0;
        bool xWins = false;
        std::vector<Move> moves;
    };
    // X starts, so X's wins take five moves and O's take six. In O's games X therefore has three
    // marks down as well, and they must not line up, or xHasLine would also be true.
    const std::vector<Case> cases{
        {0, true, {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}}},
        {1, true, {{2, 1}, {1, 1}, {2, 2}, {1, 2}, {2, 3}}},
        {2, true, {{3, 1}, {1, 1}, {3, 2}, {1, 2}, {3, 3}}},
        {3, true, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}}},
        {4, true, {{1, 2}, {1, 1}, {2, 2}, {2, 1}, {3, 2}}},
        {5, true, {{1, 3}, {1, 1}, {2, 3}, {2, 1}, {3, 3}}},
        {6, true, {{1, 1}, {1, 2}, {2, 2}, {1, 3}, {3, 3}}},
        {6, true, {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {3, 3}}}, // O elsewhere: still 12
        {7, true, {{3, 1}, {1, 1}, {2, 2}, {1, 2}, {1, 3}}},
        {0, false, {{2, 1}, {1, 1}, {3, 3}, {1, 2}, {2, 2}, {1, 3}}},
        {3, false, {{1, 2}, {1, 1}, {2, 2}, {2, 1}, {3, 3}, {3, 1}}},
        {6, false, {{1, 2}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}}},
        {7, false, {{1, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 3}, {1, 3}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(game::Lines.at(tc.line).name) + (tc.xWins ? " X" : " O"));
        game::ResetBoard();
        ASSERT_TRUE(Play(tc.moves));
        const Sums sums = game::LineSums();
        EXPECT_EQ(sums.at(tc.line), tc.xWins ? game::XWinSum : game::OWinSum);
        const auto wins = game::WinTest(sums);
        EXPECT_EQ(wins.xHasLine, tc.xWins);
        EXPECT_EQ(wins.oHasLine, !tc.xWins);
    }
}

// A plain TEST without the fixture, because WinTest reads only its argument and the sums here need
// no board behind them.
TEST(RulesWinTest, AnswersAreSeparateAndLookAtAllLines)
{
    struct Case {
        const char* what = nullptr;
        Sums sums{};
        bool x = false;
        bool o = false;
    };
    // The near misses include sums no board can give, to show that the match is exact and not a
    // threshold: 13 is above 12 and -10 is below -9, yet neither counts as a win.
    const std::vector<Case> cases{
        {"none", {0, 4, 8, -3, -6, 1, 5, -2}, false, false},
        {"x only in last line", {0, 0, 0, 0, 0, 0, 0, 12}, true, false},
        {"o only in first line", {-9, 0, 0, 0, 0, 0, 0, 0}, false, true},
        {"both", {12, -9, 0, 0, 0, 0, 0, 0}, true, true},
        {"near misses", {11, 13, -8, -10, 8, -6, 5, -2}, false, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        const auto w = game::WinTest(tc.sums);
        EXPECT_EQ(w.xHasLine, tc.x);
        EXPECT_EQ(w.oHasLine, tc.o);
    }
}

TEST_F(Rules, FullBoardWithoutLineRefusesEverythingWithOToMove)
{
    // X O X / X O O / O X X
    ASSERT_TRUE(Play({{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 1}, {3, 3}}));
    int xs = 0;
    int os = 0;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            xs += game::Board(r, c) == game::MarkX ? 1 : 0;
            os += game::Board(r, c) == game::MarkO ? 1 : 0;
        }
    }
    // Nine alternating moves from X give five X and four O, and the odd count leaves O to move.
    EXPECT_EQ(xs, 5);
    EXPECT_EQ(os, 4);
    EXPECT_FALSE(game::XTurn());
    // On a full board without a win each line holds two marks of one player and one of the other:
    // 4 + 4 - 3 = 5, or 4 - 3 - 3 = -2.
    EXPECT_EQ(game::LineSums(), (Sums{5, -2, 5, 5, -2, 5, 5, -2}));
    const auto wins = game::WinTest(game::LineSums());
    EXPECT_FALSE(wins.xHasLine);
    EXPECT_FALSE(wins.oHasLine);
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(game::PlaceMark(r, c), PlaceResult::Occupied);
            EXPECT_FALSE(game::XTurn());
        }
    }
}

TEST_F(Rules, PlacementAfterWinIsStillAccepted)
{
    // X completes row1 with the fifth move and the turn still passes, so the next mark is O's.
    ASSERT_TRUE(Play({{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}}));
    ASSERT_TRUE(game::WinTest(game::LineSums()).xHasLine);
    EXPECT_EQ(game::PlaceMark(3, 3), PlaceResult::Placed);
    EXPECT_EQ(game::Board(3, 3), game::MarkO);
}

TEST_F(Rules, RandomWholeGamesMatchIndependentReference)
{
    std::mt19937 rng(20261218);
    for (int gameNo = 0; gameNo < 500; ++gameNo) {
        game::ResetBoard();
        model::Game ref;
        ref.reset();
        // Keep playing past wins and into a full board: the rules themselves
        // have no game-over state.
        for (int step = 0; step < 14; ++step) {
            SCOPED_TRACE(testing::Message() << "game " << gameNo << " step " << step);
            const int r = static_cast<int>(rng() % 3) + 1;
            const int c = static_cast<int>(rng() % 3) + 1;
            const PlaceResult expected = ref.place(r, c) ? PlaceResult::Placed : PlaceResult::Occupied;
            ASSERT_EQ(game::PlaceMark(r, c), expected);
            ASSERT_EQ(game::XTurn(), ref.xToMove);
            ASSERT_EQ(game::Board(r, c), model::Value(ref.at(r, c)));
            const Sums sums = game::LineSums();
            ASSERT_EQ(sums, ref.sums());
            // The copy of the board is laid out as the board, and its sums
            // are the board's.
            const game::Grid grid = game::CurrentBoard();
            ASSERT_EQ(grid.at(static_cast<std::size_t>(r - 1)).at(static_cast<std::size_t>(c - 1)),
                      model::Value(ref.at(r, c)));
            ASSERT_EQ(game::LineSums(grid), ref.sums());
            const auto wins = game::WinTest(sums);
            ASSERT_EQ(wins.xHasLine, ref.hasLine(model::Mark::X));
            ASSERT_EQ(wins.oHasLine, ref.hasLine(model::Mark::O));
        }
    }
}

TEST_F(Rules, ScriptedGameSumsAfterEveryMove)
{
    // Worked by hand: X r2c2, O r1c1, X r1c3, O r3c1, X r2c1, O r2c3, X r3c2,
    // O r1c2, X r3c3 -> full board, no line.
    struct Step {
        Move move{};
        Sums sums{};
        bool xTurnAfter = false;
    };
    // Each row gives the sums after its move, in the order of game::Lines. O at 1,1 in the second
    // row takes 3 from row1, col1 and tlbrd, so these go from 0, 0 and 4 to -3, -3 and 1.
    const std::vector<Step> steps{
        {{2, 2}, {0, 4, 0, 0, 4, 0, 4, 4}, false},
        {{1, 1}, {-3, 4, 0, -3, 4, 0, 1, 4}, true},
        {{1, 3}, {1, 4, 0, -3, 4, 4, 1, 8}, false},
        {{3, 1}, {1, 4, -3, -6, 4, 4, 1, 5}, true},
        {{2, 1}, {1, 8, -3, -2, 4, 4, 1, 5}, false},
        {{2, 3}, {1, 5, -3, -2, 4, 1, 1, 5}, true},
        {{3, 2}, {1, 5, 1, -2, 8, 1, 1, 5}, false},
        {{1, 2}, {-2, 5, 1, -2, 5, 1, 1, 5}, true},
        {{3, 3}, {-2, 5, 5, -2, 5, 5, 5, 5}, false},
    };
    // The steps build on one another with no reset between them, so a refused move ends the test:
    // every later row would be wrong.
    for (const Step& s : steps) {
        ASSERT_EQ(game::PlaceMark(s.move.row, s.move.col), PlaceResult::Placed);
        EXPECT_EQ(game::LineSums(), s.sums) << s.move.row << "," << s.move.col;
        EXPECT_EQ(game::XTurn(), s.xTurnAfter);
        const auto wins = game::WinTest(game::LineSums());
        EXPECT_FALSE(wins.xHasLine);
        EXPECT_FALSE(wins.oHasLine);
    }
}

} // namespace
