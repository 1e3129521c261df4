/*
 * Plays a falling-blocks game on a small grid, with the whole state in one FallingBlocksGame that
 * the game functions read and change. Timer ticks and the moving keys go through blocks_try_move,
 * the one test of whether a piece fits. A piece that cannot sink goes to blocks_piece_dropped,
 * which writes it into the cells, clears full rows and asks for the next piece. If rows were
 * cleared, is_falling_finished puts that piece off to the next tick. blocks_start must come first,
 * since keys are passed on before it. The last two functions only turn a client area into square
 * sizes and pixels.
 */
#include "code/extras/falling_blocks_game.h"

#include <algorithm>
#include <cstdio>

#include "core/random_normal.h"

namespace {

// Four (x, y) offsets from the piece position for each shape code. blocks_try_move subtracts y, so
// a larger y lies lower on the board.
constexpr int kShapeOffsets[8][4][2] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}},     {{0, -1}, {0, 0}, {-1, 0}, {-1, 1}}, {{0, -1}, {0, 0}, {1, 0}, {1, 1}},
    {{0, -1}, {0, 0}, {0, 1}, {0, 2}},    {{-1, 0}, {0, 0}, {1, 0}, {0, 1}},   {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
    {{-1, -1}, {0, -1}, {0, 0}, {0, 1}},  {{1, -1}, {0, -1}, {0, 0}, {0, 1}},
};

void set_status(FallingBlocksGame& game, const char* format, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  game.status = wstring_from_narrow(text);
}

int min_y(const FallingPiece& p) { return std::min({p.y[0], p.y[1], p.y[2], p.y[3]}); }

}  // namespace

FallingPiece falling_shape(int code) noexcept {
  FallingPiece p;
  // An unknown code becomes 0, which keeps the table index below in range.
  if (code < 0 || code > 7) code = 0;
  p.code = code;
  for (int i = 0; i < 4; ++i) {
    p.x[i] = kShapeOffsets[code][i][0];
    p.y[i] = kShapeOffsets[code][i][1];
  }
  return p;
}

FallingPiece falling_turn_left(const FallingPiece& piece) noexcept {
  // A quarter turn about (0, 0) would shift the 2 x 2 square by one cell, because it is not
  // centred on that point.
  if (piece.code == kBlocksSquareShape) return piece;
  FallingPiece p = piece;
  for (int i = 0; i < 4; ++i) {
    p.x[i] = -piece.y[i];
    p.y[i] = piece.x[i];
  }
  return p;
}

FallingPiece falling_turn_right(const FallingPiece& piece) noexcept {
  if (piece.code == kBlocksSquareShape) return piece;
  FallingPiece p = piece;
  for (int i = 0; i < 4; ++i) {
    p.x[i] = piece.y[i];
    p.y[i] = -piece.x[i];
  }
  return p;
}

void blocks_start(FallingBlocksGame& game) noexcept {
  if (game.is_paused) return;
  game.is_started = true;
  game.is_falling_finished = false;
  game.lines_removed = 0;
  std::fill(std::begin(game.cells), std::end(game.cells), 0);
  blocks_new_piece(game);
  // blocks_place_piece clears is_started when the piece does not fit, and then the timer must stay
  // off.
  if (game.is_started) game.timer_running = true;
}

void blocks_new_piece(FallingBlocksGame& game) noexcept { blocks_place_piece(game, random_integer() % 7 + 1); }

void blocks_place_piece(FallingBlocksGame& game, int code) noexcept {
  game.piece = falling_shape(code);
  game.cur_x = kBlocksStartColumn;
  // The square with the smallest y offset lands on the top row. Shape 3 has offsets -1 to 2, so
  // cur_y is 21 - 1 = 20 and its squares fill rows 21 down to 18.
  game.cur_y = kBlocksRows - 1 + min_y(game.piece);
  if (!blocks_try_move(game, game.piece, game.cur_x, game.cur_y)) {
    game.piece = falling_shape(0);
    game.timer_running = false;
    game.is_started = false;
    set_status(game, "Score: %u - Game Over", game.lines_removed);
  }
}

bool blocks_try_move(FallingBlocksGame& game, const FallingPiece& piece, int x, int y) noexcept {
  for (int i = 0; i < 4; ++i) {
    const int cx = x + piece.x[i];
    const int cy = y - piece.y[i];
    if (cx < 0 || cx >= kBlocksColumns || cy < 0 || cy >= kBlocksRows) return false;
    // The falling piece is not stored in cells, so it cannot collide with its own old position.
    if (game.at(cx, cy) != 0) return false;
  }
  // Reached only after all four squares passed, so a refused move leaves the state untouched.
  game.piece = piece;
  game.cur_x = x;
  game.cur_y = y;
  return true;
}

