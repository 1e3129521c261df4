/*
 * Checks that copying model records yields independent storage, and what remains in the target
 * when an allocation fails midway. The two copy functions differ there: copy_model_record empties
 * its target, while copy_model_extras keeps the arrays that did copy. Failures are forced with
 * alloc_fail_nth, which is switched off again with 0 before the results are examined.
 */
#include "ert/model/model_record_copy.h"

#include <gtest/gtest.h>

#include "core/alloc.h"

namespace model_record_copy_test {

namespace {

void fill_small_mesh(MeshModel& mesh) {
  ASSERT_TRUE(mesh.allocate_grid(4, 4, 4, 3, 3, 3));
  for (uint64_t n = 0; n < mesh.node_coordinates.count; ++n) mesh.node_coordinates.data[n] = static_cast<double>(n);
  for (uint64_t c = 0; c < mesh.conductivity.count; ++c) {
    // Conductivity differs from cell to cell, so a copy that mixed up positions would show in the
    // comparison.
    mesh.conductivity.data[c] = 0.01 * static_cast<double>(c + 1);
    mesh.chargeability.data[c] = 0.5;
  }
}

}  // namespace

TEST(ModelRecordCopy, CopyIsDeepAndEqual) {
  MeshModel source;
  fill_small_mesh(source);
  MeshModel target;
  ASSERT_TRUE(copy_model_record(target, source));
  EXPECT_EQ(target.node_count_x, 4u);
  EXPECT_EQ(target.cell_count(), source.cell_count());
  ASSERT_EQ(target.conductivity.count, source.conductivity.count);
  EXPECT_NE(target.conductivity.data, source.conductivity.data);
  for (uint64_t c = 0; c < source.conductivity.count; ++c) EXPECT_EQ(target.conductivity.data[c], source.conductivity.data[c]);
  // Changing the source after the copy shows that the target does not share its buffer.
  source.conductivity.data[0] = 99.0;
  EXPECT_NE(target.conductivity.data[0], 99.0);
}

TEST(ModelRecordCopy, FailedCopyLeavesAnEmptyRecordNotAHalfCopy) {
  MeshModel source;
  fill_small_mesh(source);
  MeshModel target;
  // The third allocation fails, so the copy has begun by then; the node counts must be back at 0
  // along with the arrays.
  alloc_fail_nth(3);
  EXPECT_FALSE(copy_model_record(target, source));
  alloc_fail_nth(0);
  EXPECT_EQ(target.node_count_x, 0u);
  EXPECT_EQ(target.conductivity.count, 0u);
  EXPECT_EQ(target.node_coordinates.count, 0u);
}

TEST(ModelRecordCopy, ExtrasCopyEachArrayAndReportAFailedOne) {
  InversionWorkArrays source;
  for (int i = 0; i < 3; ++i) {
    // The lengths are 2, 3 and 4 and the values start at 0, 10 and 20, so exchanged axes would be
    // noticed.
    ASSERT_TRUE(source.axis_weights[i].resize(static_cast<uint64_t>(i + 2)));
    for (uint64_t k = 0; k < source.axis_weights[i].count; ++k)
      source.axis_weights[i].data[k] = i * 10.0 + static_cast<double>(k);
  }
  InversionWorkArrays target;
  ASSERT_TRUE(copy_model_extras(target, source));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(target.axis_weights[i].count, source.axis_weights[i].count);
    EXPECT_EQ(target.axis_weights[i].data[1], source.axis_weights[i].data[1]);
  }

  InversionWorkArrays other;
  alloc_fail_nth(2);
  EXPECT_FALSE(copy_model_extras(other, source));
  alloc_fail_nth(0);
  // The second array fails, yet the third is still copied: the lengths are 2, 0 and 4, and the
  // false result reports the gap.
  EXPECT_EQ(other.axis_weights[0].count, 2u);
  EXPECT_EQ(other.axis_weights[1].count, 0u);
  EXPECT_EQ(other.axis_weights[2].count, 4u);
}

}  // namespace model_record_copy_test
