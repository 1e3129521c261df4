#pragma once
// Locale-free printf-style printing of one number into a narrow buffer.
// The conversion is given as a spec (flags, width, precision: "12.8", "02",
// ".15", "") and a type ("g", "f", "lf", "I64u", "I64d", ...). The "I64"
// size names a 64-bit integer and maps to PRIu64/PRId64; repeated 'l'
// letters on a floating conversion have no effect. Numbers always use '.'
// and no grouping, whatever the process locale says.
#include <cstdint>

// One formatted value holds at most this many characters, the NUL included.
inline constexpr int kPrintBufferSize = 1000;

// Prints a double with '%' + spec + 'l' + type. Returns the number of
// characters written to out (kPrintBufferSize bytes), or -1 when the
// conversion is not a floating one or the text does not fit.
int print_double(char* out, double value, const char16_t* spec, uint64_t spec_length,
                 const char16_t* type, uint64_t type_length) noexcept;

// Prints a 64-bit integer with '%' + spec + type; signed conversions read
// the bits as signed. -1 as above.
int print_int64(char* out, uint64_t value, const char16_t* spec, uint64_t spec_length,
                const char16_t* type, uint64_t type_length) noexcept;

// The project's standard text of a real number (no exponent, 15 decimals at
// most, trailing zeros dropped, NaN as "0"). out needs 400 bytes; returns
// the length.
int print_standard_double(char* out, double value) noexcept;
