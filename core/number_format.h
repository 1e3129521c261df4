#pragma once
// Turning numbers into text, always in the C locale ('.' separator, no
// grouping). A conversion is a spec (flags, width, precision: "12.8", "02",
// ".15", "") and a type ("g", "f", "lf", "I64u", "I64d"); a double prints
// with '%' + spec + 'l' + type, an integer with '%' + spec + type. A print
// that fails (unknown conversion, more than 999 characters) gives the empty
// text. WString arguments taken BY VALUE are consumed; the u16string_view
// overloads take literals (format_value(v, u"02", u"I64u")).
#include <cstdint>
#include <string_view>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

WString format_number(const double& value, std::u16string_view spec, std::u16string_view type) noexcept;
WString format_number(const double& value, WString spec, WString type) noexcept;

// The 64-bit value prints unsigned with "I64u" and signed with "I64d".
WString format_value(const int64_t& value, std::u16string_view spec, std::u16string_view type) noexcept;
WString format_value(const int64_t& value, WString spec, WString type) noexcept;

// A copy of text; spec and type are ignored (the text member of the list
// formatters).
WString format_text_value(const WString& text, WString spec, WString type) noexcept;

// The standard text of a real number in files and messages: '%.15g' when
// that has no exponent, else '%.15f' with its trailing zeros (and a final
// '.') removed. Never an exponent; NaN gives "0"; below 5e-16 gives "0"/"-0".
WString format_double(double value) noexcept;

// format_double texts joined by one tab.
WString format_vector(const DoubleArray& values) noexcept;
// Rows of format_double texts joined by tabs; rows joined by CR LF, no line
// end after the last row.
WString format_matrix(const Matrix& matrix) noexcept;

// Every element through format_value, joined by one tab. A spec of "DEF"
// means an empty spec and "I64u" whatever the type; a type of "DEF" means
// "I64u". The marker is compared exactly.
WString format_integer_list(const Int64Array& values, WString spec, WString type) noexcept;
// The texts joined by one tab; spec and type have no effect.
WString join_text_list(const WStringArray& texts, WString spec, WString type) noexcept;

// The character c followed by the characters of s.
WString wstring_from_char_and_string(char16_t c, const WString& s) noexcept;

// x rounded to 3 decimals, halves towards +infinity (0.0625 -> 0.063,
// -0.0625 -> -0.062).
double round_decimal(double x) noexcept;
// x rounded to n decimals (0 <= n <= 15) the same way; n outside that range
// leaves x as it is.
double round_decimals(double x, int n) noexcept;
