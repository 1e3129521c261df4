#pragma once
// TextBuilder: a WString built one character or one piece at a time in a
// doubling buffer (GrowBuffer), for formatters that produce many short
// pieces. Any append that fails makes the result the empty text, so a
// partial text is never taken for a whole one.
#include <cstdint>
#include <string_view>

#include "core/grow_buffer.h"
#include "core/wstring.h"

class TextBuilder {
 public:
  void add(char16_t c) noexcept {
    if (ok_) ok_ = chars_.push(c);
  }
  void add(std::u16string_view s) noexcept {
    for (char16_t c : s) add(c);
  }
  // n narrow characters, each byte becoming the character of the same value.
  void add_narrow(const char* s, int n) noexcept {
    for (int i = 0; i < n; ++i) add(static_cast<char16_t>(static_cast<unsigned char>(s[i])));
  }
  // Removes the last character (a separator after the last element).
  void drop_last() noexcept {
    if (chars_.used > 0) --chars_.used;
  }
  bool ok() const noexcept { return ok_; }
  // The text so far (count 0 when nothing was added or an append failed).
  WString finish() noexcept {
    if (!ok_ || chars_.used == 0 || !chars_.push(u'\0')) return WString();
    return WString(chars_.used_part());
  }

 private:
  GrowBuffer<char16_t> chars_;
  bool ok_ = true;
};
