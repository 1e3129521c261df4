#pragma once
// The value-list language: a short text that stands for a list of numbers,
// as typed into the list widgets and the section export.
//
//   "0 2.5 7"         plain values
//   "0:30 100"        a step range: 0, 30, 60, 90, 100 (always ends on 100)
//   "cmin#30 cmax"    a counted range: 30 steps from cmin to cmax
//   "1 : 1 * 2 100"   growing steps: 1, 2, 4, 8, 16, 32, 64, 100
//
// Keywords min, max (data range) and cmin, cmax (colour range), any case.
// Mode 1 knows plain values and step ranges only, keeps the input order and
// the values inside [range_min, range_max]; mode 2 knows everything and
// gives the values sorted with exact repeats removed. Ranges stop once the
// result holds 1000 values. Nothing is reported: unknown words, misplaced
// symbols and tokens that read as NaN or infinity are skipped. Toolkit-free.
#include "core/dyn_array.h"
#include "core/wstring.h"

inline constexpr uint64_t kValueListRangeCap = 1000;

DoubleArray expand_value_list(WString text, double range_min, double range_max, double colour_min, double colour_max,
                              int mode);
