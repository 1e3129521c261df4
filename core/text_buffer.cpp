/*
 * Grows a blank-filled text in blocks and copies appended characters over the blanks, handing out
 * only the used part.
 */
#include "core/text_buffer.h"

bool TextBuffer::append(WString s) noexcept {
  const uint64_t n = s.length();
  if (n == 0) return true;
  const uint64_t cap = capacity();
  if (n > UINT64_MAX - used) return false;
  if (used + n > cap) {
    // A block of at least n always suffices, as used never exceeds cap: 600 characters at capacity
    // 256 add 1024.
    uint64_t block = cap == 0 ? kFirstBlock : cap;
    while (block < n && block <= UINT64_MAX / 2) block *= 2;
    WString blanks;
    if (!blanks.allocate(block + 1)) return false;
    for (uint64_t i = 0; i < block; ++i) blanks.data[i] = u' ';
    blanks.data[block] = u'\0';
    if (!storage.insert(cap, blanks)) return false;
  }
  dyn_detail::copy_elements(storage.data + used, s.data, n);
  used += n;
  return true;
}

bool TextBuffer::append_copy(const WString& s) noexcept { return append(copy_wstring(s)); }

WString TextBuffer::to_wstring() const noexcept {
  // With used at 0, used - 1 would wrap.
  if (used == 0) return WString();
  return substring(storage, 0, used - 1);
}
