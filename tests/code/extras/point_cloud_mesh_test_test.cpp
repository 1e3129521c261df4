// The developer's grid-fitting test: the start from a point file, steps that
// repeat bit for bit, the stall rule, splits, the keyboard edits and the
// guarded cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "code/extras/point_cloud_mesh_test.h"
#include "core/text_table.h"
#include "support/test_support.h"

namespace point_cloud_mesh_test_test {

namespace {

// A failed read is recorded but does not stop the caller, which goes on with whatever the table
// then holds.
Matrix read_table(const char* name) {
  Matrix table;
  EXPECT_TRUE(read_number_matrix_file(table, wstring_from_narrow(testsupport::data_path(std::string("extras/") + name).c_str())));
  return table;
}

// Columns run along x and rows along y. With 3 rows, 4 columns and a step of 3, the x matrix holds
// 0, 3, 6, 9 in each row, and the y matrix holds 0, 3, 6 down each column.
Matrix grid_of(uint64_t rows, uint64_t cols, double dx, double dy, bool x_values) {
  Matrix m;
  m.resize(rows, cols);
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t c = 0; c < cols; ++c) m.at(r, c) = x_values ? c * dx : r * dy;
  }
  return m;
}

// Compares the bytes of the doubles, so 0.0 and -0.0 differ and a NaN equals itself. The shapes
// are compared first because the loop uses the count of a to index b.
bool same_bits(const Matrix& a, const Matrix& b) {
  if (a.rows != b.rows || a.cols != b.cols) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (std::memcmp(&a.data[i], &b.data[i], sizeof(double)) != 0) return false;
  }
  return true;
}

// Forty motions with the newest much larger than the oldest: the next
// step finds the grid stalled.
void prime_stall(MeshTestValues& values) {
  // Emptied first, so that exactly forty values remain whatever earlier steps recorded.
  values.motion_history.release();
  for (int i = 0; i < 40; ++i) values.motion_history.push_back(i < 20 ? 1000.0 : 0.001);
}

TEST(MeshTest, StartsFromAThreeColumnFileOnly) {
  MeshTestGrid grid;
  MeshTestValues values;
  EXPECT_FALSE(mesh_test_start(grid, values, read_table("two_columns.txt")));
  EXPECT_TRUE(grid.grid_x.is_empty());
  EXPECT_EQ(values.node_spacing, 0);
  // The refused start left an empty grid and a zero spacing, so there is nothing to step.
  EXPECT_EQ(run_point_cloud_mesh_test(grid, values), MeshStep::kSkipped);

  ASSERT_TRUE(mesh_test_start(grid, values, read_table("electrodes.txt")));
  EXPECT_EQ(grid.points.rows, 12u);
  EXPECT_EQ(grid.points.cols, 2u);
  EXPECT_EQ(values.node_spacing, 2);  // half of the closest pair (4 apart)
  ASSERT_EQ(grid.grid_x.rows, 20u);
  ASSERT_EQ(grid.grid_x.cols, 20u);
  EXPECT_EQ(grid.grid_x.at(0, 0), 0);
  // The last of the 20 columns lies at x 14 and the last row at y 12, counted from a corner at 0.
  EXPECT_EQ(grid.grid_x.at(5, 19), 14);
  EXPECT_EQ(grid.grid_y.at(19, 3), 12);
  EXPECT_TRUE(same_bits(grid.grid_x, grid.prev_x));
  EXPECT_EQ(grid.selected_row, 2);
}

