/*
 * Turns a data range, or an axis's typed settings, into ticks that can be drawn. For auto fit,
 * compute_nice_axis_scale builds one rounded candidate per wanted tick count and keeps the best
 * scored one. For typed settings, reconcile_axis_scale takes either the step or the count as given
 * and derives the other. Its result counts only when valid is set, which happens just before the
 * successful returns. The functions share no state.
 */
#include "code/view3d/axis_scale.h"

#include <cmath>

#include "core/number_format.h"

namespace {

constexpr int kFirstCandidateTicks = 2;
constexpr int kLastCandidateTicks = 29;
constexpr double kWantedTicks = 6;
// More whole steps than any candidate can need: a guard for ranges that
// floating point cannot step through.
constexpr int kMaxSteps = 1000;
constexpr double kMaxTickCount = 1e15;

struct Candidate {
  double start, end, step;
  uint64_t minor;
  double distance, excess;
};

Candidate candidate_for(double minimum, double maximum, int ticks) {
  const double raw = (maximum - minimum) / (ticks - 1);
  // The order counts thirds of a decade, since 1, 2 and 5 lie near 0, 1/3 and 2/3 on a log scale.
  // Flooring instead of truncating keeps the remainder within 0 to 2 for steps below 1: raw 0.3
  // gives order -2, remainder 1 and step 2 * 0.1 = 0.2.
  const double order = std::round(3 * std::log10(raw));
  const int remainder = static_cast<int>(order - 3 * std::floor(order / 3));
  static constexpr double kMantissa[3] = {1, 2, 5};
  static constexpr uint64_t kMinor[3] = {9, 1, 4};
  Candidate c;
  c.step = kMantissa[remainder] * std::pow(10.0, std::floor(order / 3));
  c.minor = kMinor[remainder];
  c.start = std::floor(minimum / c.step) * c.step;
  c.end = c.start;
  // Each end is computed afresh from start, so rounding errors do not pile up over the steps.
  for (int k = 1; c.end < maximum && k <= kMaxSteps; ++k) c.end = c.start + k * c.step;
  const double count = std::round((c.end - c.start) / c.step) + 1;
  c.distance = std::fabs(count - kWantedTicks);
  c.excess = std::fabs(minimum - c.start) + std::fabs(maximum - c.end);
  return c;
}

}  // namespace

NiceAxisScale compute_nice_axis_scale(double minimum, double maximum) noexcept {
  NiceAxisScale out{minimum, maximum, 0, 0};
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return out;
  if (minimum == maximum) {
    minimum -= 0.5;
    maximum += 0.5;
  }
  Candidate best = candidate_for(minimum, maximum, kFirstCandidateTicks);
  for (int n = kFirstCandidateTicks + 1; n <= kLastCandidateTicks; ++n) {
    const Candidate c = candidate_for(minimum, maximum, n);
    if (c.distance < best.distance || (c.distance == best.distance && c.excess < best.excess)) best = c;
  }
  return NiceAxisScale{best.start, best.end, best.step, best.minor};
}

AxisScaleResult reconcile_axis_scale(const AxisScaleInput& in) noexcept {
  AxisScaleResult r;
  r.maximum = in.maximum;
  r.step = in.step;
  r.ticks = in.ticks;
  // Negated so that a NaN end is refused as well.
  if (!(in.minimum < in.maximum)) return r;
  if (in.ticks_locked) {
    if (in.ticks < 2) return r;
    r.step = (in.maximum - in.minimum) / static_cast<double>(in.ticks - 1);
    r.step_shown = true;
    r.valid = true;
    return r;
  }
  const double n = std::round((in.maximum - in.minimum) / in.step + 1);
  // A count beyond any integer type (a step next to nothing) cannot be drawn.
  if (!std::isfinite(n) || n < 2 || n > kMaxTickCount) return r;
  r.ticks = static_cast<uint64_t>(n);
  r.ticks_shown = true;
  // The count is rounded first and the end follows from it: 0 to 1 by 0.3 gives 4.33, so 4 ticks
  // ending at 0.9.
  const double end = in.minimum + (n - 1) * in.step;
  // Comparing the texts lets the typed maximum stand when the difference is too small to show in
  // them.
  if (format_double(end).differs(format_double(in.maximum))) {
    r.maximum = end;
    r.maximum_active = false;
  }
  r.valid = true;
  return r;
}

WString axis_label_format(uint64_t digits) noexcept {
  WString text = wstring_from_utf16(u"%-6.");
  text = concat_wstring(std::move(text), format_value(static_cast<int64_t>(digits), u"", u"I64u"));
  return concat_wstring(std::move(text), wstring_from_utf16(u"g"));
}
