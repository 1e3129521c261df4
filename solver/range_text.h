#pragma once
// Range texts of the parameter files: items separated by blanks, each "v",
// "a:b" (a to b by 1, up or down) or "a:s:b" (a, a+d, ... not past b, with
// d = |s| toward b; s = 0 counts as 1). An item whose pieces do not all
// parse as integers adds nothing.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

// No list of a parameter file needs more values; a range text asking for
// more is refused instead of filling memory for minutes.
inline constexpr uint64_t kMaxRangeValues = 1000000;

enum class RangeTextResult : uint8_t {
  Ok,
  TooManyValues,  // the items together ask for more than kMaxRangeValues values
  Memory,
};

// The values of all items in item order into `values` (replaced). With
// allow_negative false an item with a negative piece adds nothing. On
// TooManyValues `refused_item` holds the item that went over the limit.
RangeTextResult expand_range_text(const WString& text, bool allow_negative, Int64Array& values,
                                  WString& refused_item) noexcept;
