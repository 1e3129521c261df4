#include "solver/shell_text.h"

namespace {

// Length of the UTF-8 sequence at text[i] and its code point; 0 when the
// bytes there are not a valid sequence.
size_t utf8_sequence(std::string_view text, size_t i, char32_t& cp) noexcept {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = b(i);
  size_t n = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, cp = lead & 0x1Fu, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, cp = lead & 0x0Fu, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, cp = lead & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace


WString prefixed_text(std::u16string_view prefix, const WString& text) noexcept {
  return concat_wstring(wstring_from_utf16(prefix), text);
}

WString words_with_blanks(const WStringArray& words) noexcept {
  uint64_t total = 0;
  for (uint64_t i = 0; i < words.count; ++i) total += words[i].length() + 1;
  DynArray<char16_t> chars;
  if (!chars.resize(total + 1)) return WString();
  uint64_t at = 0;
  for (uint64_t i = 0; i < words.count; ++i) {
    for (char16_t c : words[i].view()) chars[at++] = c;
    chars[at++] = u' ';
  }
  chars[at] = u'\0';
  return WString(std::move(chars));
}

WString wstring_from_utf8(std::string_view text) noexcept {
  // At most one 16-bit unit per byte.
  DynArray<char16_t> units;
  if (text.empty() || !units.resize(text.size() + 1)) return WString();
  uint64_t n = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t len = utf8_sequence(text, i, cp);
    if (len == 0) {
      units[n++] = static_cast<unsigned char>(text[i]);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units[n++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      units[n++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      units[n++] = static_cast<char16_t>(cp);
    }
    i += len;
  }
  return wstring_from_utf16(std::u16string_view(units.data, static_cast<size_t>(n)));
}
