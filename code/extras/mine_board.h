#pragma once
// The mine-clearing game without the toolkit: a 25 x 25 board of cell words
// stored column by column, its reveal (with flood fill and the flag-count
// rule on numbered cells), flags and the status line. One board plays one
// game; after a win or a loss cells_remaining stays 0 and nothing changes
// the board any more.
#include <cstdint>

#include "core/wstring.h"

inline constexpr int kMineColumns = 25;
inline constexpr int kMineRows = 25;
inline constexpr int kMineCellCount = kMineColumns * kMineRows;
inline constexpr int kMineCellPixels = 21;  // a 20-pixel face and a 1-pixel line

// Cell word bits.
inline constexpr uint16_t kMineCountMask = 0x000F;  // bombs among the neighbours
inline constexpr uint16_t kMineCovered = 0x0010;
inline constexpr uint16_t kMineBomb = 0x0020;
inline constexpr uint16_t kMineFlagged = 0x0040;
inline constexpr uint16_t kMineExploded = 0x0080;

// A draw whose low 4 bits are below this is a bomb (probability 3/16).
inline constexpr int kMineBombDrawLimit = 3;

enum class MineOutcome { kPlaying, kWon, kLost };

struct MineBoard {
  uint16_t cells[kMineCellCount] = {};
  int cells_remaining = 0;  // covered cells without a bomb; 0 = game over
  int flags_placed = 0;
  int bomb_count = 0;
  MineOutcome outcome = MineOutcome::kPlaying;

  uint16_t& at(int column, int row) { return cells[column * kMineRows + row]; }
  uint16_t at(int column, int row) const { return cells[column * kMineRows + row]; }
};

// A new game from the process-wide generator: one draw per cell.
void mine_new_game(MineBoard& board) noexcept;
// A new game with bombs where bombs[column * 25 + row] is true.
void mine_board_from_layout(MineBoard& board, const bool bombs[kMineCellCount]) noexcept;

// Reveals the cell (outside the board: nothing). A revealed bomb loses the
// game and uncovers everything; the last empty cell uncovered wins it and
// uncovers everything.
void mine_reveal_cell(MineBoard& board, int column, int row) noexcept;
// Toggles the flag of a covered cell; false (nothing) for an uncovered cell,
// a cell outside the board or a finished game.
bool mine_toggle_flag(MineBoard& board, int column, int row) noexcept;
void mine_uncover_all(MineBoard& board) noexcept;

// "%d/%d bombs, %d cells remaining": flags, bombs, cells remaining.
WString mine_status_text(const MineBoard& board) noexcept;
// Uncovered cells without a bomb.
int mine_uncovered_empty_cells(const MineBoard& board) noexcept;
