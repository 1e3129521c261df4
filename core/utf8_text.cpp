/*
 * Turns UTF-8 bytes into 16-bit text and tells whether bytes are UTF-8 at all. One sequence check
 * serves both uses: the decoder copies a unit that starts no valid sequence as it stands, while
 * the validity test fails on it. For a command file without a byte-order mark the test covers all
 * pieces before the first is decoded, so a single piece that is not UTF-8 leaves the others
 * undecoded too.
 */
#include "core/utf8_text.h"

#include "core/dyn_array.h"

namespace {

// One unit of the text: a byte of narrow text, a character of wide text.
char32_t unit_of(char c) noexcept { return static_cast<unsigned char>(c); }
char32_t unit_of(char16_t c) noexcept { return c; }

// Length of the UTF-8 sequence at unit i and its code point; 0 when the
// units there are not a valid sequence. Units are bytes (0..255).
template <class Units>
size_t utf8_sequence(const Units& text, size_t i, char32_t& cp) noexcept {
  const auto b = [&](size_t k) { return unit_of(text[k]); };
  const char32_t lead = b(i);
  size_t n = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, cp = lead & 0x1Fu, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, cp = lead & 0x0Fu, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, cp = lead & 0x07u, min = 0x10000;
  } else {
    // ASCII ends here as well: the decoder copies it as a unit of its own, and bytes_are_utf8
    // steps over it before asking.
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    // The mask looks at bits 6 and 7 only, so 0x180 would pass for a continuation byte without the
    // range test.
    if (b(i + k) > 0xFFu || (b(i + k) & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3Fu);
  }
  // E0 80 80 has the right shape but gives 0, below the 0x800 that a three-byte form must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

template <class Units>
WString decode_utf8(const Units& text) noexcept {
  // At most one 16-bit unit per byte.
  DynArray<char16_t> units;
  if (text.empty() || !units.resize(text.size() + 1)) return WString();
  uint64_t n = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t len = utf8_sequence(text, i, cp);
    if (len == 0) {
      units[n++] = static_cast<char16_t>(unit_of(text[i]));
      ++i;
      continue;
    }
    // Such a code point needs a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D
    // and 0xDE00.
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

}  // namespace

WString wstring_from_utf8(std::string_view text) noexcept { return decode_utf8(text); }

WString wstring_from_utf8_bytes(std::u16string_view bytes) noexcept { return decode_utf8(bytes); }

bool bytes_are_utf8(std::u16string_view bytes) noexcept {
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t len = utf8_sequence(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool decode_command_file_text(WString* texts, uint64_t n, bool utf8_mark) noexcept {
  if (!utf8_mark) {
    for (uint64_t i = 0; i < n; ++i) {
      if (!bytes_are_utf8(texts[i].view())) return true;
    }
  }
  for (uint64_t i = 0; i < n; ++i) {
    if (texts[i].is_empty_text()) continue;
    WString decoded = wstring_from_utf8_bytes(texts[i].view());
    // A non-empty piece decodes to at least one character, so an empty result means a failed
    // allocation.
    if (decoded.is_empty_text()) return false;
    texts[i] = std::move(decoded);
  }
  return true;
}
