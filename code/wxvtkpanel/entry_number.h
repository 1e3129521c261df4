#pragma once
// Reading a number typed into a numeric entry (the value widget, the
// position, rotation and scale boxes).
#include "core/wstring.h"

// The leading number of the text (blanks before it skipped, anything after
// it ignored: "12abc" gives 12). false, value untouched, for a text without
// a leading number and for one whose number is not finite ("1e999"), so
// that no infinity reaches the view.
bool parse_entry_number(WString text, double& value) noexcept;
