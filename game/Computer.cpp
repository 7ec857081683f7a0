#include "Computer.h"

#include "GameRules.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace game {
namespace {

// A grid's cell, to read or, in a grid that is not const, to write.
template <typename G>
auto& At(G& grid, Cell cell)
{
    return grid.at(static_cast<std::size_t>(cell.row - 1)).at(static_cast<std::size_t>(cell.col - 1));
}

Mark Opponent(Mark mover)
{
    return mover == MarkX ? MarkO : MarkX;
}

bool HasLine(const Grid& grid, Mark player)
{
    const WinAnswers wins = WinTest(LineSums(grid));
    return player == MarkX ? wins.xHasLine : wins.oHasLine;
}

std::vector<Cell> FreeCells(const Grid& grid)
{
    std::vector<Cell> cells;
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            if (At(grid, {row, col}) == MarkEmpty) {
                cells.push_back({row, col});
            }
        }
    }
    return cells;
}

// The free cells that would give owner a line. Two of its marks and an empty
// cell are the only contents of a line that sum to twice its mark.
std::vector<Cell> LineCompletions(const Grid& grid, Mark owner)
{
    const Sums sums = LineSums(grid);
    std::vector<Cell> cells = FreeCells(grid);
    std::erase_if(cells, [&sums, owner](Cell cell) {
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            const auto& lineCells = Lines.at(i).cells;
            if (sums.at(i) == 2 * owner && std::ranges::find(lineCells, cell) != lineCells.end()) {
                return false;
            }
        }
        return true;
    });
    return cells;
}

// Best play by both sides, scored for the player to move: the move that
// makes a line with n cells free before it scores n for its maker and -n for
// the other, a draw 0; so a quicker win scores higher and a slower loss less
// low. Each search starts afresh and remembers the score of every grid it
// meets; within one search a grid's marks tell who is to move.
class Search {
public:
    Search() { scores_.fill(Unknown); }

    // The score of the mover's move to the free cell, for the mover.
    int MoveScore(Grid& grid, Cell cell, Mark mover)
    {
        const int freeBefore = FreeCount(grid);
        At(grid, cell) = mover;
        const int score = HasLine(grid, mover) ? freeBefore : -Score(grid, Opponent(mover));
        At(grid, cell) = MarkEmpty;
        return score;
    }

private:
    // A grid's cells as the digits of a number in base 3.
    static constexpr std::size_t Grids = 19683;
    static constexpr std::int8_t Unknown = std::numeric_limits<std::int8_t>::min();

    static std::size_t Digit(Mark mark)
    {
        if (mark == MarkX) {
            return 1;
        }
        return mark == MarkO ? 2 : 0;
    }

    static std::size_t Code(const Grid& grid)
    {
        std::size_t code = 0;
        for (const auto& row : grid) {
            code = std::accumulate(row.begin(), row.end(), code, [](std::size_t digits, Mark mark) {
                return (digits * 3) + Digit(mark);
            });
        }
        return code;
    }

    static int FreeCount(const Grid& grid)
    {
        return std::accumulate(grid.begin(), grid.end(), 0, [](int free, const auto& row) {
            return free + static_cast<int>(std::ranges::count(row, MarkEmpty));
        });
    }

    // The mover is to move on a grid without a line.
    int Score(Grid& grid, Mark mover)
    {
        std::int8_t& known = scores_.at(Code(grid));
        if (known == Unknown) {
            int best = FreeCount(grid) == 0 ? 0 : std::numeric_limits<int>::min();
            for (int row = 1; row <= 3; ++row) {
                for (int col = 1; col <= 3; ++col) {
                    if (At(grid, {row, col}) == MarkEmpty) {
                        best = std::max(best, MoveScore(grid, {row, col}, mover));
                    }
                }
            }
            known = static_cast<std::int8_t>(best);
        }
        return known;
    }

    std::array<std::int8_t, Grids> scores_{};
};

std::vector<Cell> BestMoves(const Grid& grid, Mark mover)
{
    Search search;
    Grid work = grid;
    std::vector<Cell> best;
    int bestScore = std::numeric_limits<int>::min();
    for (const Cell cell : FreeCells(grid)) {
        const int score = search.MoveScore(work, cell, mover);
        if (score > bestScore) {
            bestScore = score;
            best.clear();
        }
        if (score == bestScore) {
            best.push_back(cell);
        }
    }
    return best;
}

} // namespace

std::vector<Cell> CandidateMoves(Level level, const Grid& grid, Mark mover)
{
    switch (level) {
    case Level::Easy: break;
    case Level::Normal:
        for (const Mark owner : {mover, Opponent(mover)}) {
            std::vector<Cell> cells = LineCompletions(grid, owner);
            if (!cells.empty()) {
                return cells;
            }
        }
        break;
    case Level::Perfect: return BestMoves(grid, mover);
    }
    return FreeCells(grid);
}

Cell ComputerMove(Level level, std::mt19937& random)
{
    const std::vector<Cell> moves = CandidateMoves(level, CurrentBoard(), XTurn() ? MarkX : MarkO);
    assert(!moves.empty());
    std::uniform_int_distribution<std::size_t> pick(0, moves.size() - 1);
    return moves.at(pick(random));
}

} // namespace game
