#include "core/number_scan.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/alloc.h"

namespace {

bool is_scan_space(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

uint64_t skip_space(const char16_t* text, uint64_t length) {
  uint64_t i = 0;
  while (i < length && is_scan_space(text[i])) ++i;
  return i;
}

// Sign at text[i]: advances i, true for '-'.
bool take_sign(const char16_t* text, uint64_t length, uint64_t& i) {
  if (i < length && (text[i] == u'+' || text[i] == u'-')) return text[i++] == u'-';
  return false;
}

// Decimal digits from i, accumulated into an unsigned value; overflow is
// flagged, not wrapped. False when there is no digit.
bool take_digits(const char16_t* text, uint64_t length, uint64_t& i, uint64_t& value,
                 bool& overflow) {
  const uint64_t start = i;
  value = 0;
  overflow = false;
  for (; i < length && is_digit(text[i]); ++i) {
    const uint64_t d = static_cast<uint64_t>(text[i] - u'0');
    if (value > (UINT64_MAX - d) / 10) overflow = true;
    else value = value * 10 + d;
  }
  return i > start;
}

// The extent of a decimal real number starting at text[i] (sign included).
// Returns false when no digit is found. Sets `magnitude_exponent` to a rough
// decimal exponent of the value, enough to tell overflow from underflow.
bool measure_real(const char16_t* text, uint64_t length, uint64_t start, uint64_t& end,
                  int64_t& magnitude_exponent) {
  uint64_t i = start;
  if (i < length && (text[i] == u'+' || text[i] == u'-')) ++i;
  int64_t int_digits = 0;       // significant digits before the point
  int64_t leading_frac_zeros = 0;
  bool any_digit = false;
  bool seen_nonzero = false;
  for (; i < length && is_digit(text[i]); ++i) {
    any_digit = true;
    if (text[i] != u'0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
  }
  if (i < length && text[i] == u'.') {
    ++i;
    for (; i < length && is_digit(text[i]); ++i) {
      any_digit = true;
      if (!seen_nonzero) {
        if (text[i] == u'0') ++leading_frac_zeros;
        else seen_nonzero = true;
      }
    }
  }
  if (!any_digit) return false;
  end = i;
  int64_t exponent = 0;
  if (i < length && (text[i] == u'e' || text[i] == u'E')) {
    uint64_t j = i + 1;
    const bool negative = take_sign(text, length, j);
    uint64_t e = 0;
    bool overflow = false;
    if (take_digits(text, length, j, e, overflow)) {
      // Exponents far beyond the double range all mean the same thing.
      const int64_t capped = (overflow || e > 100000) ? 100000 : static_cast<int64_t>(e);
      exponent = negative ? -capped : capped;
      end = j;
    }
  }
  magnitude_exponent = (int_digits > 0 ? int_digits : -leading_frac_zeros) + exponent;
  return true;
}

}  // namespace

bool scan_double(const char16_t* text, uint64_t length, double& value) noexcept {
  if (text == nullptr) return false;
  const uint64_t start = skip_space(text, length);
  uint64_t end = start;
  int64_t magnitude = 0;
  if (!measure_real(text, length, start, end, magnitude)) return false;

  uint64_t i = start;
  const bool negative = take_sign(text, length, i);
  const uint64_t n = end - i;
  // The number is narrowed for std::from_chars, which is locale-free and
  // correctly rounded. Short numbers stay on the stack.
  char small[128] = {};
  char* buffer = small;
  if (n > sizeof small) {
    buffer = alloc_array_uninit<char>(n);
    if (buffer == nullptr) return false;
  }
  for (uint64_t k = 0; k < n; ++k) buffer[k] = static_cast<char>(text[i + k]);
  double parsed = 0.0;
  const auto result = std::from_chars(buffer, buffer + n, parsed, std::chars_format::general);
  if (buffer != small) free_array(buffer);
  if (result.ec == std::errc::result_out_of_range) {
    parsed = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

namespace {

// Optional sign and digits after white space; false when there is no digit.
bool scan_integer(const char16_t* text, uint64_t length, bool& negative, uint64_t& magnitude,
                  bool& overflow) {
  if (text == nullptr) return false;
  uint64_t i = skip_space(text, length);
  negative = take_sign(text, length, i);
  return take_digits(text, length, i, magnitude, overflow);
}

}  // namespace

bool scan_int64(const char16_t* text, uint64_t length, int64_t& value) noexcept {
  bool negative = false, overflow = false;
  uint64_t magnitude = 0;
  if (!scan_integer(text, length, negative, magnitude, overflow)) return false;
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
  if (overflow || magnitude > limit) {
    value = negative ? INT64_MIN : INT64_MAX;
  } else if (negative) {
    value = static_cast<int64_t>(0 - magnitude);  // two's complement, INT64_MIN included
  } else {
    value = static_cast<int64_t>(magnitude);
  }
  return true;
}

bool scan_uint64(const char16_t* text, uint64_t length, uint64_t& value) noexcept {
  bool negative = false, overflow = false;
  uint64_t magnitude = 0;
  if (!scan_integer(text, length, negative, magnitude, overflow)) return false;
  if (overflow) value = UINT64_MAX;
  else value = negative ? 0 - magnitude : magnitude;
  return true;
}

bool scan_whole_double(const char16_t* text, uint64_t length, double& value) noexcept {
  if (text == nullptr) return false;
  uint64_t end = 0;
  int64_t magnitude = 0;
  return measure_real(text, length, 0, end, magnitude) && end == length && scan_double(text, length, value);
}

bool scan_whole_uint64(const char16_t* text, uint64_t length, uint64_t& value) noexcept {
  if (text == nullptr) return false;
  uint64_t i = 0;
  uint64_t magnitude = 0;
  bool overflow = false;
  take_sign(text, length, i);
  return take_digits(text, length, i, magnitude, overflow) && i == length && scan_uint64(text, length, value);
}
