/*
 * Builds message and echo strings as new WString values; a failed allocation in words_with_blanks
 * yields a default WString.
 */
#include "solver/shell_text.h"

WString prefixed_text(std::u16string_view prefix, const WString& text) noexcept {
  return concat_wstring(wstring_from_utf16(prefix), text);
}

WString words_with_blanks(const WStringArray& words) noexcept {
  uint64_t total = 0;
  for (uint64_t i = 0; i < words.count; ++i) total += words[i].length() + 1;
  DynArray<char16_t> chars;
  // "ab" and "c" make total 5; the sixth element is for the closing zero.
  if (!chars.resize(total + 1)) return WString();
  uint64_t at = 0;
  for (uint64_t i = 0; i < words.count; ++i) {
    for (char16_t c : words[i].view()) chars[at++] = c;
    chars[at++] = u' ';
  }
  chars[at] = u'\0';
  return WString(std::move(chars));
}
