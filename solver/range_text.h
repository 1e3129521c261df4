#pragma once
// Range texts of the parameter files: items separated by blanks, each "v",
// "a:b" (a to b by 1, up or down) or "a:s:b" (a, a+d, ... not past b, with
// d = |s| toward b; s = 0 counts as 1). A piece is read as far as it is a
// number ("1-6" and "1,2" read 1); an item whose pieces do not all start
// with a number adds nothing.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

// No list of a parameter file needs more values; a range text asking for
// more is refused instead of filling memory for minutes.
inline constexpr uint64_t kMaxRangeValues = 1000000;

// The items that added nothing, or were read only in part (a piece with
// more after its number, pieces after the third or after an empty one), in
// item order.
struct RangeTextNotes {
  WStringArray items;
  ByteArray added_nothing;  // per item: 1 added nothing, 0 read in part
};

enum class RangeTextResult : uint8_t {
  Ok,
  TooManyValues,  // the items together ask for more than kMaxRangeValues values
  Memory,
};

// The values of all items in item order into `values` (replaced). With
// allow_negative false an item with a negative piece adds nothing. On
// TooManyValues `refused_item` holds the item that went over the limit.
// notes, when given, receives the items to warn about (appended).
RangeTextResult expand_range_text(const WString& text, bool allow_negative, Int64Array& values, WString& refused_item,
                                  RangeTextNotes* notes = nullptr) noexcept;
