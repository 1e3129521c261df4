#include "core/number_print.h"

#include <charconv>
#include <cinttypes>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

// A checked conversion: flags, width and precision from the spec, the
// conversion letter from the type.
struct Conversion {
  char flags[8] = {};
  int flag_count = 0;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  char letter = 0;
};

// Beyond these the text could never fit the print buffer (or would only
// make the C library work hard for nothing).
constexpr int kMaxWidth = kPrintBufferSize;
constexpr int kMaxPrecision = 4 * kPrintBufferSize;

bool take_number(const char16_t* s, uint64_t n, uint64_t& i, int limit, int& out) {
  out = 0;
  for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    out = out * 10 + (s[i] - u'0');
    if (out > limit) return false;
  }
  return true;
}

bool is_one_of(char16_t c, const char* set) {
  return c != 0 && c < 0x80 && std::strchr(set, static_cast<int>(c)) != nullptr;
}

bool parse_spec(const char16_t* spec, uint64_t n, Conversion& c) {
  uint64_t i = 0;
  for (; i < n && is_one_of(spec[i], "-+ #0"); ++i) {
    if (c.flag_count == 7) return false;
    c.flags[c.flag_count++] = static_cast<char>(spec[i]);
  }
  if (i < n && spec[i] >= u'1' && spec[i] <= u'9') {
    if (!take_number(spec, n, i, kMaxWidth, c.width)) return false;
  }
  if (i < n && spec[i] == u'.') {
    ++i;
    if (!take_number(spec, n, i, kMaxPrecision, c.precision)) return false;
  }
  return i == n;
}

// Floating types: any number of 'l' then one of f F e E g G.
bool parse_float_type(const char16_t* type, uint64_t n, Conversion& c) {
  uint64_t i = 0;
  while (i < n && type[i] == u'l') ++i;
  if (i + 1 != n) return false;
  const char16_t t = type[i];
  if (!is_one_of(t, "fFeEgG")) return false;
  c.letter = static_cast<char>(t);
  return true;
}

// Integer types: an optional size ("I64", "ll", "l") then one of d i u x X o.
bool parse_int_type(const char16_t* type, uint64_t n, Conversion& c) {
  uint64_t i = 0;
  if (n >= 3 && type[0] == u'I' && type[1] == u'6' && type[2] == u'4') i = 3;
  else
    while (i < n && type[i] == u'l') ++i;
  if (i + 1 != n) return false;
  const char16_t t = type[i];
  if (!is_one_of(t, "diuxXo")) return false;
  c.letter = static_cast<char>(t);
  return true;
}

void build_format(const Conversion& c, const char* length, char* fmt) {
  char* p = fmt;
  *p++ = '%';
  for (int k = 0; k < c.flag_count; ++k) *p++ = c.flags[k];
  if (c.width >= 0) p += std::snprintf(p, 8, "%d", c.width);
  if (c.precision >= 0) p += std::snprintf(p, 8, ".%d", c.precision);
  for (const char* l = length; *l != 0; ++l) *p++ = *l;
  *p++ = c.letter;
  *p = 0;
}

// The C locale for the duration of one print, on this thread only.
class CLocaleScope {
 public:
  CLocaleScope() {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (c_locale != static_cast<locale_t>(0)) previous_ = uselocale(c_locale);
  }
  ~CLocaleScope() {
    if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

int finish(int n) { return (n < 0 || n >= kPrintBufferSize) ? -1 : n; }

}  // namespace

int print_double(char* out, double value, const char16_t* spec, uint64_t spec_length,
                 const char16_t* type, uint64_t type_length) noexcept {
  Conversion c;
  if (!parse_spec(spec, spec_length, c) || !parse_float_type(type, type_length, c)) return -1;
  // Plain lower-case conversions without flags or width go through
  // std::to_chars, which prints exactly what printf prints, only faster.
  if (c.flag_count == 0 && c.width < 0 && (c.letter == 'f' || c.letter == 'e' || c.letter == 'g')) {
    const auto format = c.letter == 'f'   ? std::chars_format::fixed
                        : c.letter == 'e' ? std::chars_format::scientific
                                          : std::chars_format::general;
    const int precision = c.precision < 0 ? 6 : c.precision;
    const auto r = std::to_chars(out, out + kPrintBufferSize - 1, value, format, precision);
    if (r.ec != std::errc()) return -1;
    *r.ptr = 0;
    return static_cast<int>(r.ptr - out);
  }
  char fmt[48];
  build_format(c, "", fmt);
  CLocaleScope c_locale;
  return finish(std::snprintf(out, kPrintBufferSize, fmt, value));
}

int print_int64(char* out, uint64_t value, const char16_t* spec, uint64_t spec_length,
                const char16_t* type, uint64_t type_length) noexcept {
  Conversion c;
  if (!parse_spec(spec, spec_length, c) || !parse_int_type(type, type_length, c)) return -1;
  // PRIu64 is "lu" or "llu": its length letters serve every 64-bit letter.
  char length[4] = {};
  std::memcpy(length, PRIu64, std::strlen(PRIu64) - 1);
  char fmt[48];
  build_format(c, length, fmt);
  int n = 0;
  if (c.letter == 'd' || c.letter == 'i') {
    n = std::snprintf(out, kPrintBufferSize, fmt, static_cast<int64_t>(value));
  } else {
    n = std::snprintf(out, kPrintBufferSize, fmt, value);
  }
  return finish(n);
}

int print_standard_double(char* out, double value) noexcept {
  if (std::isnan(value)) {
    out[0] = '0';
    out[1] = 0;
    return 1;
  }
  constexpr int kStandardDigits = 15;
  auto r = std::to_chars(out, out + 399, value, std::chars_format::general, kStandardDigits);
  *r.ptr = 0;
  if (std::memchr(out, 'e', static_cast<size_t>(r.ptr - out)) == nullptr) {
    return static_cast<int>(r.ptr - out);
  }
  // Exponent form: write it out in fixed notation instead, then drop the
  // zeros that the 15 decimals leave behind.
  r = std::to_chars(out, out + 399, value, std::chars_format::fixed, kStandardDigits);
  char* end = r.ptr;
  if (std::memchr(out, '.', static_cast<size_t>(end - out)) != nullptr) {
    while (end > out && end[-1] == '0') --end;
    if (end > out && end[-1] == '.') --end;
  }
  *end = 0;
  return static_cast<int>(end - out);
}
