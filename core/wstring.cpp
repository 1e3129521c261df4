/*
 * Copies, cuts, joins, trims, tokenizes and converts texts. Copies and cuts go through one helper
 * that allocates the length plus the NUL and hands the block to a new text. Inserting, trimming
 * and replacing build the new text beside the old and move it in only once it is complete, while
 * changes of case and filling write in place and keep the count. An empty result and a failed
 * allocation look alike coming from the helper, so callers that must tell them apart settle the
 * empty cases first.
 */
#include "core/wstring.h"

#include <cstring>

#include "core/ascii_text.h"
#include "core/grow_buffer.h"
#include "core/text_builder.h"

namespace {

// A text of the n characters at chars (n may be 0: the empty text).
WString text_of(const char16_t* chars, uint64_t n) noexcept {
  WString out;
  // For the largest n, n + 1 below would wrap to 0.
  if (n == 0 || n == UINT64_MAX) return out;
  // Every character is written below: no zeroing first (texts run to
  // hundreds of megabytes in reports).
  char16_t* block = alloc_array_uninit<char16_t>(n + 1);
  if (block == nullptr) return out;
  dyn_detail::copy_elements(block, chars, n);
  block[n] = u'\0';
  out.adopt(block, n + 1);
  return out;
}

bool in_set(const WString& set, char16_t c) noexcept {
  for (char16_t s : set.view()) {
    if (s == c) return true;
  }
  return false;
}

}  // namespace

bool WString::assign(const WString& source) noexcept {
  // Without this, a failed copy of the text onto itself would lose it.
  if (this == &source) return true;
  if (source.is_empty_text()) {
    release();
    return true;
  }
  WString copy = text_of(source.data, source.length());
  // Read before the move, which empties copy.
  const bool ok = copy.has_data();
  *this = std::move(copy);
  return ok;
}

bool WString::insert(uint64_t pos, const WString& other) noexcept {
  const uint64_t a = length();
  const uint64_t k = other.length();
  if (k == 0) return true;
  // Keeps a + k + 1, the count with the NUL, from wrapping round.
  if (k > UINT64_MAX - a - 1) return false;
  // The old block stays intact until the final move, so other may be this very text. Inserting
  // "XY" at 2 in "abcd" allocates 7 characters and writes "ab", "XY", "cd" and the NUL.
  WString grown;
  if (!grown.allocate(a + k + 1)) return false;
  dyn_detail::copy_elements(grown.data, data, pos);
  dyn_detail::copy_elements(grown.data + pos, other.data, k);
  dyn_detail::copy_elements(grown.data + pos + k, data + pos, a - pos);
  grown.data[a + k] = u'\0';
  *this = std::move(grown);
  return true;
}

WString WString::right(uint64_t n) const noexcept {
  const uint64_t a = length();
  if (n == 0 || a == 0) return WString();
  if (n >= a) return copy_wstring(*this);
  return text_of(data + (a - n), n);
}

WString WString::left_part(uint64_t n) const noexcept {
  if (n == 0 || is_empty_text()) return WString();
  return text_of(data, n);
}

// With ',' and position 0, ",,ab,c" gives "ab" and leaves position at 4, on the comma. The next
// call skips that comma, gives "c" and leaves position at 6, the length.
WString WString::next_token(char16_t separator, uint64_t& position) const noexcept {
  const uint64_t a = length();
  GrowBuffer<char16_t> token;
  for (; position < a; ++position) {
    const char16_t c = data[position];
    if (c == separator) {
      if (token.used != 0) break;
      continue;
    }
    if (!token.push(c)) return WString();
  }
  return text_of(token.storage.data, token.used);
}

void WString::lower_ascii() noexcept {
  for (uint64_t i = 0; i < length(); ++i) {
    data[i] = fold_ascii(data[i]);
  }
}

bool WString::trim_left_set(const WString& set) noexcept {
  const uint64_t a = length();
  uint64_t k = 0;
  while (k < a && in_set(set, data[k])) ++k;
  if (k == 0) return true;
  // Handled apart because substring would give the empty text here, which the test below takes for
  // a failed allocation.
  if (k == a) {
    release();
    return true;
  }
  WString rest = substring(*this, k, a - 1);
  if (!rest.has_data()) return false;
  *this = std::move(rest);
  return true;
}

