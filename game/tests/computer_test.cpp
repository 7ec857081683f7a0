#include "Computer.h"
#include "GameRules.h"
#include "RulesModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {
// For gtest's messages: r1c3. Found by argument-dependent lookup, so in the
// namespace of the Cell it prints (not an unnamed one, which that lookup
// passes by), and static, of this file alone.
static void PrintTo(const Cell& cell, std::ostream* out) // NOLINT(misc-use-anonymous-namespace)
{
    *out << 'r' << cell.row << 'c' << cell.col;
}
} // namespace game

namespace {

using game::Cell;
using game::Level;
using model::Mark;

Mark FromChar(char ch)
{
    if (ch == 'X') {
        return Mark::X;
    }
    return ch == 'O' ? Mark::O : Mark::None;
}

char ToChar(Mark m)
{
    if (m == Mark::X) {
        return 'X';
    }
    return m == Mark::O ? 'O' : '.';
}

// The tests work on the tests' own model of the rules and hand the computer
// the board the model holds.
game::Grid ToGrid(const model::Game& g)
{
    game::Grid grid{};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            const auto row = static_cast<std::size_t>(r - 1);
            grid.at(row).at(static_cast<std::size_t>(c - 1)) = model::Value(g.at(r, c));
        }
    }
    return grid;
}

Mark Mover(const model::Game& g)
{
    return g.xToMove ? Mark::X : Mark::O;
}

Mark Other(Mark m)
{
    return m == Mark::X ? Mark::O : Mark::X;
}

std::vector<Cell> Candidates(Level level, const model::Game& g)
{
    return game::CandidateMoves(level, ToGrid(g), model::Value(Mover(g)));
}

// "XO.|.X.|..." row by row, the mover given apart.
model::Game FromPicture(std::string_view picture, Mark mover)
{
    model::Game g;
    std::size_t cell = 0;
    for (const char ch : picture) {
        if (ch != '|') {
            g.board.at(cell++) = FromChar(ch);
        }
    }
    g.xToMove = mover == Mark::X;
    return g;
}

std::string Picture(const model::Game& g)
{
    std::string picture;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            picture += ToChar(g.at(r, c));
        }
        if (r < 3) {
            picture += '|';
        } else {
            picture += g.xToMove ? ", X to move" : ", O to move";
        }
    }
    return picture;
}

std::vector<Cell> FreeCells(const model::Game& g)
{
    std::vector<Cell> cells;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            if (g.at(r, c) == Mark::None) {
                cells.push_back({r, c});
            }
        }
    }
    return cells;
}

// The free cells where a mark of who's would make a line of who's.
std::vector<Cell> LineMakers(const model::Game& g, Mark who)
{
    std::vector<Cell> cells = FreeCells(g);
    std::erase_if(cells, [&g, who](Cell cell) {
        model::Game after = g;
        after.board.at(model::Game::Index(cell.row, cell.col)) = who;
        return !after.hasLine(who);
    });
    return cells;
}

bool Over(const model::Game& g)
{
    return g.hasLine(Mark::X) || g.hasLine(Mark::O) || g.full();
}

// Every position reachable in play where someone is to move, each once.
void ForEachPosition(const std::function<void(const model::Game&)>& visit)
{
    std::set<std::array<Mark, 9>> seen;
    std::function<void(const model::Game&)> walk = [&](const model::Game& g) {
        if (Over(g) || !seen.insert(g.board).second || testing::Test::HasFailure()) {
            return;
        }
        visit(g);
        for (const Cell cell : FreeCells(g)) {
            model::Game next = g;
            next.place(cell.row, cell.col);
            walk(next);
        }
    };
    model::Game start;
    start.reset();
    walk(start);
}

TEST(Computer, EasyOffersEveryFreeCellAndNothingElse)
{
    ForEachPosition([](const model::Game& g) {
        EXPECT_EQ(Candidates(Level::Easy, g), FreeCells(g)) << Picture(g);
    });
}

TEST(Computer, NormalCompletesItsLineElseBlocksElseTakesAnyFreeCell)
{
    ForEachPosition([](const model::Game& g) {
        std::vector<Cell> expected = LineMakers(g, Mover(g));
        if (expected.empty()) {
            expected = LineMakers(g, Other(Mover(g)));
        }
        if (expected.empty()) {
            expected = FreeCells(g);
        }
        EXPECT_EQ(Candidates(Level::Normal, g), expected) << Picture(g);
    });
}

