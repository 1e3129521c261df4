#pragma once
// The continuous mouse append of the edit tools: which of the view's picks
// are new points to append.
#include <cstdint>

struct AppendTracker {
  uint32_t stamp = 0;  // picks older than this are not used
  double last[3];      // the last appended point; NaN before the first
  AppendTracker() noexcept;
};
// true when the pick is to be appended: not older than the stamp (which is
// renewed, so a pick is used once) and not the last appended point (which
// it then becomes).
bool take_new_pick(AppendTracker& tracker, const double p[3], uint32_t pick_stamp) noexcept;
