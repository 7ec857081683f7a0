#include "GameRules.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace game {
namespace {

// Zero-initialised before main: every cell MarkEmpty and XTurn false.
Grid board{};
bool xTurn = false;

// A row or column, 1..3, as an index of Grid.
std::size_t Index(int n)
{
    assert(n >= 1 && n <= 3);
    return static_cast<std::size_t>(n - 1);
}

} // namespace

Mark Board(int row, int col)
{
    return board.at(Index(row)).at(Index(col));
}

bool XTurn()
{
    return xTurn;
}

Grid CurrentBoard()
{
    return board;
}

void ResetBoard()
{
    board = {};
    xTurn = true;
}

PlaceResult PlaceMark(int row, int col)
{
    Mark& cell = board.at(Index(row)).at(Index(col));
    if (cell != MarkEmpty) {
        return PlaceResult::Occupied;
    }
    cell = xTurn ? MarkX : MarkO;
    xTurn = !xTurn;
    return PlaceResult::Placed;
}

Sums LineSums(const Grid& grid)
{
    Sums sums{};
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        for (const Cell& c : Lines.at(i).cells) {
            sums.at(i) += grid.at(Index(c.row)).at(Index(c.col));
        }
    }
    return sums;
}

Sums LineSums()
{
    return LineSums(board);
}

WinAnswers WinTest(const Sums& sums)
{
    WinAnswers answers{false, false};
    for (const Mark sum : sums) {
        answers.xHasLine = answers.xHasLine || sum == XWinSum;
        answers.oHasLine = answers.oHasLine || sum == OWinSum;
    }
    return answers;
}

} // namespace game