// The moves of a game so far, by whom and where.
using Moves = std::vector<std::pair<Mark, Cell>>;

std::string Describe(const Moves& moves)
{
    std::string text;
    for (const auto& [mark, cell] : moves) {
        text += (text.empty() ? "" : ", ") + std::string(mark == Mark::X ? "X " : "O ")
                + testing::PrintToString(cell);
    }
    return text;
}

// Plays on every line the other side can choose, the perfect side trying
// each of its candidates; fails at the first game perfect loses.
void PlayEveryLine(const model::Game& g, Mark perfect, Moves& moves)
{
    if (g.hasLine(Other(perfect))) {
        ADD_FAILURE() << "perfect as " << (perfect == Mark::X ? 'X' : 'O') << " lost: " << Describe(moves);
        return;
    }
    if (Over(g) || testing::Test::HasFailure()) {
        return;
    }
    const Mark mover = Mover(g);
    const std::vector<Cell> choices = mover == perfect ? Candidates(Level::Perfect, g) : FreeCells(g);
    ASSERT_FALSE(choices.empty()) << Picture(g);
    for (const Cell cell : choices) {
        model::Game next = g;
        ASSERT_TRUE(next.place(cell.row, cell.col))
            << "taken: " << testing::PrintToString(cell) << " in " << Picture(g);
        moves.emplace_back(mover, cell);
        PlayEveryLine(next, perfect, moves);
        moves.pop_back();
    }
}

TEST(Computer, PerfectNeverLosesAsXOrO)
{
    for (const Mark perfect : {Mark::X, Mark::O}) {
        model::Game start;
        start.reset();
        Moves moves;
        PlayEveryLine(start, perfect, moves);
    }
}

// The outcome under best play for the player to move, worked out again here
// on the tests' model: a win, draw or loss, and in how many plies.
struct Outcome {
    int result = 0; // 1 a win, 0 a draw, -1 a loss
    int plies = 0;

    // Worse for the player than o: a loss before a draw before a win, a
    // slower win before a quicker one, a quicker loss before a slower one.
    [[nodiscard]] bool operator<(const Outcome& o) const
    {
        if (result != o.result) {
            return result < o.result;
        }
        return result > 0 ? plies > o.plies : result < 0 && plies < o.plies;
    }
    bool operator==(const Outcome&) const = default;
};

class Reference {
public:
    // The outcome of the mover's move to a free cell, for the mover.
    Outcome AfterMove(const model::Game& g, Cell cell)
    {
        model::Game next = g;
        next.place(cell.row, cell.col);
        if (next.hasLine(Mover(g))) {
            return {1, 1};
        }
        const Outcome theirs = Best(next);
        return {-theirs.result, theirs.plies + 1};
    }

private:
    Outcome Best(const model::Game& g)
    {
        if (const auto known = outcomes_.find(g.board); known != outcomes_.end()) {
            return known->second;
        }
        Outcome best{0, 0};
        bool any = false;
        for (const Cell cell : FreeCells(g)) {
            const Outcome o = AfterMove(g, cell);
            if (!any || best < o) {
                best = o;
                any = true;
            }
        }
        outcomes_.emplace(g.board, best);
        return best;
    }

    std::map<std::array<Mark, 9>, Outcome> outcomes_;
};

TEST(Computer, PerfectOffersEveryMoveOfTheBestOutcomeAndNoOther)
{
    Reference reference;
    ForEachPosition([&reference](const model::Game& g) {
        const std::vector<Cell> free = FreeCells(g);
        std::vector<std::pair<Cell, Outcome>> outcomes;
        std::ranges::transform(free, std::back_inserter(outcomes), [&](Cell cell) {
            return std::pair{cell, reference.AfterMove(g, cell)};
        });
        Outcome best{-1, 0}; // below every outcome of a move
        for (const auto& [cell, outcome] : outcomes) {
            best = best < outcome ? outcome : best;
        }
        std::vector<Cell> expected;
        for (const auto& [cell, outcome] : outcomes) {
            if (outcome == best) {
                expected.push_back(cell);
            }
        }
        EXPECT_EQ(Candidates(Level::Perfect, g), expected) << Picture(g);
    });
}

