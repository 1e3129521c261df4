// The falling-blocks game on scripted boards: full rows, the score and its
// status line, the top row after a removal, turns, drops, pause and the end.
#include <gtest/gtest.h>

#include "code/extras/falling_blocks_game.h"
#include "core/random_normal.h"

namespace falling_blocks_game_test {

namespace {

// Rows 0.. from the bottom filled except the listed column.
void fill_rows_but(FallingBlocksGame& g, int rows, int gap_column) {
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kBlocksColumns; ++x) g.at(x, y) = x == gap_column ? 0 : 1;
  }
}

FallingBlocksGame running_game() {
  FallingBlocksGame g;
  g.is_started = true;
  g.timer_running = true;
  return g;
}

TEST(FallingBlocks, TwoRowsClearedAddTwoAndTheNextPieceWaitsForATick) {
  FallingBlocksGame g = running_game();
  g.lines_removed = 1;
  fill_rows_but(g, 2, 9);
  g.at(3, 2) = 4;  // something above the full rows
  g.at(0, 21) = 2;  // and on the top row
  // An upright bar (shape 3) above the gap, dropped with space.
  blocks_place_piece(g, 3);
  ASSERT_TRUE(blocks_try_move(g, g.piece, 9, 10));
  ASSERT_TRUE(blocks_key(g, BlocksKey::kDrop));
  EXPECT_EQ(g.lines_removed, 3u);
  EXPECT_EQ(g.status.view(), u"Score: 3");
  EXPECT_TRUE(g.is_falling_finished);
  EXPECT_EQ(g.piece.code, 0);
  // Rows above moved down by two; the top rows are empty now.
  EXPECT_EQ(g.at(3, 0), 4);
  EXPECT_EQ(g.at(0, 19), 2);
  for (int y : {20, 21}) {
    for (int x = 0; x < kBlocksColumns; ++x) EXPECT_EQ(g.at(x, y), 0) << x << "," << y;
  }
  // The rest of the bar stays in the gap.
  EXPECT_EQ(g.at(9, 0), 3);
  EXPECT_EQ(g.at(9, 1), 3);
  seed_random_integer(7);
  blocks_timer_tick(g);
  EXPECT_FALSE(g.is_falling_finished);
  EXPECT_NE(g.piece.code, 0);
  EXPECT_EQ(g.cur_x, kBlocksStartColumn);
}

TEST(FallingBlocks, TheSquareNeverTurnsAndOthersTurnBothWays) {
  const FallingPiece square = falling_shape(kBlocksSquareShape);
  for (const FallingPiece& p : {falling_turn_left(square), falling_turn_right(square)}) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.x[i], square.x[i]);
      EXPECT_EQ(p.y[i], square.y[i]);
    }
  }
  const FallingPiece t = falling_shape(4);
  const FallingPiece l = falling_turn_left(t);
  EXPECT_EQ(l.x[0], 0);  // (-1, 0) -> (0, -1)
  EXPECT_EQ(l.y[0], -1);
  const FallingPiece back = falling_turn_right(l);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.x[i], t.x[i]);
    EXPECT_EQ(back.y[i], t.y[i]);
  }
}

TEST(FallingBlocks, KeysMoveWithinTheBoardAndDropStopsOnTheFirstBlockedRow) {
  FallingBlocksGame g = running_game();
  blocks_place_piece(g, kBlocksSquareShape);
  EXPECT_EQ(g.cur_x, 6);
  EXPECT_EQ(g.cur_y, 21);
  for (int i = 0; i < 5; ++i) blocks_key(g, BlocksKey::kRight);
  EXPECT_EQ(g.cur_x, 8);  // squares at x 8 and 9
  blocks_key(g, BlocksKey::kOneDown);
  EXPECT_EQ(g.cur_y, 20);
  g.at(8, 5) = 1;
  seed_random_integer(3);
  blocks_key(g, BlocksKey::kDrop);
  EXPECT_EQ(g.at(8, 6), kBlocksSquareShape);
  EXPECT_EQ(g.at(9, 7), kBlocksSquareShape);
  EXPECT_EQ(g.at(8, 5), 1);
  EXPECT_FALSE(g.is_falling_finished);  // no row was full: the next piece at once
  EXPECT_EQ(g.cur_x, kBlocksStartColumn);
  EXPECT_FALSE(blocks_key(g, BlocksKey::kOther));
}

TEST(FallingBlocks, PauseShowsPausedAndResumeShowsTheBareScore) {
  FallingBlocksGame g = running_game();
  g.lines_removed = 3;
  blocks_place_piece(g, 1);
  ASSERT_TRUE(blocks_key(g, BlocksKey::kPause));
  EXPECT_TRUE(g.is_paused);
  EXPECT_FALSE(g.timer_running);
  EXPECT_EQ(g.status.view(), u"paused");
  const int x = g.cur_x;
  EXPECT_TRUE(blocks_key(g, BlocksKey::kLeft));  // consumed, ignored
  EXPECT_EQ(g.cur_x, x);
  EXPECT_TRUE(blocks_key(g, BlocksKey::kOther));
  blocks_key(g, BlocksKey::kPause);
  EXPECT_FALSE(g.is_paused);
  EXPECT_TRUE(g.timer_running);
  EXPECT_EQ(g.status.view(), u"3");
}

TEST(FallingBlocks, APieceThatDoesNotFitEndsTheGameAndKeysPassOn) {
  FallingBlocksGame g = running_game();
  g.lines_removed = 4;
  g.at(6, 21) = 1;
  blocks_place_piece(g, 5);
  EXPECT_FALSE(g.is_started);
  EXPECT_FALSE(g.timer_running);
  EXPECT_EQ(g.piece.code, 0);
  EXPECT_EQ(g.status.view(), u"Score: 4 - Game Over");
  EXPECT_FALSE(blocks_key(g, BlocksKey::kLeft));
  EXPECT_FALSE(blocks_key(g, BlocksKey::kPause));
}

TEST(FallingBlocks, SeededStartsRepeatAndTheTimerRuns) {
  FallingBlocksGame a, b;
  seed_random_integer(99);
  blocks_start(a);
  seed_random_integer(99);
  blocks_start(b);
  EXPECT_TRUE(a.is_started);
  EXPECT_TRUE(a.timer_running);
  EXPECT_EQ(a.piece.code, b.piece.code);
  EXPECT_GE(a.piece.code, 1);
  EXPECT_LE(a.piece.code, 7);
  // Ticks bring the piece down to the floor and then a new one.
  for (int i = 0; i < 30; ++i) blocks_timer_tick(a);
  int filled = 0;
  for (int cell : a.cells) filled += cell != 0;
  EXPECT_EQ(filled, 4);
}

TEST(FallingBlocks, GeometryPutsTheBoardAtTheBottom) {
  const BlocksGeometry g = blocks_geometry(180, 355);
  EXPECT_EQ(g.square_width, 18);
  EXPECT_EQ(g.square_height, 16);
  EXPECT_EQ(g.board_top, 355 - 22 * 16);
  int px, py;
  blocks_cell_pixel(g, 2, 21, px, py);
  EXPECT_EQ(px, 36);
  EXPECT_EQ(py, g.board_top);
  blocks_cell_pixel(g, 0, 0, px, py);
  EXPECT_EQ(py, g.board_top + 21 * 16);
}

}  // namespace

}  // namespace falling_blocks_game_test
