// A pick joins the picked points once.
#include <gtest/gtest.h>

#include "code/view3d/pick_append.h"
#include "core/change_stamp.h"

namespace pick_append_test {

namespace {

TEST(PickAppend, APickIsAppendedOnceAndTheSamePointNeverTwice) {
  AppendTracker tracker;
  const uint32_t before = tracker.stamp - 1;  // a pick made before append started
  const double p[3] = {1, 2, 3};
  const double q[3] = {4, 5, 6};
  EXPECT_FALSE(take_new_pick(tracker, p, before));
  uint32_t now = 0;
  take_change_stamp(now);
  EXPECT_TRUE(take_new_pick(tracker, p, now));
  EXPECT_FALSE(take_new_pick(tracker, p, now));  // the same pick again
  take_change_stamp(now);
  EXPECT_FALSE(take_new_pick(tracker, p, now));  // a new pick on the same point
  take_change_stamp(now);
  EXPECT_TRUE(take_new_pick(tracker, q, now));
}

}  // namespace

}  // namespace pick_append_test
