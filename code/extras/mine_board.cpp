/*
 * Plays a mine-clearing game in which each cell is one word of flag bits plus a neighbour count. A
 * new board, drawn or given as a layout, goes through count_neighbours, which fills the counts and
 * resets the totals. Reveals then recurse through mine_reveal_cell, and cells_remaining, shared by
 * all its frames, tells when the game is over.
 */
#include "code/extras/mine_board.h"

#include <cstdio>

#include "core/random_normal.h"

namespace {

bool inside(int c, int r) { return c >= 0 && c < kMineColumns && r >= 0 && r < kMineRows; }

template <class Visit>
void for_each_neighbour(int c, int r, Visit visit) {
  for (int dc = -1; dc <= 1; ++dc) {
    for (int dr = -1; dr <= 1; ++dr) {
      if ((dc != 0 || dr != 0) && inside(c + dc, r + dr)) visit(c + dc, r + dr);
    }
  }
}

void count_neighbours(MineBoard& board) {
  board.cells_remaining = 0;
  for (int c = 0; c < kMineColumns; ++c) {
    for (int r = 0; r < kMineRows; ++r) {
      if (board.at(c, r) & kMineBomb) continue;
      ++board.cells_remaining;
      int n = 0;
      for_each_neighbour(c, r, [&](int nc, int nr) { n += (board.at(nc, nr) & kMineBomb) ? 1 : 0; });
      // The count is or-ed in, so the low four bits must still be 0 here; the largest count, 8,
      // fits in them.
      board.at(c, r) |= static_cast<uint16_t>(n);
    }
  }
  board.flags_placed = 0;
  board.bomb_count = kMineCellCount - board.cells_remaining;
  board.outcome = MineOutcome::kPlaying;
}

}  // namespace

void mine_new_game(MineBoard& board) noexcept {
  for (uint16_t& cell : board.cells) {
    const bool bomb = (random_integer() & 0xF) < kMineBombDrawLimit;
    // Assigning the whole word also drops the counts and flags of an earlier game.
    cell = bomb ? (kMineCovered | kMineBomb) : kMineCovered;
  }
  count_neighbours(board);
}

void mine_board_from_layout(MineBoard& board, const bool bombs[kMineCellCount]) noexcept {
  for (int i = 0; i < kMineCellCount; ++i) board.cells[i] = bombs[i] ? (kMineCovered | kMineBomb) : kMineCovered;
  count_neighbours(board);
}

void mine_reveal_cell(MineBoard& board, int column, int row) noexcept {
  if (!inside(column, row)) return;
  uint16_t& cell = board.at(column, row);
  const int n = cell & kMineCountMask;
  if (!(cell & kMineCovered) && n > 0) {
    int flags = 0;
    for_each_neighbour(column, row, [&](int c, int r) { flags += (board.at(c, r) & kMineFlagged) ? 1 : 0; });
    // Only as many flags as the number says open the other neighbours. Wrong flags can reveal a
    // bomb here.
    if (flags == n) {
      for_each_neighbour(column, row, [&](int c, int r) {
        const uint16_t w = board.at(c, r);
        if ((w & kMineCovered) && !(w & kMineFlagged)) mine_reveal_cell(board, c, r);
      });
    }
  }
  if (!(cell & kMineCovered) || (cell & kMineFlagged)) return;
  if (cell & kMineBomb) {
    cell |= kMineExploded;
    board.cells_remaining = 0;
    board.outcome = MineOutcome::kLost;
    mine_uncover_all(board);
    return;
  }
  // Uncovering before the recursion is what ends it: a neighbour that comes back finds this cell
  // uncovered.
  cell &= static_cast<uint16_t>(~kMineCovered);
  if ((cell & kMineCountMask) == 0) for_each_neighbour(column, row, [&](int c, int r) { mine_reveal_cell(board, c, r); });
  // A flood can reach a numbered cell whose flags are wrong and lose the
  // game under this frame: a finished game keeps 0 cells remaining.
  if (board.cells_remaining == 0) return;
  // Each uncovered cell is subtracted once, after its neighbours, so a flood reaches 0 only when
  // its last open frame returns.
  if (--board.cells_remaining == 0) {
    board.outcome = MineOutcome::kWon;
    mine_uncover_all(board);
  }
}

bool mine_toggle_flag(MineBoard& board, int column, int row) noexcept {
  if (board.cells_remaining == 0 || !inside(column, row)) return false;
  uint16_t& cell = board.at(column, row);
  if (!(cell & kMineCovered)) return false;
  // The flag bit has to flip first, because the total follows its new state.
  cell ^= kMineFlagged;
  board.flags_placed += (cell & kMineFlagged) ? 1 : -1;
  return true;
}

void mine_uncover_all(MineBoard& board) noexcept {
  // Bomb, flag and explosion bits stay, so they can still be read after the game.
  for (uint16_t& cell : board.cells) cell &= static_cast<uint16_t>(~kMineCovered);
}

WString mine_status_text(const MineBoard& board) noexcept {
  char text[96];
  std::snprintf(text, sizeof text, "%d/%d bombs, %d cells remaining", board.flags_placed, board.bomb_count,
                board.cells_remaining);
  return wstring_from_narrow(text);
}

int mine_uncovered_empty_cells(const MineBoard& board) noexcept {
  int n = 0;
  for (uint16_t cell : board.cells) n += (!(cell & kMineCovered) && !(cell & kMineBomb)) ? 1 : 0;
  return n;
}
