// The mine-clearing board: layouts built directly and from the seeded
// generator, flood fill, flags, the flag-count rule, endings and the
// status line.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "code/extras/mine_board.h"
#include "core/random_normal.h"

namespace mine_board_test {

namespace {

struct Layout {
  bool bombs[kMineCellCount] = {};
  Layout(std::initializer_list<std::pair<int, int>> cells) {
    for (auto [c, r] : cells) bombs[c * kMineRows + r] = true;
  }
};

MineBoard board_of(std::initializer_list<std::pair<int, int>> bombs) {
  Layout layout(bombs);
  MineBoard b;
  mine_board_from_layout(b, layout.bombs);
  return b;
}

void expect_invariant(const MineBoard& b) {
  EXPECT_EQ(b.bomb_count + b.cells_remaining + mine_uncovered_empty_cells(b), kMineCellCount);
}

TEST(MineBoard, WithoutBombsTheFirstRevealFloodsAndWins) {
  MineBoard b = board_of({});
  EXPECT_EQ(b.cells_remaining, 625);
  mine_reveal_cell(b, 12, 12);
  EXPECT_EQ(b.outcome, MineOutcome::kWon);
  EXPECT_EQ(b.cells_remaining, 0);
  EXPECT_EQ(mine_uncovered_empty_cells(b), 625);
  EXPECT_EQ(mine_status_text(b).view(), u"0/0 bombs, 0 cells remaining");
}

TEST(MineBoard, CountsAndFloodStopAtNumberedCells) {
  MineBoard b = board_of({{0, 0}, {24, 24}});
  EXPECT_EQ(b.at(1, 1) & kMineCountMask, 1);
  EXPECT_EQ(b.at(23, 24) & kMineCountMask, 1);
  EXPECT_EQ(b.at(5, 5) & kMineCountMask, 0);
  EXPECT_EQ(mine_status_text(b).view(), u"0/2 bombs, 623 cells remaining");
  mine_reveal_cell(b, 1, 1);  // numbered: only itself
  EXPECT_EQ(b.cells_remaining, 622);
  mine_reveal_cell(b, 10, 10);  // flood: everything but the bombs
  EXPECT_EQ(b.outcome, MineOutcome::kWon);
  EXPECT_TRUE(b.at(0, 0) & kMineBomb);
  EXPECT_FALSE(b.at(0, 0) & kMineCovered);  // the win uncovers all
  expect_invariant(b);
}

TEST(MineBoard, FlagsToggleOnCoveredCellsOnlyAndBlockTheLeftClick) {
  MineBoard b = board_of({{3, 3}});
  EXPECT_TRUE(mine_toggle_flag(b, 3, 3));
  EXPECT_EQ(b.flags_placed, 1);
  mine_reveal_cell(b, 3, 3);  // flagged: nothing
  EXPECT_EQ(b.outcome, MineOutcome::kPlaying);
  EXPECT_TRUE(mine_toggle_flag(b, 3, 3));
  EXPECT_EQ(b.flags_placed, 0);
  mine_reveal_cell(b, 2, 2);
  EXPECT_FALSE(mine_toggle_flag(b, 2, 2));  // uncovered
  EXPECT_FALSE(mine_toggle_flag(b, -1, 2));
  EXPECT_FALSE(mine_toggle_flag(b, 2, 25));
  EXPECT_EQ(b.flags_placed, 0);
  mine_reveal_cell(b, 25, 0);  // outside: nothing
  mine_reveal_cell(b, 0, -1);
  expect_invariant(b);
}

TEST(MineBoard, NumberedCellWithItsFlagsRevealsTheRestAndAWrongFlagLoses) {
  // Cell (5, 5) has the bombs (4, 4) and (6, 6) around it.
  MineBoard b = board_of({{4, 4}, {6, 6}});
  mine_reveal_cell(b, 5, 5);
  ASSERT_EQ(b.at(5, 5) & kMineCountMask, 2);
  mine_toggle_flag(b, 4, 4);
  mine_toggle_flag(b, 6, 6);
  const int before = b.cells_remaining;
  mine_reveal_cell(b, 5, 5);
  EXPECT_LT(b.cells_remaining, before);
  EXPECT_FALSE(b.at(5, 4) & kMineCovered);
  // Its empty neighbours flood the rest of the board: a win, no explosion.
  EXPECT_EQ(b.outcome, MineOutcome::kWon);
  EXPECT_FALSE(b.at(4, 4) & kMineExploded);
  EXPECT_FALSE(b.at(6, 6) & kMineExploded);
  expect_invariant(b);

  MineBoard wrong = board_of({{4, 4}, {6, 6}});
  mine_reveal_cell(wrong, 5, 5);
  mine_toggle_flag(wrong, 4, 4);
  mine_toggle_flag(wrong, 4, 5);  // not a bomb
  mine_reveal_cell(wrong, 5, 5);
  EXPECT_EQ(wrong.outcome, MineOutcome::kLost);
  EXPECT_EQ(wrong.cells_remaining, 0);
  EXPECT_TRUE(wrong.at(6, 6) & kMineExploded);
  EXPECT_FALSE(wrong.at(4, 4) & kMineExploded);
  EXPECT_EQ(mine_uncovered_empty_cells(wrong) + wrong.bomb_count, 625);
  // Over: flags and clicks change nothing.
  EXPECT_FALSE(mine_toggle_flag(wrong, 10, 10));
}

TEST(MineBoard, AFloodThatLosesOnAWronglyFlaggedNumberKeepsTheGameOver) {
  // (2, 0) is a "1" next to the bomb (1, 1)... flagged wrongly at (3, 1):
  // a flood from the right reaches (2, 0)'s flag rule and loses; the cells
  // of the flood still being uncovered must not count below zero.
  MineBoard b = board_of({{1, 1}});
  mine_reveal_cell(b, 2, 0);
  ASSERT_EQ(b.at(2, 0) & kMineCountMask, 1);
  mine_toggle_flag(b, 3, 1);  // wrong flag: (3, 1) is empty
  mine_reveal_cell(b, 10, 10);
  EXPECT_EQ(b.outcome, MineOutcome::kLost);
  EXPECT_EQ(b.cells_remaining, 0);
  expect_invariant(b);
  EXPECT_EQ(mine_status_text(b).view(), u"1/1 bombs, 0 cells remaining");
}

TEST(MineBoard, SeededGamesRepeatAndKeepTheCountsInStep) {
  seed_random_integer(1234);
  MineBoard a;
  mine_new_game(a);
  seed_random_integer(1234);
  MineBoard b;
  mine_new_game(b);
  EXPECT_EQ(std::equal(std::begin(a.cells), std::end(a.cells), std::begin(b.cells)), true);
  EXPECT_GT(a.bomb_count, 60);  // about 3/16 of 625
  EXPECT_LT(a.bomb_count, 180);
  expect_invariant(a);
  EXPECT_EQ(mine_status_text(a).view().substr(0, 2), u"0/");
  for (int c = 0; c < kMineColumns && a.cells_remaining > 0; c += 3) {
    for (int r = 0; r < kMineRows && a.cells_remaining > 0; r += 4) {
      if (!(a.at(c, r) & kMineBomb)) mine_reveal_cell(a, c, r);
      expect_invariant(a);
    }
  }
}

}  // namespace

}  // namespace mine_board_test
