#pragma once
// Locale-free scanners for single numbers in 16-bit text. They read the
// longest number at the start (after white space) and ignore what follows,
// as the scanf conversions do, but never accept "inf", "nan" or hex forms.
#include <cstdint>

// A real number: optional sign, digits with at most one '.', optional
// exponent ('e'/'E', optional sign, digits). False when no digit starts it.
// Out of range values give +-infinity or +-0, as strtod does.
bool scan_double(const char16_t* text, uint64_t length, double& value) noexcept;

// Optional sign and decimal digits into a signed 64-bit integer; values
// beyond the range saturate at INT64_MIN / INT64_MAX.
bool scan_int64(const char16_t* text, uint64_t length, int64_t& value) noexcept;

// Optional sign and decimal digits into an unsigned 64-bit integer; a '-'
// negates modulo 2^64 ("-1" is UINT64_MAX); beyond the range gives UINT64_MAX.
bool scan_uint64(const char16_t* text, uint64_t length, uint64_t& value) noexcept;

// The same readings, true only when the number takes the whole text: no
// white space and nothing after it ("1e3" and "-2" are whole numbers,
// "L1", "1,5", "0x10" and "1e" are not). value is written only then.
bool scan_whole_double(const char16_t* text, uint64_t length, double& value) noexcept;
bool scan_whole_uint64(const char16_t* text, uint64_t length, uint64_t& value) noexcept;
