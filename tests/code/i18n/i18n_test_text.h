/*
 * Encodes each 16-bit unit by itself, up to the closing zero, and turns a null pointer into a
 * visible word.
 */
#pragma once
// UTF-16 to UTF-8 for readable test failure messages.
#include <string>

inline std::string utf8(const char16_t* text) {
  std::string out;
  if (text == nullptr) return "(null)";
  for (; *text != 0; ++text) {
    const char32_t c = *text;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For example é, 0xE9, becomes the bytes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
