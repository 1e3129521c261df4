/*
 * Tells which cables of an electrode table carry an electrode that is not remote, and whether the
 * cables run nearly straight. cables_in_use turns the tallies of count_cable_electrodes into a
 * mask, while cables_are_straight walks the whole table once per cable. Both skip electrodes whose
 * cable index lies outside the cable names.
 */
#include "code/ert/sequences/cable_tests.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool valid_cable(const ElectrodeTable& e, uint64_t i) noexcept {
  const int64_t c = e.cable_index.data[i];
  return c >= 0 && static_cast<uint64_t>(c) < e.cable_names.count;
}

}  // namespace

bool count_cable_electrodes(const ElectrodeTable& electrodes, CableCounts& counts) noexcept {
  const uint64_t cables = electrodes.cable_names.count;
  Int64Array total;
  if (!counts.in_use.resize(cables) || !counts.all_remote.resize(cables) || !total.resize(cables)) return false;
  counts.in_use.fill(0);
  counts.all_remote.fill(0);
  total.fill(0);
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (!valid_cable(electrodes, i)) continue;
    const uint64_t c = static_cast<uint64_t>(electrodes.cable_index.data[i]);
    ++total.data[c];
    if (electrodes.remote.data[i] == 0) ++counts.in_use.data[c];
  }
  // A cable without electrodes has a total of 0 and gets 0 here, which keeps it apart from a cable
  // whose electrodes are all remote.
  for (uint64_t c = 0; c < cables; ++c) counts.all_remote.data[c] = total.data[c] > 0 && counts.in_use.data[c] == 0;
  return true;
}

bool cables_in_use(const ElectrodeTable& electrodes, ByteArray& mask, bool& single_line) noexcept {
  single_line = false;
  CableCounts counts;
  if (!count_cable_electrodes(electrodes, counts) || !mask.resize(electrodes.cable_names.count)) {
    mask.release();
    return false;
  }
  uint64_t used = 0;
  for (uint64_t c = 0; c < mask.count; ++c) {
    mask.data[c] = counts.in_use.data[c] > 0;
    used += mask.data[c];
  }
  single_line = used == 1;
  return true;
}

bool cables_are_straight(const ElectrodeTable& electrodes) noexcept {
  constexpr double kLimitDegrees = 10.0;
  for (uint64_t c = 0; c < electrodes.cable_names.count; ++c) {
    // The last two electrodes of the cable seen so far, in table order.
    uint64_t seen = 0;
    uint64_t p = 0;
    uint64_t q = 0;
    for (uint64_t i = 0; i < electrodes.count; ++i) {
      if (!valid_cable(electrodes, i) || static_cast<uint64_t>(electrodes.cable_index.data[i]) != c) continue;
      if (seen >= 2) {
        const double ux = electrodes.x.data[q] - electrodes.x.data[p];
        const double uy = electrodes.y.data[q] - electrodes.y.data[p];
        const double vx = electrodes.x.data[i] - electrodes.x.data[q];
        const double vy = electrodes.y.data[i] - electrodes.y.data[q];
        const double lu = std::hypot(ux, uy);
        const double lv = std::hypot(vx, vy);
        // Two electrodes at the same x and y give a step without direction; testing it would
        // divide by zero.
        if (lu > 0 && lv > 0) {
          // Rounding can push the cosine of a straight step just past 1.
          const double cosine = std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0);
          // After a step (1, 0), a step (1, 0.1) turns by about 5.7 degrees and passes, while (1,
          // 0.2) turns by about 11.3 and fails.
          if (std::acos(cosine) * 180.0 / std::numbers::pi > kLimitDegrees) return false;
        }
      }
      p = q;
      q = i;
      ++seen;
    }
  }
  return true;
}
