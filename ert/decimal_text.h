#pragma once
// The decimal text of an unsigned number, for generated names.
#include <cstdint>
#include <string>

inline std::u16string decimal_text16(uint64_t n) {
  char16_t digits[20];
  int k = 0;
  do {
    digits[k++] = static_cast<char16_t>(u'0' + n % 10);
    n /= 10;
  } while (n != 0);
  std::u16string out;
  while (k > 0) out.push_back(digits[--k]);
  return out;
}
