#pragma once
// Reading a number typed into a number field of the program: value and
// slider entries, position boxes, dialog fields and table cells. Files keep
// their own readers (core/number_parse.h): this is what a person types.
#include <cstdint>

#include "core/wstring.h"

// The whole text as one number, blanks around it allowed; a decimal comma
// reads as the point ("2,75" is 2.75), as users of a comma locale type it.
// False, value untouched, for any other text: "12abc", an empty text, a
// comma and a point together ("1.234,5"), a number that is not finite
// ("1e999"). A field that shows such a text refuses it instead of keeping a
// part of it.
bool parse_entry_number(WString text, double& value) noexcept;
// The same for a whole number ("1e3" is 1000); false for a fraction ("2,5")
// and beyond the 64-bit range.
bool parse_entry_integer(WString text, int64_t& value) noexcept;
