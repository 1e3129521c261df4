/*
 * Walks once over a script line and collects each word in a buffer, which is copied to the list
 * when the word ends. Three flags carry the state from character to character: inside a word,
 * inside quotes, and halfway through a doubled quote.
 */
#include "solver/command_words.h"

#include <string_view>

namespace {

bool is_quote(char16_t c) noexcept { return c == u'"' || c == u'\''; }
bool is_separator(char16_t c) noexcept { return c == u' ' || c == u'\t'; }

// Appends the collected characters as one word (an empty word is kept).
bool append_word(WStringArray& words, const char16_t* chars, uint64_t n) noexcept {
  WString word = wstring_from_utf16(std::u16string_view(chars, static_cast<size_t>(n)));
  // Characters without data mean that the copy failed; an empty word is legitimate.
  if (n != 0 && !word.has_data()) return false;
  return words.append(std::move(word));
}

}  // namespace

bool split_command_words(const WString& line, WStringArray& words) noexcept {
  const std::u16string_view text = line.view();
  if (text.empty()) return true;
  // A word is never longer than the line.
  DynArray<char16_t> buffer;
  if (!buffer.resize(text.size())) return false;
  uint64_t used = 0;
  bool open = false;
  bool quoted = false;
  bool doubled_quote = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!open) {
      if (is_separator(c)) continue;
      open = true;
      quoted = is_quote(c);
      used = 0;
      if (!quoted) buffer[used++] = c;
      continue;
    }
    if (!quoted) {
      if (is_separator(c)) {
        if (!append_word(words, buffer.data, used)) return false;
        open = false;
      } else {
        buffer[used++] = c;
      }
      continue;
    }
    if (!is_quote(c)) {
      buffer[used++] = c;
    } else if (doubled_quote) {
      buffer[used++] = c;
      doubled_quote = false;
    } else if (i + 1 < text.size() && text[i + 1] == c) {
      // The first quote of a pair only sets the flag and the second one is stored, so "a""b"
      // yields a"b as one word.
      doubled_quote = true;
    } else {
      if (!append_word(words, buffer.data, used)) return false;
      open = false;
    }
  }
  // The line's end closes an open word, even one whose closing quote is absent. A lone opening
  // quote with nothing behind it adds no word.
  if (open && used != 0) return append_word(words, buffer.data, used);
  return true;
}
