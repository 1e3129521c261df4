#pragma once
// The text rules every reader shares. Only ASCII counts: a blank is a space,
// tab, CR or LF, and case folding maps 'A'..'Z' to 'a'..'z' and leaves every
// other character (accented letters included) as it is, so names compare
// the same whatever the locale.
#include <string_view>

#include "core/wstring.h"

constexpr bool is_blank(char16_t c) noexcept { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// True when every character is blank (the empty text included).
constexpr bool is_blank_text(std::u16string_view s) noexcept {
  for (char16_t c : s) {
    if (!is_blank(c)) return false;
  }
  return true;
}

constexpr char16_t fold_ascii(char16_t c) noexcept {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Compared in place: a failed copy must not make two names look equal.
constexpr bool same_text_ignoring_case(std::u16string_view a, std::u16string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
  }
  return true;
}

// s without the blanks at either end.
constexpr std::u16string_view trimmed(std::u16string_view s) noexcept {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Removes the blanks at both ends; false when memory runs out (the text is
// then unchanged).
bool trim_blanks(WString& text) noexcept;

// The key of a "key = value" text: the characters before the first '=' that
// are not blanks, case-folded. Empty when there are none or memory runs out.
WString folded_key(std::u16string_view text) noexcept;
