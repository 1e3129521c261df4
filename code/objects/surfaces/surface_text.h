#pragma once
// The line handling the OBJ, STL and PLY readers share: a line is cut into
// words at blanks, tabs, CR and LF; keywords are compared with 'A'..'Z'
// folded; numbers are read as the foundation parsers read them (a number at
// the start of the word, the rest ignored).
#include <cstdint>
#include <string_view>

#include "core/ascii_text.h"
#include "core/grow_buffer.h"
#include "core/number_scan.h"
#include "core/text_file.h"

// The words of one line, reused from line to line.
struct LineWords {
  GrowBuffer<std::u16string_view> words;

  uint64_t size() const noexcept { return words.used; }
  std::u16string_view operator[](uint64_t i) const noexcept { return words.storage.data[i]; }
  // false when memory ran out.
  bool split(std::u16string_view line) noexcept {
    words.used = 0;
    uint64_t i = 0;
    const uint64_t n = line.size();
    while (i < n) {
      while (i < n && is_blank(line[i])) ++i;
      const uint64_t start = i;
      while (i < n && !is_blank(line[i])) ++i;
      if (i > start && !words.push(line.substr(start, i - start))) return false;
    }
    return true;
  }
  bool keyword_is(uint64_t i, std::u16string_view lower_keyword) const noexcept {
    return i < size() && same_text_ignoring_case((*this)[i], lower_keyword);
  }
};

inline bool parse_real_word(std::u16string_view w, double& v) noexcept { return scan_double(w.data(), w.size(), v); }
inline bool parse_signed_word(std::u16string_view w, int64_t& v) noexcept { return scan_int64(w.data(), w.size(), v); }
inline bool parse_unsigned_word(std::u16string_view w, uint64_t& v) noexcept {
  return scan_uint64(w.data(), w.size(), v);
}

// A vertex line: the keyword and exactly three numbers.
inline bool parse_vertex_words(const LineWords& words, double v[3]) noexcept {
  if (words.size() != 4) return false;
  for (uint64_t i = 0; i < 3; ++i) {
    if (!parse_real_word(words[i + 1], v[i])) return false;
  }
  return true;
}

// Hands every line to reader.line (which returns false to stop); true when
// the file was read and the reader is still content (reader.ok).
template <class Reader>
bool read_surface_lines(WString path, Reader& reader) noexcept {
  const bool read = for_each_text_line(std::move(path), LineEnds::kLf,
                                       [&reader](std::u16string_view line) noexcept { return reader.line(line); });
  return read && reader.ok;
}
