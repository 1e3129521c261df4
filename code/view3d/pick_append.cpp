/*
 * Decides whether a pick becomes a new point, by its age and by its distance from repeating the
 * last one.
 */
#include "code/view3d/pick_append.h"

#include <limits>

#include "core/change_stamp.h"

AppendTracker::AppendTracker() noexcept {
  // NaN compares unequal to everything, so the first pick cannot match it.
  const double none = std::numeric_limits<double>::quiet_NaN();
  last[0] = last[1] = last[2] = none;
  take_change_stamp(stamp);
}

bool take_new_pick(AppendTracker& tracker, const double p[3], uint32_t pick_stamp) noexcept {
  // The signed difference keeps the order right across a 32-bit wrap.
  if (static_cast<int32_t>(pick_stamp - tracker.stamp) < 0) return false;
  take_change_stamp(tracker.stamp);
  if (tracker.last[0] == p[0] && tracker.last[1] == p[1] && tracker.last[2] == p[2]) return false;
  for (int k = 0; k < 3; ++k) tracker.last[k] = p[k];
  return true;
}
