#pragma once
// The falling-blocks game without the toolkit: a 10 x 22 board stored row
// by row from the bottom, the seven shapes, moves, turns, drops, full rows,
// pause and the status line. The window class paints the state and keeps
// its 300 ms timer running exactly while timer_running is set.
#include <cstdint>

#include "core/wstring.h"

inline constexpr int kBlocksColumns = 10;
inline constexpr int kBlocksRows = 22;
inline constexpr int kBlocksCellCount = kBlocksColumns * kBlocksRows;
inline constexpr int kBlocksTimerMs = 300;
inline constexpr int kBlocksStartColumn = 6;
inline constexpr int kBlocksSquareShape = 5;  // never turns

struct FallingPiece {
  int code = 0;  // 0 no shape, 1..7
  int x[4] = {0, 0, 0, 0};
  int y[4] = {0, 0, 0, 0};  // y points up
};

// The shape code with its starting offsets.
FallingPiece falling_shape(int code) noexcept;
// Turned left ((x, y) -> (-y, x)) or right ((x, y) -> (y, -x)); the square
// stays as it is.
FallingPiece falling_turn_left(const FallingPiece& piece) noexcept;
FallingPiece falling_turn_right(const FallingPiece& piece) noexcept;

// The game's actions, as the keys name them.
enum class BlocksKey { kPause, kLeft, kRight, kTurnLeft, kTurnRight, kDrop, kOneDown, kOther };

struct FallingBlocksGame {
  int cells[kBlocksCellCount] = {};  // shape codes, (x, y) at y * 10 + x, y = 0 at the bottom
  bool is_started = false;
  bool is_paused = false;
  bool is_falling_finished = false;
  bool timer_running = false;
  FallingPiece piece;
  int cur_x = 0;
  int cur_y = 0;
  unsigned lines_removed = 0;
  WString status;

  int& at(int x, int y) { return cells[y * kBlocksColumns + x]; }
  int at(int x, int y) const { return cells[y * kBlocksColumns + x]; }
};

// Start (not while paused): empty board, score 0, a new piece, timer on.
void blocks_start(FallingBlocksGame& game) noexcept;
// A new piece from the process-wide generator at column 6 with its top on
// the top row; game over when it does not fit.
void blocks_new_piece(FallingBlocksGame& game) noexcept;
// The same with a chosen shape (tests).
void blocks_place_piece(FallingBlocksGame& game, int code) noexcept;
// The piece at (x, y) when all four squares lie on the board on empty
// cells; false and nothing changed otherwise.
bool blocks_try_move(FallingBlocksGame& game, const FallingPiece& piece, int x, int y) noexcept;
void blocks_timer_tick(FallingBlocksGame& game) noexcept;
void blocks_one_line_down(FallingBlocksGame& game) noexcept;
void blocks_piece_dropped(FallingBlocksGame& game) noexcept;
void blocks_remove_full_lines(FallingBlocksGame& game) noexcept;
void blocks_pause(FallingBlocksGame& game) noexcept;
// A key while the game runs with a piece; false when the key is passed on.
bool blocks_key(FallingBlocksGame& game, BlocksKey key) noexcept;

// Painting geometry of a client area w x h: square size and the top of the
// board (the board sits at the bottom).
struct BlocksGeometry {
  int square_width;
  int square_height;
  int board_top;
};
BlocksGeometry blocks_geometry(int client_width, int client_height) noexcept;
// Top-left pixel of board cell (x, y).
void blocks_cell_pixel(const BlocksGeometry& g, int x, int y, int& px, int& py) noexcept;