void blocks_timer_tick(FallingBlocksGame& game) noexcept {
  if (game.is_falling_finished) {
    game.is_falling_finished = false;
    blocks_new_piece(game);
  } else {
    blocks_one_line_down(game);
  }
}

void blocks_one_line_down(FallingBlocksGame& game) noexcept {
  if (!blocks_try_move(game, game.piece, game.cur_x, game.cur_y - 1)) blocks_piece_dropped(game);
}

void blocks_piece_dropped(FallingBlocksGame& game) noexcept {
  for (int i = 0; i < 4; ++i) {
    const int x = game.cur_x + game.piece.x[i];
    const int y = game.cur_y - game.piece.y[i];
    if (x >= 0 && x < kBlocksColumns && y >= 0 && y < kBlocksRows) game.at(x, y) = game.piece.code;
  }
  blocks_remove_full_lines(game);
  // With rows cleared, the next timer tick brings the new piece instead.
  if (!game.is_falling_finished) blocks_new_piece(game);
}

void blocks_remove_full_lines(FallingBlocksGame& game) noexcept {
  unsigned full = 0;
  // Going from the top down, the rows that slide into a cleared row have been checked already, so
  // no row needs a second look.
  for (int row = kBlocksRows - 1; row >= 0; --row) {
    bool is_full = true;
    for (int x = 0; x < kBlocksColumns && is_full; ++x) is_full = game.at(x, row) != 0;
    if (!is_full) continue;
    ++full;
    for (int k = row; k < kBlocksRows - 1; ++k) {
      for (int x = 0; x < kBlocksColumns; ++x) game.at(x, k) = game.at(x, k + 1);
    }
    // Everything moved down one row: the top row is empty now.
    for (int x = 0; x < kBlocksColumns; ++x) game.at(x, kBlocksRows - 1) = 0;
  }
  if (full == 0) return;
  game.lines_removed += full;
  set_status(game, "Score: %u", game.lines_removed);
  game.is_falling_finished = true;
  // Shape 0 makes blocks_key pass on every key until the next piece appears.
  game.piece = falling_shape(0);
}

void blocks_pause(FallingBlocksGame& game) noexcept {
  if (!game.is_started) return;
  game.is_paused = !game.is_paused;
  if (game.is_paused) {
    game.timer_running = false;
    game.status = wstring_from_narrow("paused");
  } else {
    game.timer_running = true;
    set_status(game, "%u", game.lines_removed);
  }
}

bool blocks_key(FallingBlocksGame& game, BlocksKey key) noexcept {
  if (!game.is_started || game.piece.code == 0) return false;
  if (key == BlocksKey::kPause) {
    blocks_pause(game);
    return true;
  }
  // While paused, keys are swallowed without effect.
  if (game.is_paused) return true;
  switch (key) {
    case BlocksKey::kLeft:
      blocks_try_move(game, game.piece, game.cur_x - 1, game.cur_y);
      return true;
    case BlocksKey::kRight:
      blocks_try_move(game, game.piece, game.cur_x + 1, game.cur_y);
      return true;
    case BlocksKey::kTurnLeft:
      blocks_try_move(game, falling_turn_left(game.piece), game.cur_x, game.cur_y);
      return true;
    case BlocksKey::kTurnRight:
      blocks_try_move(game, falling_turn_right(game.piece), game.cur_x, game.cur_y);
      return true;
    case BlocksKey::kDrop: {
      int y = game.cur_y;
      while (y > 0 && blocks_try_move(game, game.piece, game.cur_x, y - 1)) --y;
      // The failed or skipped step left cur_y at the lowest free position, where the piece is now
      // fixed without waiting for a tick.
      blocks_piece_dropped(game);
      return true;
    }
    case BlocksKey::kOneDown:
      blocks_one_line_down(game);
      return true;
    default:
      return false;
  }
}

BlocksGeometry blocks_geometry(int client_width, int client_height) noexcept {
  BlocksGeometry g;
  g.square_width = client_width / kBlocksColumns;
  g.square_height = client_height / kBlocksRows;
  // Pixels lost to the integer division go above the board: a height of 450 gives squares of 20
  // and a top of 10.
  g.board_top = client_height - kBlocksRows * g.square_height;
  return g;
}

void blocks_cell_pixel(const BlocksGeometry& g, int x, int y, int& px, int& py) noexcept {
  px = x * g.square_width;
  py = g.board_top + (kBlocksRows - 1 - y) * g.square_height;
}
