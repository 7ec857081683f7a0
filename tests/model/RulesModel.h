#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The rules again, written from the design alone for the tests to check the
// game against. Nothing here comes from game/: which cells a line runs
// through follows from where they lie, and a line's sum from counting the
// marks on it.
namespace model {

enum class Mark : std::uint8_t { None, X, O };

// What a mark counts in the sums of its lines.
constexpr int Value(Mark m)
{
    switch (m) {
    case Mark::X: return 4;
    case Mark::O: return -3;
    case Mark::None: return 0;
    }
    return 0;
}

enum class Run : std::uint8_t { Row, Column, Falling, Rising };

struct Line {
    std::string_view name; // of the window label that shows its sum
    Run run{};
    int index = 0; // the row or column, 1..3; 0 for the diagonals
};

inline constexpr int LineCount = 8;

// In the order the game reports its sums in.
inline constexpr std::array<Line, LineCount> Lines{{
    {"row1", Run::Row, 1},
    {"row2", Run::Row, 2},
    {"row3", Run::Row, 3},
    {"col1", Run::Column, 1},
    {"col2", Run::Column, 2},
    {"col3", Run::Column, 3},
    {"tlbrd", Run::Falling, 0},
    {"bltrd", Run::Rising, 0},
}};

constexpr bool OnLine(const Line& line, int row, int col)
{
    switch (line.run) {
    case Run::Row: return row == line.index;
    case Run::Column: return col == line.index;
    case Run::Falling: return row == col;
    case Run::Rising: return row + col == 4;
    }
    return false;
}

// One game. Rows and columns are 1..3; the board is kept row by row.
struct Game {
    std::array<Mark, 9> board{};
    bool xToMove = false; // as the program starts, before any new game

    [[nodiscard]] static std::size_t Index(int row, int col)
    {
        return static_cast<std::size_t>(((row - 1) * 3) + col - 1);
    }

    [[nodiscard]] Mark at(int row, int col) const { return board.at(Index(row, col)); }

    void reset()
    {
        board = {};
        xToMove = true;
    }

    // The mover's mark on a free cell, and the turn passes; a taken cell is
    // refused (false) and nothing changes.
    bool place(int row, int col)
    {
        Mark& cell = board.at(Index(row, col));
        if (cell != Mark::None) {
            return false;
        }
        cell = xToMove ? Mark::X : Mark::O;
        xToMove = !xToMove;
        return true;
    }

    [[nodiscard]] int count(const Line& line, Mark m) const
    {
        int n = 0;
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 3; ++col) {
                n += OnLine(line, row, col) && at(row, col) == m ? 1 : 0;
            }
        }
        return n;
    }

    [[nodiscard]] int sum(const Line& line) const
    {
        return (Value(Mark::X) * count(line, Mark::X)) + (Value(Mark::O) * count(line, Mark::O));
    }

    [[nodiscard]] std::array<int, LineCount> sums() const
    {
        std::array<int, LineCount> s{};
        std::ranges::transform(Lines, s.begin(), [this](const Line& line) { return sum(line); });
        return s;
    }

    [[nodiscard]] bool hasLine(Mark m) const
    {
        return std::ranges::any_of(Lines, [this, m](const Line& line) { return count(line, m) == 3; });
    }

    [[nodiscard]] bool full() const
    {
        return std::ranges::none_of(board, [](Mark m) { return m == Mark::None; });
    }
};

// What the side to move gets from here with best play by both sides: 1 a
// win, 0 a draw, -1 a loss; by trying every line of play to its end.
[[nodiscard]] inline int Outcome(const Game& game)
{
    if (game.hasLine(Mark::X) || game.hasLine(Mark::O)) {
        return -1; // the line is the last mover's
    }
    int best = game.full() ? 0 : -1;
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            Game next = game;
            if (next.place(row, col)) {
                best = std::max(best, -Outcome(next));
            }
        }
    }
    return best;
}

} // namespace model
