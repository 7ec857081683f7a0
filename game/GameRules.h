#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The rules of the one game in progress. The state is module-level, as the
// window expects: it lives for the whole run and only ResetBoard and
// PlaceMark change it; everything else reads it.
namespace game {

using Mark = std::int32_t;

inline constexpr Mark MarkEmpty = 0;
inline constexpr Mark MarkX = 4;
inline constexpr Mark MarkO = -3;

// With these values every mix of up to three marks sums differently, so these
// two sums can only come from three equal marks.
inline constexpr Mark XWinSum = 3 * MarkX;
inline constexpr Mark OWinSum = 3 * MarkO;

struct Cell {
    int row; // 1..3, top to bottom
    int col; // 1..3, left to right

    bool operator==(const Cell&) const = default;
};

struct Line {
    std::string_view name; // the name of the window label that shows its sum
    std::array<Cell, 3> cells{};
};

inline constexpr int LineCount = 8;

inline constexpr std::array<Line, LineCount> Lines{{
    {"row1", {{{1, 1}, {1, 2}, {1, 3}}}},
    {"row2", {{{2, 1}, {2, 2}, {2, 3}}}},
    {"row3", {{{3, 1}, {3, 2}, {3, 3}}}},
    {"col1", {{{1, 1}, {2, 1}, {3, 1}}}},
    {"col2", {{{1, 2}, {2, 2}, {3, 2}}}},
    {"col3", {{{1, 3}, {2, 3}, {3, 3}}}},
    {"tlbrd", {{{1, 1}, {2, 2}, {3, 3}}}},
    {"bltrd", {{{3, 1}, {2, 2}, {1, 3}}}},
}};

using Sums = std::array<Mark, LineCount>;

// A board's contents by row and column (index row-1, then col-1).
using Grid = std::array<std::array<Mark, 3>, 3>;

enum class PlaceResult : std::uint8_t { Placed, Occupied };

struct WinAnswers {
    bool xHasLine;
    bool oHasLine;
};

// Read access to the state. Rows and columns are 1..3.
[[nodiscard]] Mark Board(int row, int col);
[[nodiscard]] bool XTurn();
// A copy of the game in progress's board.
[[nodiscard]] Grid CurrentBoard();

// Empties the board and gives X the move, at any moment.
void ResetBoard();

// Refuses a taken cell without changing anything; otherwise stores the
// mover's mark and passes the turn. There is no game-over state here: the
// window locks the board after a win.
[[nodiscard]] PlaceResult PlaceMark(int row, int col);

// The eight sums of any grid, in the order of Lines; LineSums() is this of
// the game's board.
[[nodiscard]] Sums LineSums(const Grid& grid);
[[nodiscard]] Sums LineSums();

// Both answers are always computed over all eight lines; the caller decides
// which to act on first.
[[nodiscard]] WinAnswers WinTest(const Sums& sums);

} // namespace game
