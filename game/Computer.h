#pragma once

#include "GameRules.h"

#include <cstdint>
#include <random>
#include <vector>

// The computer as the other player, at three strengths. It keeps no state of
// its own: it reads a board, and the randomness is the caller's.
namespace game {

enum class Level : std::uint8_t { Easy, Normal, Perfect };

// Every move the level may make for the mover (MarkX or MarkO) on the grid,
// each equally likely to be chosen, row by row. Expects a free cell and no
// complete line.
// - Easy: every free cell.
// - Normal: the cells that complete a line of its own; failing those, the
//   cells that block the other's two in a line; failing those, every free cell.
// - Perfect: every move of the best outcome under best play by both: a win
//   before a draw before a loss, a quicker win before a slower one and a
//   slower loss before a quicker one.
[[nodiscard]] std::vector<Cell> CandidateMoves(Level level, const Grid& grid, Mark mover);

// One of those moves for the game in progress (CurrentBoard(), XTurn()),
// drawn with random.
[[nodiscard]] Cell ComputerMove(Level level, std::mt19937& random);

} // namespace game