TEST(Computer, CasesWorkedByHand)
{
    struct Case {
        const char* what = nullptr;
        Level level{};
        const char* picture = nullptr;
        Mark mover{};
        std::vector<Cell> expected;
    };
    const std::vector<Case> cases{
        {"every opening draws", Level::Perfect, "...|...|...", Mark::X,
         {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}},
        {"against the centre only a corner draws", Level::Perfect, "...|.X.|...", Mark::O,
         {{1, 1}, {1, 3}, {3, 1}, {3, 3}}},
        {"against a corner only the centre draws", Level::Perfect, "X..|...|...", Mark::O, {{2, 2}}},
        {"against an edge: the centre, the corners beside it, the far edge", Level::Perfect, ".X.|...|...",
         Mark::O, {{1, 1}, {1, 3}, {2, 2}, {3, 2}}},
        {"two wins: both", Level::Perfect, "XX.|XOO|..O", Mark::X, {{1, 3}, {3, 1}}},
        {"two wins: both", Level::Normal, "XX.|XOO|..O", Mark::X, {{1, 3}, {3, 1}}},
        // r2c1 would win too, by a fork, two plies later.
        {"the win now before a slower one", Level::Perfect, "XX.|.O.|..O", Mark::X, {{1, 3}}},
        {"its own win before a block", Level::Perfect, "XX.|OO.|X..", Mark::O, {{2, 3}}},
        {"its own win before a block", Level::Normal, "XX.|OO.|X..", Mark::O, {{2, 3}}},
        // Lost either way: the block only puts the loss off until X's fork.
        {"a lost game: the block, the slower loss", Level::Perfect, "XO.|.X.|...", Mark::O, {{3, 3}}},
        {"a fork: normal blocks either threat", Level::Normal, "XO.|XX.|..O", Mark::O, {{2, 3}, {3, 1}}},
        {"a fork: every move loses as soon", Level::Perfect, "XO.|XX.|..O", Mark::O,
         {{1, 3}, {2, 3}, {3, 1}, {3, 2}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        const model::Game g = FromPicture(tc.picture, tc.mover);
        EXPECT_EQ(Candidates(tc.level, g), tc.expected) << Picture(g);
    }
}

TEST(Computer, SomeLinesOfPlayBeatNormalAndEasy)
{
    // X is the player; each of O's moves must be one the computer may make.
    struct Case {
        Level level{};
        std::vector<Cell> moves;
    };
    const std::vector<Case> cases{
        // O blocks the diagonal, then X's fork leaves it one block of two.
        {Level::Normal, {{1, 1}, {1, 2}, {2, 2}, {3, 3}, {2, 1}, {3, 1}, {2, 3}}},
        {Level::Normal, {{1, 1}, {1, 2}, {2, 2}, {3, 3}, {2, 1}, {2, 3}, {3, 1}}},
        {Level::Easy, {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {3, 3}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::PrintToString(tc.moves));
        model::Game g;
        g.reset();
        for (const Cell cell : tc.moves) {
            if (!g.xToMove) {
                const std::vector<Cell> candidates = Candidates(tc.level, g);
                ASSERT_NE(std::ranges::find(candidates, cell), candidates.end())
                    << testing::PrintToString(cell) << " in " << Picture(g);
            }
            ASSERT_TRUE(g.place(cell.row, cell.col));
        }
        EXPECT_TRUE(g.hasLine(Mark::X)) << Picture(g);
    }
}

TEST(Computer, ComputerMoveDrawsForTheGameInProgress)
{
    std::mt19937 random(20270114);
    // XX.|OO.|X..: O to move, whose own win is r2c3 and X's r1c3.
    game::ResetBoard();
    for (const Cell cell : std::vector<Cell>{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 1}}) {
        ASSERT_EQ(game::PlaceMark(cell.row, cell.col), game::PlaceResult::Placed);
    }
    for (const Level level : {Level::Normal, Level::Perfect}) {
        EXPECT_EQ(game::ComputerMove(level, random), (Cell{2, 3}));
    }
    // From one generator the draws keep changing: every free cell comes up.
    game::ResetBoard();
    std::set<std::pair<int, int>> drawn;
    for (int draw = 0; draw < 300; ++draw) {
        const Cell cell = game::ComputerMove(Level::Easy, random);
        drawn.emplace(cell.row, cell.col);
    }
    EXPECT_EQ(drawn.size(), 9U);
}

} // namespace
