/*
 * Cuts text into tokens and hands each one to a scanner of core/number_scan.h. The list parsers
 * walk the text twice with the same separator test, first to count tokens and then to fill an
 * array sized once. The separator test and the scanner together decide how strict a list is:
 * character runs with a prefix scanner, or blank-separated words with a whole-word scanner. Arrays
 * of ready strings skip the cutting and are scanned element by element.
 */
#include "core/number_parse.h"

#include <cmath>
#include <utility>

#include "core/ascii_text.h"
#include "core/number_scan.h"

namespace {

// Characters kept here stay inside a token even when the scanner can't use them. "1,5;2" is cut
// into "1,5" and "2", and scan_double reads 1 and 2; "T5" is one token and fails instead of being
// read as 5.
bool is_number_char(char16_t c) {
  if (c >= u'0' && c <= u'9') return true;
  switch (c) {
    case u'e': case u'E': case u'.': case u',': case u'i':
    case u'+': case u'-': case u'T': case u'F':
      return true;
    default:
      return false;
  }
}

// Calls visit(start, length) for every maximal run of characters that are
// not separators; stops early when visit returns false. Returns false then.
template <class IsSeparator, class Visit>
bool for_each_token(const WString& text, IsSeparator is_separator, Visit visit) {
  const char16_t* p = text.data;
  const uint64_t n = text.length();
  uint64_t i = 0;
  while (i < n) {
    while (i < n && is_separator(p[i])) ++i;
    // Trailing separators end here, so visit is never called with a length of 0.
    if (i == n) break;
    const uint64_t start = i;
    while (i < n && !is_separator(p[i])) ++i;
    if (!visit(start, i - start)) return false;
  }
  return true;
}

uint64_t count_tokens(const WString& text, bool (*is_separator)(char16_t)) {
  uint64_t tokens = 0;
  for_each_token(text, is_separator, [&](uint64_t, uint64_t) {
    ++tokens;
    return true;
  });
  return tokens;
}

bool is_list_separator(char16_t c) { return !is_number_char(c); }

// One list parser for every element kind and both ways of cutting tokens:
// the tokens are counted, the output is sized once and filled; the first bad
// token empties it.
template <class T, class Scan>
bool parse_number_list(const WString& text, DynArray<T>& values, Scan scan,
                       bool (*is_separator)(char16_t) = is_list_separator) {
  values.release();
  const uint64_t tokens = count_tokens(text, is_separator);
  // No tokens is a success with an empty list, settled before resize is asked for 0 elements.
  if (tokens == 0) return true;
  if (!values.resize(tokens)) return false;
  uint64_t k = 0;
  const bool ok = for_each_token(text, is_separator, [&](uint64_t start, uint64_t length) {
    // k stays below tokens because both passes cut the same text with the same test; a different
    // test here could write past the array.
    return scan(text.data + start, length, values.data[k++]);
  });
  if (!ok) values.release();
  return ok;
}

// An unsigned scanner storing into the signed elements of Int64Array.
template <bool (*Scan)(const char16_t*, uint64_t, uint64_t&) noexcept>
bool as_int64(const char16_t* p, uint64_t n, int64_t& out) {
  uint64_t v = 0;
  if (!Scan(p, n, v)) return false;
  // Values above INT64_MAX keep their bits and appear negative: "-1" scans as UINT64_MAX and is
  // stored as -1.
  out = static_cast<int64_t>(v);
  return true;
}
constexpr auto scan_uint64_as_int64 = as_int64<scan_uint64>;
constexpr auto scan_whole_uint64_as_int64 = as_int64<scan_whole_uint64>;

}  // namespace

bool parse_double(WString token, double& value) noexcept {
  return scan_double(token.data, token.length(), value);
}

bool parse_finite_double(const WString& text, double& value) noexcept {
  double parsed = 0;
  // "1e999" scans successfully as infinity, so the finite test is what refuses it. The local
  // variable keeps value untouched in that case.
  if (!parse_double(copy_wstring(text), parsed) || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool parse_int64(WString token, int64_t& value) noexcept {
  return scan_int64(token.data, token.length(), value);
}

bool parse_uint64(WString token, uint64_t& value) noexcept {
  return scan_uint64(token.data, token.length(), value);
}

bool parse_wstring_token(WString token, WString& text) noexcept {
  text = std::move(token);
  return true;
}

bool parse_int_list(WString text, Int64Array& values) noexcept {
  return parse_number_list(text, values, scan_uint64_as_int64);
}

bool parse_double_list(WString text, DoubleArray& values) noexcept {
  return parse_number_list(text, values, scan_double);
}

bool parse_int64_tokens(WString text, Int64Array& values) noexcept {
  return parse_number_list(text, values, scan_int64);
}

bool parse_double_words(WString text, DoubleArray& values) noexcept {
  // Cutting at blanks keeps "1,5" together, and the whole-word scanner then refuses it, where
  // parse_double_list would read 1.
  return parse_number_list(text, values, scan_whole_double, is_blank);
}

bool parse_uint64_words(WString text, Int64Array& values) noexcept {
  return parse_number_list(text, values, scan_whole_uint64_as_int64, is_blank);
}

bool split_whitespace(WString text, WStringArray& words) noexcept {
  words.release();
  const uint64_t tokens = count_tokens(text, is_blank);
  if (tokens == 0) return true;
  if (!words.resize(tokens)) return false;
  uint64_t k = 0;
  const bool ok = for_each_token(text, is_blank, [&](uint64_t start, uint64_t length) {
    words.data[k] = wstring_from_utf16(std::u16string_view(text.data + start, length));
    // A word has at least one character, so one without data means that its copy failed.
    return words.data[k++].has_data();
  });
  if (!ok) words.release();
  return ok;
}

namespace {

template <class T, class Scan>
bool parse_each(const WStringArray& strings, DynArray<T>& values, Scan scan) {
  values.release();
  if (!strings.has_data()) return true;
  if (!values.resize(strings.count)) return false;
  for (uint64_t i = 0; i < strings.count; ++i) {
    // Unlike parse_number_list, a failure here does not empty values: the array keeps its full
    // size, with the elements before the bad one already filled.
    if (!scan(strings.data[i].data, strings.data[i].length(), values.data[i])) return false;
  }
  return true;
}

}  // namespace

bool parse_double_values(WStringArray strings, DoubleArray& values) noexcept {
  return parse_each(strings, values, scan_double);
}

bool parse_uint64_values(WStringArray strings, Int64Array& values) noexcept {
  return parse_each(strings, values, scan_uint64_as_int64);
}
