/*
 * Checks that a MatrixGrid2x2 owns four empty matrices after init and that release or a failed
 * init leaves its counts at zero.
 */
#include "core/matrix_grid.h"

#include <gtest/gtest.h>

#include "tests/core/container_test_util.h"

namespace matrix_grid_test {

namespace {

TEST(MatrixGrid2x2, InitGivesFourEmptyMatricesAndReleaseEmpties) {
  MatrixGrid2x2 g;
  ASSERT_TRUE(g.init());
  EXPECT_EQ(g.matrices.count, 4u);
  EXPECT_EQ(g.rows, 2u);
  EXPECT_TRUE(g.matrices.data[3].is_empty());
  g.release();
  EXPECT_EQ(g.matrices.count, 0u);
  EXPECT_EQ(g.cols, 0u);

  NoInjectedFailures guard;
  // g was released above, so leftovers of a half-done init would show.
  alloc_fail_next(1);
  EXPECT_FALSE(g.init());
  EXPECT_EQ(g.matrices.count, 0u);
  EXPECT_EQ(g.rows, 0u);
}

}  // namespace

}  // namespace matrix_grid_test