bool WString::trim_right_set(const WString& set) noexcept {
  const uint64_t a = length();
  uint64_t keep = a;
  while (keep > 0 && in_set(set, data[keep - 1])) --keep;
  if (keep == a) return true;
  // As in trim_left_set; besides, keep - 1 would wrap round for 0.
  if (keep == 0) {
    release();
    return true;
  }
  WString rest = substring(*this, 0, keep - 1);
  if (!rest.has_data()) return false;
  *this = std::move(rest);
  return true;
}

bool WString::differs(WString other) const noexcept { return !equals(other); }

bool WString::from_wide_text(const char16_t* text) noexcept {
  if (text == nullptr) return true;
  const uint64_t n = std::char_traits<char16_t>::length(text);
  if (!allocate(n + 1)) return false;
  dyn_detail::copy_elements(data, text, n + 1);
  return true;
}

void WString::to_upper_ascii() noexcept {
  for (uint64_t i = 0; i < length(); ++i) {
    if (data[i] >= u'a' && data[i] <= u'z') data[i] = static_cast<char16_t>(data[i] - (u'a' - u'A'));
  }
}

void WString::fill_with_spaces() noexcept {
  for (uint64_t i = 0; i < length(); ++i) data[i] = u' ';
}

bool parse_bool_token(WString text, uint8_t& out) noexcept {
  // Characters outside the set are passed over wherever they stand: ".true." skips the dot and is
  // decided by its 't'.
  for (char16_t c : text.view()) {
    if (c == u'1' || c == u'T' || c == u't') {
      out = 1;
      return true;
    }
    if (c == u'0' || c == u'F' || c == u'f') {
      out = 0;
      return true;
    }
  }
  return false;
}

WString copy_wstring(const WString& source) noexcept {
  WString out;
  // The result can go unread: a failed assign leaves out empty, which is what the caller gets on
  // failure.
  out.assign(source);
  return out;
}

bool compare_wstring(const WString& a, WString b) noexcept { return a.equals(b); }

WString underscore_blanks(WString text) noexcept {
  for (uint64_t i = 0; i < text.length(); ++i) {
    const char16_t c = text.data[i];
    if (is_blank(c)) text.data[i] = u'_';
  }
  if (text.is_empty_text()) text.release();
  return text;
}

WString substring(const WString& text, uint64_t start, uint64_t end) noexcept {
  if (end < start || text.is_empty_text()) return WString();
  // Both ends belong to the part: 2..4 of "abcdef" is 4 - 2 + 1 = 3 characters, "cde".
  return text_of(text.data + start, end - start + 1);
}

WString wstring_from_narrow(const char* text) noexcept {
  WString out;
  if (text == nullptr) return out;
  const uint64_t n = std::strlen(text);
  if (!out.allocate(n + 1)) return out;
  // Each byte is the code unit of the same value, as in the default locale.
  for (uint64_t i = 0; i < n; ++i) out.data[i] = static_cast<unsigned char>(text[i]);
  out.data[n] = u'\0';
  return out;
}

WString wstring_from_char(char c) noexcept {
  WString out;
  if (!out.allocate(2)) return out;
  out.data[0] = static_cast<unsigned char>(c);
  out.data[1] = u'\0';
  return out;
}

WString concat_wstring(WString first, const WString& second) noexcept {
  // The length test brings two empty texts to count 0 even when first came in holding just a NUL.
  if (!first.insert(first.length(), second) || first.length() == 0) return WString();
  return first;
}

WString wstring_from_utf16(std::u16string_view text) noexcept { return text_of(text.data(), text.size()); }

bool replace_all(WString& text, std::u16string_view from, std::u16string_view to) noexcept {
  if (from.empty()) return false;
  const std::u16string_view source = text.view();
  if (source.find(from) == std::u16string_view::npos) return true;
  TextBuilder out;
  size_t pos = 0;
  // The search runs on the old text, not on out. Doubling the dot in "a.b" finds it at 1, adds "a"
  // and "..", and goes on from 2.
  for (size_t hit = source.find(from); hit != std::u16string_view::npos; hit = source.find(from, pos)) {
    out.add(source.substr(pos, hit - pos));
    out.add(to);
    pos = hit + from.size();
  }
  out.add(source.substr(pos));
  // The single adds go unchecked; the builder is asked once, before the text that source still
  // views is replaced.
  if (!out.ok()) return false;
  text = out.finish();
  return true;
}
