/*
 * Keeps one board and one turn flag at file scope and reaches every cell through At, which turns
 * 1..3 coordinates into array indices. ResetBoard has to run before the first move for X to start.
 * LineSums reads the board, while WinTest judges only the sums it is given.
 */
#include "GameRules.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace game {
namespace {

// Zero-initialised before main: every cell MarkEmpty and XTurn false.
std::array<std::array<Mark, 3>, 3> board{};
bool xTurn = false;

Mark& At(int row, int col)
{
    // With NDEBUG this check is gone; row 0 then wraps to a huge index and at() throws.
    assert(row >= 1 && row <= 3 && col >= 1 && col <= 3);
    return board.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(col - 1));
}

} // namespace

Mark Board(int row, int col)
{
    return At(row, col);
}

bool XTurn()
{
    return xTurn;
}

void ResetBoard()
{
    board = {};
    xTurn = true;
}

PlaceResult PlaceMark(int row, int col)
{
    Mark& cell = At(row, col);
    if (cell != MarkEmpty) {
        return PlaceResult::Occupied;
    }
    cell = xTurn ? MarkX : MarkO;
    xTurn = !xTurn;
    return PlaceResult::Placed;
}

Sums LineSums()
{
    Sums sums{};
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        for (const Cell& c : Lines.at(i).cells) {
            sums.at(i) += At(c.row, c.col);
        }
    }
    return sums;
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
