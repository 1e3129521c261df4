#pragma once
// The line writer of the project file: each line (or header piece) is built
// as bytes and written with one write, so a large block costs one buffered
// write per row and no text allocation per cell. Characters are narrowed as
// TextFile narrows them (below 256: that byte, else 0). Any failure, a
// buffer that cannot grow or a short write, makes the writer fail for good,
// so the caller tests only the result of each write.
#include <cstdint>
#include <string_view>

#include "core/dyn_array.h"
#include "core/text_file.h"
#include "core/wstring.h"

class ProjectLineWriter {
 public:
  explicit ProjectLineWriter(TextFile& file) noexcept : file_(file) {}
  ~ProjectLineWriter() { free_array(bytes_); }
  ProjectLineWriter(const ProjectLineWriter&) = delete;
  ProjectLineWriter& operator=(const ProjectLineWriter&) = delete;

  // ---- pieces of the line being built ----
  void text(std::u16string_view s) noexcept;  // one byte per character
  void text(const WString& s) noexcept { text(s.view()); }
  void tab() noexcept { byte('\t'); }
  void real(double v) noexcept;          // the file's real form (no exponent, NaN as 0)
  void unsigned_value(uint64_t v) noexcept;
  void integer(int64_t v) noexcept;      // signed decimal
  void yes_no(bool v) noexcept { unsigned_value(v ? 1 : 2); }
  void reals(const DoubleArray& values) noexcept;           // tab-separated
  void unsigned_list(const Int64Array& values) noexcept;    // tab-separated, each as unsigned
  void texts(const WStringArray& values) noexcept;          // tab-separated
  void local_date() noexcept;  // today's local date, "YYYY/MM/DD " (the header date of the writers)

  // Writes what was built followed by CR LF; false once anything failed.
  bool end_line() noexcept;
  // Writes what was built, without a line end (a header written in pieces).
  bool write_piece() noexcept;
  // A fixed or comment line, given without its line end.
  bool line(std::u16string_view s) noexcept {
    text(s);
    return end_line();
  }

  // ---- key lines "#key= value" CR LF ----
  bool key_integer(std::u16string_view key, int64_t v) noexcept;
  bool key_unsigned(std::u16string_view key, uint64_t v) noexcept;
  bool key_yes_no(std::u16string_view key, bool v) noexcept;
  bool key_real(std::u16string_view key, double v) noexcept;
  bool key_reals(std::u16string_view key, const DoubleArray& v) noexcept;
  bool key_unsigned_list(std::u16string_view key, const Int64Array& v) noexcept;
  bool key_texts(std::u16string_view key, const WStringArray& v) noexcept;
  // "#key=" with no blank after the equals sign (the node-size lines of a mesh).
  void key_start_without_blank(std::u16string_view key) noexcept;

  bool ok() const noexcept { return ok_; }

 private:
  void key_start(std::u16string_view key) noexcept;
  void byte(char c) noexcept {
    if (used_ < capacity_ || grow(1)) bytes_[used_++] = c;
  }
  void bytes(const char* s, uint64_t n) noexcept;
  bool grow(uint64_t more) noexcept;
  bool flush() noexcept;

  TextFile& file_;
  char* bytes_ = nullptr;
  uint64_t used_ = 0;
  uint64_t capacity_ = 0;
  bool ok_ = true;
};
