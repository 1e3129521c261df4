#include "code/wxvtkpanel/entry_number.h"

#include <cmath>
#include <string>

#include "core/number_parse.h"

namespace {

// One decimal comma becomes the point; a text with a point as well, or with
// two commas, keeps them, and then reads as no number.
WString with_decimal_point(WString text) {
  std::u16string chars(text.view());
  const auto comma = chars.find(u',');
  if (comma != std::u16string::npos && chars.find(u',', comma + 1) == std::u16string::npos &&
      chars.find(u'.') == std::u16string::npos)
    chars[comma] = u'.';
  return wstring_from_utf16(chars);
}

}  // namespace

bool parse_entry_number(WString text, double& value) noexcept {
  DoubleArray numbers;
  if (!parse_double_words(with_decimal_point(std::move(text)), numbers) || numbers.count != 1 ||
      !std::isfinite(numbers.data[0]))
    return false;
  value = numbers.data[0];
  return true;
}

bool parse_entry_integer(WString text, int64_t& value) noexcept {
  double number = 0;
  // 2^63 itself is out of range; every double below it converts exactly.
  constexpr double kLimit = 9223372036854775808.0;
  if (!parse_entry_number(std::move(text), number) || std::trunc(number) != number || number >= kLimit ||
      number < -kLimit)
    return false;
  value = static_cast<int64_t>(number);
  return true;
}
