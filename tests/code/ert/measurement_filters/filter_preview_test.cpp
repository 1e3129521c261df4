// The preview worker: one worker at a time, superseded previews cancelled
// and joined, only the newest result recognised.
#include "code/ert/measurement_filters/filter_preview.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "code/ert/data_checks/quad_filters.h"
#include "tests/code/ert/data_checks/data_check_fixture.h"
#include "tests/core/container_test_util.h"

namespace filter_preview_test {

namespace {

// n rows, ids 1..n/2 each on two rows; values 0..n-1.
void table_of_pairs(QuadrupoleTable& q, DoubleArray& values, uint64_t n) {
  init_quadrupole_ids(q, n);
  for (uint64_t i = 0; i < n; ++i) {
    QuadrupoleRow r;
    r.id = static_cast<int64_t>(i / 2 + 1);
    r.a = 0, r.b = 1, r.m = 2, r.n = 3;
    r.current = 100;
    r.voltage = 0.01;
    set_quadrupole(q, i, r);
    values.push_back(static_cast<double>(i));
  }
  truncate_quadrupoles(q, n);
}

FilterPreviewRequest request_of(const DoubleArray& values, int mode, double min, double max) {
  FilterPreviewRequest r;
  r.values.assign(values);
  r.mode = mode;
  r.min = min;
  r.max = max;
  return r;
}

TEST(FilterPreview, CountsOnACopyAndLeavesTheProjectAlone) {
  QuadrupoleTable q;
  DoubleArray values;
  table_of_pairs(q, values, 10);
  q.skip.data[9] = 1;
  std::mutex m;
  std::vector<FilterPreviewResult> got;
  FilterPreview preview([&](const FilterPreviewResult& r) {
    std::lock_guard<std::mutex> lock(m);
    got.push_back(r);
  });
  // Values 0..9, keep 2..5: rows 0, 1 (id 1) and 6..9 (ids 4, 5) removed;
  // id 5 has a skipped row but its row 8 was not skipped: counted.
  const uint64_t serial = preview.start(request_of(values, kFilterOutside, 2, 5), q);
  preview.finish();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].serial, serial);
  EXPECT_TRUE(preview.is_current(got[0]));
  EXPECT_EQ(got[0].removed, 3);
  EXPECT_EQ(got[0].ids_total, 5);
  EXPECT_EQ(got[0].ids_skipped, 3);
  EXPECT_EQ(std::vector<uint8_t>(q.skip.data, q.skip.data + 10),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(FilterPreview, SupersededPreviewsAreCancelledJoinedAndOnlyTheNewestIsCurrent) {
  QuadrupoleTable q;
  DoubleArray values;
  table_of_pairs(q, values, 200000);
  std::mutex m;
  std::vector<FilterPreviewResult> got;
  uint64_t last = 0;
  {
    FilterPreview preview([&](const FilterPreviewResult& r) {
      std::lock_guard<std::mutex> lock(m);
      got.push_back(r);
    });
    for (int k = 0; k < 40; ++k) {
      last = preview.start(request_of(values, kFilterMax, 0, static_cast<double>(k * 1000)), q);
      EXPECT_TRUE(preview.running());
    }
    preview.finish();
    EXPECT_FALSE(preview.running());
    // A stopped preview delivers nothing, and the destructor joins nothing more.
    preview.start(request_of(values, kFilterMax, 0, 0), q);
    preview.stop();
  }
  ASSERT_FALSE(got.empty());
  // Results arrive in start order (each worker is joined before the next)
  // and only the last one is the newest preview.
  for (size_t i = 1; i < got.size(); ++i) EXPECT_LT(got[i - 1].serial, got[i].serial);
  const FilterPreviewResult& newest = got.back();
  EXPECT_EQ(newest.serial, last);
  // Max 39000: rows 39001.. removed, ids from row 39001 / 2 + 1 on.
  EXPECT_EQ(newest.removed, 100000 - 19500);
  EXPECT_EQ(newest.ids_total, 100000);
}

TEST(FilterPreview, ACancelledRunDeliversNothing) {
  QuadrupoleTable q;
  DoubleArray values;
  table_of_pairs(q, values, 4);
  std::atomic<bool> cancel{true};
  FilterPreviewResult r;
  EXPECT_FALSE(FilterPreview::run(request_of(values, kFilterMax, 0, 1), q, cancel, r));
  EXPECT_EQ(r.removed, 0);
  cancel = false;
  EXPECT_TRUE(FilterPreview::run(request_of(values, kFilterMax, 0, 1), q, cancel, r));
  EXPECT_EQ(r.removed, 1);
  EXPECT_EQ(r.ids_skipped, 1);
}

}  // namespace

}  // namespace filter_preview_test
