#pragma once
// The arithmetic of the slider widget. Two intervals: the limits, which the
// value must not leave, and the range, which the slider spans and which the
// user may narrow or widen inside the limits. The slider's positions are the
// integers 0 to steps - 1.
//
// A slider always has at least two positions, and a range of zero width puts
// it at position 0: without that, position and value would divide by zero.
#include <cstdint>

inline constexpr uint64_t kMinSliderSteps = 2;
// The toolkit's slider counts positions in an int.
inline constexpr uint64_t kMaxSliderSteps = 2147483647;

struct SliderScale {
  double limit_min = 0;
  double limit_max = 1;
  double range_min = 0;
  double range_max = 1;
  uint64_t steps = 999;
  uint8_t clamp_low = 1;   // a typed value below limit_min is refused
  uint8_t clamp_high = 1;  // a typed value above limit_max is refused
};

// The position count a slider set up over [min, max] gets: -1 means
// max - min + 1, truncated; kept within kMinSliderSteps..kMaxSliderSteps.
uint64_t slider_steps(double min, double max, int64_t steps) noexcept;

// trunc((value - range_min) / (range_max - range_min) x (steps - 1)); below
// the range 0, above it steps - 1; 0 on a range of zero width.
uint64_t slider_position(const SliderScale& scale, double value) noexcept;
// range_min + (range_max - range_min) x position / (steps - 1).
double slider_value(const SliderScale& scale, uint64_t position) noexcept;

// A number typed into the value entry: refused when unreadable (parsed
// false), or outside a clamped limit.
bool slider_accepts_typed_value(const SliderScale& scale, bool parsed, double value) noexcept;

// What a range entry holds: present (the entry exists), parsed (its text is
// a finite number) and that number.
struct RangeEntryText {
  bool present = false;
  bool parsed = false;
  double number = 0;
};
// Takes the range ends from the entries, each judged against the range as it
// was before: limit_min <= low <= range_max and range_min <= high <=
// limit_max. Returns per entry whether it was accepted.
struct RangeEntryVerdict {
  bool min_valid = false;
  bool max_valid = false;
};
RangeEntryVerdict apply_range_entries(SliderScale& scale, const RangeEntryText& min_entry,
                                      const RangeEntryText& max_entry) noexcept;

// A value read from a saved record: false for a number that is not finite
// (ignored); one outside a clamped limit is brought to that limit.
bool slider_loaded_value(const SliderScale& scale, double loaded, double& value) noexcept;
