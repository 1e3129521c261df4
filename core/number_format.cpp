/*
 * Prints numbers into a narrow stack buffer with the printers of core/number_print.h and widens
 * the result to a WString. The WString overloads only take views of their arguments and forward to
 * the literal overloads. Lists and matrices reuse one buffer for every element and collect the
 * pieces in a TextBuilder. The two rounding functions at the end work on plain doubles and share
 * nothing with the printing.
 */
#include "core/number_format.h"

#include <cmath>
#include <utility>

#include "core/number_print.h"
#include "core/text_builder.h"

namespace {

// The printers return -1 on failure, and the buffer may then hold no finished text, so n is tested
// before text is read.
WString narrow_result(const char* text, int n) {
  if (n <= 0) return WString();
  return wstring_from_narrow(text);
}

bool is_marker_def(std::u16string_view s) { return s == u"DEF"; }

}  // namespace

WString format_number(const double& value, std::u16string_view spec, std::u16string_view type) noexcept {
  char buf[kPrintBufferSize];
  return narrow_result(buf, print_double(buf, value, spec.data(), spec.size(), type.data(), type.size()));
}

WString format_number(const double& value, WString spec, WString type) noexcept {
  return format_number(value, spec.view(), type.view());
}

WString format_value(const int64_t& value, std::u16string_view spec, std::u16string_view type) noexcept {
  char buf[kPrintBufferSize];
  const int n = print_int64(buf, static_cast<uint64_t>(value), spec.data(), spec.size(), type.data(), type.size());
  return narrow_result(buf, n);
}

WString format_value(const int64_t& value, WString spec, WString type) noexcept {
  return format_value(value, spec.view(), type.view());
}

WString format_text_value(const WString& text, WString, WString) noexcept { return copy_wstring(text); }

WString format_double(double value) noexcept {
  // 400 bytes hold the longest fixed text: sign, 309 digits, point and 15 decimals make 326
  // characters, plus the NUL.
  char buf[400];
  return narrow_result(buf, print_standard_double(buf, value));
}

WString format_vector(const DoubleArray& values) noexcept {
  TextBuilder out;
  char buf[400];
  for (uint64_t i = 0; i < values.count && values.data != nullptr; ++i) {
    if (i > 0) out.add(u'\t');
    out.add_narrow(buf, print_standard_double(buf, values.data[i]));
  }
  return out.finish();
}

WString format_matrix(const Matrix& matrix) noexcept {
  TextBuilder out;
  if (matrix.is_empty()) return WString();
  char buf[400];
  for (uint64_t r = 0; r < matrix.rows; ++r) {
    if (r > 0) {
      out.add(u'\r');
      out.add(u'\n');
    }
    for (uint64_t c = 0; c < matrix.cols; ++c) {
      if (c > 0) out.add(u'\t');
      // Elements are stored column by column: with 2 rows, row 1 of column 2 is at index 1 + 2 * 2
      // = 5.
      out.add_narrow(buf, print_standard_double(buf, matrix.data[r + c * matrix.rows]));
    }
  }
  return out.finish();
}

WString format_integer_list(const Int64Array& values, WString spec, WString type) noexcept {
  std::u16string_view s = spec.view();
  std::u16string_view t = type.view();
  if (is_marker_def(s)) {
    // s and t may point at literals or into spec and type, which both live until the function
    // returns.
    s = u"";
    t = u"I64u";
  } else if (is_marker_def(t)) {
    t = u"I64u";
  }
  TextBuilder out;
  char buf[kPrintBufferSize];
  for (uint64_t i = 0; i < values.count && values.data != nullptr; ++i) {
    const int n = print_int64(buf, static_cast<uint64_t>(values.data[i]), s.data(), s.size(), t.data(), t.size());
    out.add_narrow(buf, n);
    out.add(u'\t');
  }
  out.drop_last();
  return out.finish();
}

WString join_text_list(const WStringArray& texts, WString, WString) noexcept {
  TextBuilder out;
  for (uint64_t i = 0; i < texts.count && texts.data != nullptr; ++i) {
    out.add(texts.data[i].view());
    out.add(u'\t');
  }
  out.drop_last();
  return out.finish();
}

WString wstring_from_char_and_string(char16_t c, const WString& s) noexcept {
  TextBuilder out;
  out.add(c);
  out.add(s.view());
  return out.finish();
}

double round_decimal(double x) noexcept { return round_decimals(x, 3); }

double round_decimals(double x, int n) noexcept {
  if (n < 0 || n > 15) return x;
  const double scale = std::pow(10.0, n);
  const double t = scale * x;
  const double f = std::floor(t);
  // Comparing with the floor makes halves go up for both signs: with n = 0, 2.5 gives 3, while
  // -2.5 has floor -3 and difference 0.5 and gives -2.
  return (t - f < 0.5 ? f : f + 1.0) / scale;
}
