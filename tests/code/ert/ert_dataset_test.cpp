// The dataset record and its part copies.
#include "code/ert/ert_dataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "tests/code/ert/ert_test_survey.h"
#include "tests/code/ert/report_capture.h"
#include "ert/model/column_length.h"
#include "tests/core/container_test_util.h"

namespace ert_dataset_test {

namespace {

// Gives the parts values that differ from a new dataset, so that a part missed by a copy can be
// told from a copied one.
void fill_dataset(ErtDataset& data) {
  data.source_path = wstring_from_utf16(u"/surveys/line.data");
  // Storing a value also raises its set flag, and the copy tests use that flag to see whether the
  // settings came across.
  data.settings.data_ip_scale.store(2.5);
  fill_line_electrodes(data.electrodes, 8);
  fill_dipole_quadrupoles(data.quadrupoles, 8);
  // A layer is one entry in each of the three coordinate columns and in the flag column, so the
  // four grow together.
  data.topography.surface_x.push_back_copy(doubles({0, 1, 2}));
  data.topography.surface_y.push_back_copy(doubles({0, 0, 0}));
  data.topography.surface_z.push_back_copy(doubles({5, 6, 7}));
  data.topography.is_topography.push_back(1);
  // 5 x 4 x 4 nodes give 80 coordinate rows, the number the memory test expects of a complete
  // mesh.
  fill_box_mesh(data.mesh, 5, 4, 4);
  data.sequence.group_count = 3;
  data.sequence.row_group = doubles({0, 1, 2});
  data.extra_columns.axis_weights[1] = doubles({4, 5});
}

TEST(ErtDataset, NewDatasetHoldsDefaultsAndNoData) {
  ErtDataset data;
  RunSettings defaults;
  EXPECT_TRUE(data.source_path.is_empty_text());
  // Compared with a fresh RunSettings, so the test does not need to repeat the default number.
  EXPECT_EQ(data.settings.data_ip_scale.value, defaults.data_ip_scale.value);
  EXPECT_FALSE(data.settings.data_ip_scale.set);
  EXPECT_EQ(data.electrodes.count, 0u);
  EXPECT_EQ(data.quadrupoles.count, 0u);
  EXPECT_EQ(data.topography.surface_count(), 0u);
  EXPECT_EQ(data.mesh.node_count_x, 0u);
  EXPECT_EQ(data.sequence.group_count, 0u);
  EXPECT_FALSE(data.extra_columns.axis_weights[1].has_data());
}

TEST(ErtDataset, CopyIsDeepAndSurvivesTheSource) {
  // Declared outside the block so that it outlives the source; the checks below run after the
  // source has been destroyed.
  ErtDataset copy;
  {
    ErtDataset source;
    fill_dataset(source);
    ASSERT_TRUE(assign_ert_dataset(copy, source));
    // A copy that shared its arrays with the source would show -99 below instead of 2.0 for
    // electrode 1 and 0.0 for the first node.
    source.electrodes.x.data[1] = -99;
    source.mesh.node_coordinates.at(0, 0) = -99;
  }
  EXPECT_EQ(std::u16string(copy.source_path.view()), u"/surveys/line.data");
  EXPECT_EQ(copy.settings.data_ip_scale.value, 2.5);
  EXPECT_TRUE(copy.settings.data_ip_scale.set);
  EXPECT_EQ(copy.electrodes.count, 8u);
  EXPECT_EQ(copy.electrodes.x.data[1], 2.0);
  EXPECT_EQ(copy.quadrupoles.count, 5u);
  ASSERT_EQ(copy.topography.surface_count(), 1u);
  EXPECT_EQ(values_of(copy.topography.surface_z.data[0]), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(copy.mesh.node_count_x, 5u);
  EXPECT_EQ(copy.mesh.node_coordinates.at(0, 0), 0.0);
  EXPECT_EQ(copy.sequence.group_count, 3u);
  EXPECT_EQ(values_of(copy.extra_columns.axis_weights[1]), (std::vector<double>{4, 5}));
}

TEST(ErtDataset, CopyFromAnEmptySourceEmptiesEveryPart) {
  ErtDataset target;
  // The target starts full, so the assignment has to remove old contents and cannot pass by doing
  // nothing.
  fill_dataset(target);
  ErtDataset empty;
  ASSERT_TRUE(assign_ert_dataset(target, empty));
  EXPECT_TRUE(target.source_path.is_empty_text());
  EXPECT_FALSE(target.settings.data_ip_scale.set);
  EXPECT_EQ(target.electrodes.count, 0u);
  // A count of 0 is not enough: the columns themselves must be gone too, or old values would
  // linger behind an empty table.
  EXPECT_FALSE(target.electrodes.x.has_data());
  EXPECT_EQ(target.quadrupoles.count, 0u);
  EXPECT_FALSE(target.quadrupoles.voltage.has_data());
  EXPECT_EQ(target.topography.surface_count(), 0u);
  EXPECT_EQ(target.mesh.node_count_x, 0u);
  EXPECT_TRUE(target.mesh.node_coordinates.is_empty());
  EXPECT_FALSE(target.sequence.row_group.has_data());
  EXPECT_FALSE(target.extra_columns.axis_weights[1].has_data());
}

// Each part in turn runs out of memory half way: it is left empty (never
// with columns of different lengths), "Error: Memory" is reported once per
// failing part, and the parts after it are still copied.
TEST(ErtDataset, PartThatRunsOutOfMemoryIsLeftEmptyAndReported) {
  NoInjectedFailures guard;
  ErtDataset source;
  fill_dataset(source);
  int failures = 0;
  for (int nth = 1; nth <= 40; ++nth) {
    ReportCapture capture;
    // A new target for each pass, so that a part with contents can only have got them from this
    // copy.
    ErtDataset target;
    // Armed after the capture and the target exist, so that the count covers the allocations of
    // the copy alone.
    alloc_fail_nth(nth);
    const bool ok = assign_ert_dataset(target, source);
    alloc_fail_nth(0);
    if (ok) {
      EXPECT_TRUE(capture.errors().empty()) << nth;
      continue;
    }
    ++failures;
    EXPECT_EQ(capture.errors(), (std::vector<std::u16string>{u"Error: Memory"})) << nth;
    const ElectrodeTable& e = target.electrodes;
    // A part is either empty or complete. Here the columns must match the count exactly.
    EXPECT_TRUE(e.count == 0 || (length_of(e.x) == e.count && length_of(e.cable_index) == e.count)) << nth;
    const QuadrupoleTable& q = target.quadrupoles;
    // Quadrupole columns may be longer than the count, so the test asks for at least that many
    // entries; a shorter column would let a loop over count run past its end.
    EXPECT_TRUE(q.count == 0 || (length_of(q.voltage) >= q.count && q.electrodes.rows >= q.count && length_of(q.skip) >= q.count)) << nth;
    const uint64_t layers = target.topography.surface_count();
    EXPECT_TRUE(layers == 0 || (target.topography.surface_z.count == layers &&
                                length_of(target.topography.surface_z.data[0]) == 3))
        << nth;
    EXPECT_TRUE(target.mesh.node_count_x == 0 || target.mesh.node_coordinates.rows == 5 * 4 * 4) << nth;
    // One allocation failed: one part is empty, every other part copied.
    const bool empty[] = {target.source_path.is_empty_text(),
                          !target.settings.data_ip_scale.set,
                          e.count == 0,
                          q.count == 0,
                          layers == 0,
                          target.mesh.node_count_x == 0,
                          !target.sequence.row_group.has_data(),
                          !target.extra_columns.axis_weights[1].has_data()};
    // Two or more empty parts would mean that the copy gave up at the failure; none would mean
    // that the failing part kept something.
    EXPECT_EQ(std::count(std::begin(empty), std::end(empty), true), 1) << nth;
  }
  EXPECT_GT(failures, 20);  // every part's copy was made to fail somewhere
}

}  // namespace

}  // namespace ert_dataset_test