TEST(MeshTest, StepsRepeatBitForBitAndKeepTheShapeForThirtyNineSteps) {
  const Matrix table = read_table("electrodes.txt");
  MeshTestGrid a, b;
  MeshTestValues va, vb;
  ASSERT_TRUE(mesh_test_start(a, va, table));
  ASSERT_TRUE(mesh_test_start(b, vb, table));
  // The stall rule looks at forty motions, so 39 steps are the longest run in which the shape
  // cannot change yet.
  for (int i = 0; i < 39; ++i) {
    EXPECT_EQ(run_point_cloud_mesh_test(a, va), MeshStep::kMoved) << i;
    run_point_cloud_mesh_test(b, vb);
  }
  EXPECT_EQ(a.grid_x.rows, 20u);
  EXPECT_EQ(a.grid_x.cols, 20u);
  EXPECT_EQ(va.step_count, 39u);
  EXPECT_EQ(va.motion_history.count, 39u);
  EXPECT_TRUE(same_bits(a.grid_x, b.grid_x));
  EXPECT_TRUE(same_bits(a.grid_y, b.grid_y));
  EXPECT_TRUE(same_bits(a.prev_y, b.prev_y));
  // The grid moved and stays finite.
  EXPECT_NE(a.grid_x.at(0, 0), 0);
  for (uint64_t i = 0; i < a.grid_x.count; ++i) ASSERT_TRUE(std::isfinite(a.grid_x.data[i]) && std::isfinite(a.grid_y.data[i]));
  // Runs on: the history keeps forty values; shape changes reset it.
  bool changed = false;
  // Stops at the first shape change, because the checks below describe the state right after it.
  // If none comes within 400 steps, just the length of the history is checked.
  for (int i = 0; i < 400 && !changed; ++i) changed = run_point_cloud_mesh_test(a, va) == MeshStep::kShapeChanged;
  EXPECT_LE(va.motion_history.count, 40u);
  if (changed) {
    EXPECT_EQ(va.step_count, 0u);
    EXPECT_EQ(va.motion_history.count, 0u);
    EXPECT_TRUE(same_bits(a.grid_x, a.prev_x));
  }
}

TEST(MeshTest, SplitsPlaceTheNewLineAtTwoThirdsAndMoveTheOldOne) {
  // The columns start at x 0, 3, 6, 9. Splitting column 1 moves it to 2.01 and puts the new one at
  // 3.99, while the old column 2 becomes column 3 and keeps its 6.
  Matrix gx = grid_of(3, 4, 3, 3, true), gy = grid_of(3, 4, 3, 3, false);
  ASSERT_TRUE(split_grid_column(gx, gy, 1));
  ASSERT_EQ(gx.cols, 5u);
  EXPECT_DOUBLE_EQ(gx.at(0, 1), 0.67 * 3 + 0.33 * 0);  // old column 1 towards column 0
  EXPECT_DOUBLE_EQ(gx.at(2, 2), 0.67 * 3 + 0.33 * 6);  // new column towards column 2
  EXPECT_EQ(gx.at(1, 3), 6);
  EXPECT_EQ(gy.at(2, 2), 6);
  // A split needs a neighbour on both sides, so the first column and the last, now index 4, are
  // refused.
  EXPECT_FALSE(split_grid_column(gx, gy, 0));
  EXPECT_FALSE(split_grid_column(gx, gy, 4));
  Matrix rx = grid_of(4, 3, 3, 3, true), ry = grid_of(4, 3, 3, 3, false);
  ASSERT_TRUE(split_grid_row(rx, ry, 2));
  ASSERT_EQ(ry.rows, 5u);
  // Rows at y 0, 3, 6, 9 split at row 2 give 5.01 for the old row and 6.99 for the new one.
  EXPECT_DOUBLE_EQ(ry.at(2, 0), 0.67 * 6 + 0.33 * 3);
  EXPECT_DOUBLE_EQ(ry.at(3, 1), 0.67 * 6 + 0.33 * 9);
  EXPECT_EQ(ry.at(4, 2), 9);
  EXPECT_FALSE(split_grid_row(rx, ry, 4));
}

TEST(MeshTest, AutomaticRemovalNeverGoesBelowThreeRowsOrColumns) {
  MeshTestValues values;
  // Set by hand because mesh_test_start is bypassed. It equals half the distance between the two
  // points below, 8 apart, and is twenty times the grid step of 0.2.
  values.node_spacing = 4;
  MeshTestGrid grid;
  for (int i = 0; i < 2; ++i) {
    DoubleArray row;
    row.push_back(i * 8.0);
    row.push_back(0);
    grid.points.append_row(row);
  }
  // A tight 5 x 5 grid: every spring compressed.
  grid.grid_x = grid_of(5, 5, 0.2, 0.2, true);
  grid.grid_y = grid_of(5, 5, 0.2, 0.2, false);
  grid.prev_x.assign(grid.grid_x);
  grid.prev_y.assign(grid.grid_y);
  bool removed = false;
  // Priming the history in every round gives each step a reason to change the shape, so forty
  // rounds would take a 5 x 5 grid well below three lines if no limit held.
  for (int i = 0; i < 40; ++i) {
    const uint64_t before = grid.grid_x.rows * grid.grid_x.cols;
    prime_stall(values);
    run_point_cloud_mesh_test(grid, values);
    ASSERT_GE(grid.grid_x.rows, 3u);
    ASSERT_GE(grid.grid_x.cols, 3u);
    removed = removed || grid.grid_x.rows * grid.grid_x.cols < before;
  }
  // Without this check a grid that never shrank would pass the lower bounds as well.
  EXPECT_TRUE(removed);
}

