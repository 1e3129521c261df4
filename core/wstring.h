#pragma once
// WString: the text record, a DynArray of 16-bit characters (char16_t) whose
// count INCLUDES the terminating NUL. Length = count - 1 (0 when count is 0).
// Count 0 or 1, or no data, is the empty text; results that come out empty
// have count 0 and no storage. Characters compare as unsigned 16-bit values.
//
// Ownership as for every DynArray: the holder owns the storage, the
// destructor releases it, copies are explicit (copy_wstring, assign), moves
// leave the source empty. A WString parameter taken BY VALUE is CONSUMED
// (pass std::move(s) or a temporary). No operation throws; an allocation
// failure gives the empty text, or false with the text unchanged for insert.
//
// WStringArray is a DynArray<WString>: sized with empty elements, released
// element by element; its copies, slices, gathers and inserts copy every
// string (see dyn_array.h for the operations).
#include <cstdint>
#include <string_view>

#include "core/dyn_array.h"

struct WString : DynArray<char16_t> {
  WString() noexcept = default;
  WString(WString&&) noexcept = default;
  WString& operator=(WString&&) noexcept = default;
  // Takes over a character block whose count includes the NUL.
  explicit WString(DynArray<char16_t>&& chars) noexcept : DynArray<char16_t>(std::move(chars)) {}

  // count - 1, 0 when count is 0.
  uint64_t length() const noexcept { return count == 0 ? 0 : count - 1; }
  bool is_empty_text() const noexcept { return count <= 1 || data == nullptr; }
  // The characters without the NUL.
  std::u16string_view view() const noexcept {
    return is_empty_text() ? std::u16string_view() : std::u16string_view(data, length());
  }

  // Room for n characters including the NUL (n >= 1); characters are not set.
  bool allocate(uint64_t n) noexcept { return resize(n); }

  // The text becomes a copy of source; an empty source or a failed
  // allocation leaves it empty (count 0). true when the copy was made or
  // the source is empty.
  bool assign(const WString& source) noexcept;

  // other inserted before character pos (pos <= length); other is read.
  // On allocation failure the text is left unchanged and the result is false.
  bool insert(uint64_t pos, const WString& other) noexcept;

  // The last n characters; the whole text when shorter; empty for n = 0.
  WString right(uint64_t n) const noexcept;
  // The first n characters (n <= length); empty for n = 0.
  WString left_part(uint64_t n) const noexcept;

  // The next token from character position on (position is read and
  // advanced); runs of separators give no empty tokens; a token ends ON the
  // separator that closes it. The empty text when no character is left.
  WString next_token(char16_t separator, uint64_t& position) const noexcept;

  // 'A'..'Z' become 'a'..'z'; nothing else changes.
  void lower_ascii() noexcept;

  // Remove the leading (trailing) characters that occur in set. false when
  // the shorter text cannot be allocated; the text is then unchanged.
  bool trim_left_set(const WString& set) noexcept;
  bool trim_right_set(const WString& set) noexcept;

  // true when the texts differ; other is consumed.
  bool differs(WString other) const noexcept;
  bool differs_consuming(WString other) const noexcept { return differs(std::move(other)); }
  // Exact comparison (same length, same characters); nothing consumed.
  bool equals(const WString& other) const noexcept { return view() == other.view(); }

  // The text of a NUL-terminated 16-bit text: sized to its length + 1 (the
  // same count keeps the block). A null pointer leaves the text as it was; a
  // failed allocation leaves it empty (false).
  bool from_wide_text(const char16_t* text) noexcept;
  // The text length is 0 (count 0 or 1) or there is no storage.
  bool is_empty() const noexcept { return is_empty_text(); }
  char16_t* char_pointer(uint64_t i) noexcept { return data + i; }
  WString& assign_wrapper(const WString& source) noexcept {
    assign(source);
    return *this;
  }
  // other after the last character; other is read. false: unchanged.
  bool append(const WString& other) noexcept { return insert(length(), other); }
  // 'a'..'z' become 'A'..'Z'; nothing else changes.
  void to_upper_ascii() noexcept;
  // Every character becomes a blank; the length stays.
  void fill_with_spaces() noexcept;
};

using WStringArray = DynArray<WString>;
using WStringArrayArray = DynArray<WStringArray>;

// Deep copy; an empty source gives count 0.
WString copy_wstring(const WString& source) noexcept;
// true when a and b are equal (case matters); b is consumed.
bool compare_wstring(const WString& a, WString b) noexcept;
// text (consumed) with every blank, tab, CR and LF replaced by '_'.
WString underscore_blanks(WString text) noexcept;
// Characters start..end inclusive (end < length); empty when end < start.
WString substring(const WString& text, uint64_t start, uint64_t end) noexcept;
// From NUL-terminated 8-bit text, each byte becoming the code unit of the
// same value (0..255). A null pointer gives count 0, "" gives count 1.
WString wstring_from_narrow(const char* text) noexcept;
// One character from one 8-bit character (count 2).
WString wstring_from_char(char c) noexcept;
// first followed by second; first is consumed, second is read.
WString concat_wstring(WString first, const WString& second) noexcept;
// A text holding the given UTF-16 code units (count 0 when empty).
WString wstring_from_utf16(std::u16string_view text) noexcept;

// Releases every element, then the storage.
inline void destroy_wstring_array(WStringArray& a) noexcept { a.release(); }

// The stable key ordering of dyn_array.h for a text column.
inline bool order_by_text_key(WStringArray& out, WStringArray values, Int64Array order, Int64Array& perm) noexcept {
  return order_by_key(out, std::move(values), std::move(order), perm);
}

// The first character of text (consumed) that is one of "TFtf10" decides:
// '1', 'T', 't' store 1 in out, '0', 'F', 'f' store 0, and the result is
// true. false, out untouched, when there is none.
bool parse_bool_token(WString text, uint8_t& out) noexcept;

// Every occurrence of from (non-empty) in text replaced by to, scanning on
// after each inserted text, so a to that holds from is not replaced again.
// An empty from, or memory running out, leaves the text as it was (false).
bool replace_all(WString& text, std::u16string_view from, std::u16string_view to) noexcept;
