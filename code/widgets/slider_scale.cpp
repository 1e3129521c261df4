/*
 * Converts between a slider's integer positions and the values they stand for, and judges numbers
 * typed in or read from a record. slider_position and slider_value are near inverses that share
 * last_position, which keeps the divisor at 1 or more even for a step count below two. No state is
 * kept here; only apply_range_entries changes a scale.
 */
#include "code/widgets/slider_scale.h"

#include <cmath>

uint64_t slider_steps(double min, double max, int64_t steps) noexcept {
  double count = static_cast<double>(steps);
  if (steps == -1) count = std::trunc(max - min + 1);
  // Cast to unsigned, -2 becomes about 1.8e19, so a count below -1 ends at kMaxSliderSteps.
  if (steps < -1) count = static_cast<double>(static_cast<uint64_t>(steps));
  // The negated test also catches a NaN count, whose cast to an integer would be undefined.
  if (!(count >= static_cast<double>(kMinSliderSteps))) return kMinSliderSteps;
  if (count >= static_cast<double>(kMaxSliderSteps)) return kMaxSliderSteps;
  return static_cast<uint64_t>(count);
}

namespace {

uint64_t last_position(const SliderScale& scale) noexcept {
  return scale.steps < kMinSliderSteps ? kMinSliderSteps - 1 : scale.steps - 1;
}

}  // namespace

uint64_t slider_position(const SliderScale& scale, double value) noexcept {
  const double width = scale.range_max - scale.range_min;
  const uint64_t last = last_position(scale);
  if (width == 0 || !std::isfinite(width)) return 0;
  const double ratio = (value - scale.range_min) / width;
  if (!(ratio > 0)) return 0;  // below the range, or not a number
  if (ratio >= 1) return last;
  // With range 0..1 and 999 steps, 0.25 gives 249.5 and so position 249, which slider_value turns
  // back into about 0.2495.
  return static_cast<uint64_t>(std::trunc(ratio * static_cast<double>(last)));
}

double slider_value(const SliderScale& scale, uint64_t position) noexcept {
  const double last = static_cast<double>(last_position(scale));
  return scale.range_min + (scale.range_max - scale.range_min) * static_cast<double>(position) / last;
}

bool slider_accepts_typed_value(const SliderScale& scale, bool parsed, double value) noexcept {
  if (!parsed || !std::isfinite(value)) return false;
  if (scale.clamp_low && value < scale.limit_min) return false;
  if (scale.clamp_high && value > scale.limit_max) return false;
  return true;
}

RangeEntryVerdict apply_range_entries(SliderScale& scale, const RangeEntryText& min_entry,
                                      const RangeEntryText& max_entry) noexcept {
  RangeEntryVerdict verdict;
  // Both verdicts are formed before either end is stored. With range 0..1 and limits 0..10,
  // entries 3 and 5 give 0..5: 3 exceeds the old upper end and is refused.
  verdict.min_valid = min_entry.present && min_entry.parsed && scale.limit_min <= min_entry.number &&
                      min_entry.number <= scale.range_max;
  verdict.max_valid = max_entry.present && max_entry.parsed && scale.range_min <= max_entry.number &&
                      max_entry.number <= scale.limit_max;
  if (verdict.min_valid) scale.range_min = min_entry.number;
  if (verdict.max_valid) scale.range_max = max_entry.number;
  return verdict;
}

bool slider_loaded_value(const SliderScale& scale, double loaded, double& value) noexcept {
  if (!std::isfinite(loaded)) return false;
  if (scale.clamp_low && loaded < scale.limit_min) loaded = scale.limit_min;
  if (scale.clamp_high && loaded > scale.limit_max) loaded = scale.limit_max;
  value = loaded;
  return true;
}
