/*
 * Builds trimmed texts and folded keys as new strings, measuring what will be kept before storage
 * is requested.
 */
#include "core/ascii_text.h"

#include <utility>

bool trim_blanks(WString& text) noexcept {
  const std::u16string_view v = text.view();
  const std::u16string_view kept = trimmed(v);
  if (kept.size() == v.size()) return true;
  WString out = wstring_from_utf16(kept);
  // An empty copy means failure only when characters were kept; an all-blank text rightly becomes
  // empty.
  if (!kept.empty() && !out.has_data()) return false;
  text = std::move(out);
  return true;
}

WString folded_key(std::u16string_view text) noexcept {
  const std::u16string_view head = text.substr(0, text.find(u'='));
  uint64_t n = 0;
  for (char16_t c : head) n += is_blank(c) ? 0 : 1;
  WString key;
  if (n == 0 || !key.allocate(n + 1)) return key;
  uint64_t k = 0;
  for (char16_t c : head) {
    if (!is_blank(c)) key.data[k++] = fold_ascii(c);
  }
  key.data[k] = 0;
  return key;
}