TEST(MeshTest, GuardedCasesRunNoStep) {
  MeshTestValues values;
  MeshTestGrid grid;
  // Every electrode at one point: no spacing.
  Matrix same;
  same.resize(3, 3);
  same.fill(1.5);
  // The start succeeds even though the closest distance is 0; the spacing of 0 is what makes the
  // step skip.
  ASSERT_TRUE(mesh_test_start(grid, values, same));
  EXPECT_EQ(values.node_spacing, 0);
  EXPECT_EQ(run_point_cloud_mesh_test(grid, values), MeshStep::kSkipped);
  EXPECT_EQ(values.step_count, 0u);
  // Points without any extent offer nothing to scale by, yet the view must still give a definite
  // pixel: x 0, y 499.
  const MeshTestView view = mesh_test_view(grid.points);
  int px = -1, py = -1;
  mesh_test_pixel(view, 1.5, 1.5, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 499);

  // A 2 x 2 grid has no interior node.
  ASSERT_TRUE(mesh_test_start(grid, values, read_table("electrodes.txt")));
  // Replaced after a valid start, so the spacing is good and the grid's shape alone causes the
  // skip.
  grid.grid_x = grid_of(2, 2, 1, 1, true);
  grid.grid_y = grid_of(2, 2, 1, 1, false);
  EXPECT_EQ(run_point_cloud_mesh_test(grid, values), MeshStep::kSkipped);
}

TEST(MeshTest, KeysEditInsideTheGridOnly) {
  MeshTestGrid grid;
  MeshTestValues values;
  ASSERT_TRUE(mesh_test_start(grid, values, read_table("electrodes.txt")));
  // More presses than columns: the selection has to stop at the last index, 19.
  for (int i = 0; i < 30; ++i) mesh_test_key(grid, MeshTestKey::kRight);
  EXPECT_EQ(grid.selected_col, 19);
  mesh_test_key(grid, MeshTestKey::kInsertColumn);  // the last column: nothing
  EXPECT_EQ(grid.grid_x.cols, 20u);
  for (int i = 0; i < 30; ++i) mesh_test_key(grid, MeshTestKey::kUp);
  EXPECT_EQ(grid.selected_row, 19);
  mesh_test_key(grid, MeshTestKey::kInsertRow);
  EXPECT_EQ(grid.grid_x.rows, 20u);
  // C at the last column: the selection follows the shrinking grid.
  for (int i = 0; i < 18; ++i) mesh_test_key(grid, MeshTestKey::kRemoveColumn);
  EXPECT_EQ(grid.grid_x.cols, 2u);
  EXPECT_EQ(grid.selected_col, 1);
  EXPECT_EQ(run_point_cloud_mesh_test(grid, values), MeshStep::kSkipped);
  // The new column goes between the selected one and the next, so the selection must leave the
  // last column first.
  mesh_test_key(grid, MeshTestKey::kLeft);
  mesh_test_key(grid, MeshTestKey::kInsertColumn);
  ASSERT_EQ(grid.grid_x.cols, 3u);
  EXPECT_DOUBLE_EQ(grid.grid_x.at(0, 1), (grid.grid_x.at(0, 0) + grid.grid_x.at(0, 2)) / 2);
  EXPECT_TRUE(same_bits(grid.grid_x, grid.prev_x));
  // Five removals on three columns: the surplus presses meet an empty grid and must do nothing, as
  // must the row keys below.
  for (int i = 0; i < 5; ++i) mesh_test_key(grid, MeshTestKey::kRemoveColumn);
  EXPECT_TRUE(grid.grid_x.is_empty());
  EXPECT_EQ(grid.selected_col, 0);
  mesh_test_key(grid, MeshTestKey::kInsertRow);
  mesh_test_key(grid, MeshTestKey::kRemoveRow);
  EXPECT_EQ(run_point_cloud_mesh_test(grid, values), MeshStep::kSkipped);
  EXPECT_EQ(values.step_count, 0u);
}

}  // namespace

}  // namespace point_cloud_mesh_test_test
