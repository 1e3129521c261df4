/*
 * Builds each line or header piece of the project file in one growing byte buffer and hands it to
 * the text file in a single write. The value methods append to the buffer; end_line and
 * write_piece send it through flush, which empties it for the next line. The key methods wrap this
 * into a complete line: key, value, line end. A failed allocation or write clears ok_, and from
 * then on nothing more reaches the file.
 */
#include "ert/project/project_line_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/alloc.h"
#include "core/number_print.h"

namespace {
constexpr uint64_t kFirstCapacity = 256;

// Values that are exactly a number of millionths below 1e9 in magnitude
// (coordinates, rounded model values) are printed from that integer: the
// text equals the standard real text, whose 15 significant digits give back
// the same decimal, at a fraction of the cost.
constexpr double kMillionths = 1e6;
// Below this limit the scaled value is at most 1e15, which int64_t holds and a double represents
// exactly, so the casts below lose nothing.
constexpr double kFastLimit = 1e9;

// The text of v into out (24 bytes) when v takes the fast path; 0 otherwise.
int print_millionths(char* out, double v) noexcept {
  // The negated test also turns NaN and the infinities away. Negative zero leaves here too, as the
  // integer 0 would lose its sign.
  if (!(std::fabs(v) < kFastLimit) || (v == 0.0 && std::signbit(v))) return 0;
  const double scaled = std::nearbyint(v * kMillionths);
  // Only a value that survives the round trip is taken: 0.1 gives 100000 and back 0.1, while 1/3
  // gives 333333 and back 0.333333, so it is left to the standard printer.
  if (static_cast<double>(static_cast<int64_t>(scaled)) / kMillionths != v) return 0;
  int64_t m = static_cast<int64_t>(scaled);
  char* p = out;
  if (m < 0) {
    *p++ = '-';
    // The sign is printed apart because the whole part cannot carry it: -0.5 has a whole part of
    // 0.
    m = -m;
  }
  const int64_t whole = m / 1000000;
  int64_t fraction = m % 1000000;
  p = std::to_chars(p, out + 24, whole).ptr;
  if (fraction != 0) {
    char digits[6];
    // Filling from the right keeps the leading zeros: 12.05 leaves a fraction of 50000, the digits
    // become 050000, and trimming the end gives 05. The trimming stops because the fraction is not
    // zero.
    for (int i = 5; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    int n = 6;
    while (digits[n - 1] == '0') --n;
    *p++ = '.';
    for (int i = 0; i < n; ++i) *p++ = digits[i];
  }
  return static_cast<int>(p - out);
}
}  // namespace

// Makes room for more bytes after used_ by doubling: with capacity 256, used_ 250 and more 300 it
// passes 512 (262 free) and settles on 1024 (774 free).
bool ProjectLineWriter::grow(uint64_t more) noexcept {
  if (!ok_) return false;
  uint64_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_;
  while (capacity - used_ < more) capacity *= 2;
  // The old buffer is freed only after the new one is filled, so a failed allocation leaves bytes_
  // and capacity_ consistent for the destructor and later appends.
  char* grown = alloc_array_uninit<char>(capacity);
  if (grown == nullptr) {
    ok_ = false;
    return false;
  }
  if (used_ != 0) std::memcpy(grown, bytes_, used_);
  free_array(bytes_);
  bytes_ = grown;
  capacity_ = capacity;
  return true;
}

void ProjectLineWriter::bytes(const char* s, uint64_t n) noexcept {
  if (capacity_ - used_ < n && !grow(n)) return;
  std::memcpy(bytes_ + used_, s, n);
  used_ += n;
}

// Room for the whole text is reserved once, which is why the loop stores without testing the
// capacity.
void ProjectLineWriter::text(std::u16string_view s) noexcept {
  if (capacity_ - used_ < s.size() && !grow(s.size())) return;
  for (char16_t c : s) bytes_[used_++] = c < 256 ? static_cast<char>(c) : '\0';
}

void ProjectLineWriter::real(double v) noexcept {
  char buf[400];
  int n = print_millionths(buf, v);
  // 0 can serve as the "not taken" mark because the fast path prints at least one digit.
  if (n == 0) n = print_standard_double(buf, v);
  bytes(buf, static_cast<uint64_t>(n));
}

void ProjectLineWriter::unsigned_value(uint64_t v) noexcept {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  bytes(buf, static_cast<uint64_t>(r.ptr - buf));
}

void ProjectLineWriter::integer(int64_t v) noexcept {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  bytes(buf, static_cast<uint64_t>(r.ptr - buf));
}

void ProjectLineWriter::reals(const DoubleArray& values) noexcept {
  for (uint64_t i = 0; i < values.count && values.data != nullptr; ++i) {
    if (i > 0) tab();
    real(values.data[i]);
  }
}

// The cast changes negative entries: -1 is written as 18446744073709551615.
void ProjectLineWriter::unsigned_list(const Int64Array& values) noexcept {
  for (uint64_t i = 0; i < values.count && values.data != nullptr; ++i) {
    if (i > 0) tab();
    unsigned_value(static_cast<uint64_t>(values.data[i]));
  }
}

void ProjectLineWriter::texts(const WStringArray& values) noexcept {
  for (uint64_t i = 0; i < values.count && values.data != nullptr; ++i) {
    if (i > 0) tab();
    text(values.data[i]);
  }
}

bool ProjectLineWriter::flush() noexcept {
  if (ok_ && used_ != 0 && !file_.write_raw(bytes_, used_)) ok_ = false;
  // Emptied even after a failure; the capacity stays, so later lines reuse the allocation.
  used_ = 0;
  return ok_;
}

void ProjectLineWriter::local_date() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  const int n = std::snprintf(date, sizeof date, "%04d/%02d/%02d ", local.tm_year + 1900, local.tm_mon + 1,
                              local.tm_mday);
  if (n > 0) bytes(date, static_cast<uint64_t>(n));
}

// If an append failed while the line was built, flush writes none of it, so no shortened line
// reaches the file.
bool ProjectLineWriter::end_line() noexcept {
  byte('\r');
  byte('\n');
  return flush();
}

bool ProjectLineWriter::write_piece() noexcept { return flush(); }

void ProjectLineWriter::key_start(std::u16string_view key) noexcept {
  byte('#');
  text(key);
  byte('=');
  byte(' ');
}

void ProjectLineWriter::key_start_without_blank(std::u16string_view key) noexcept {
  byte('#');
  text(key);
  byte('=');
}

bool ProjectLineWriter::key_integer(std::u16string_view key, int64_t v) noexcept {
  key_start(key);
  integer(v);
  return end_line();
}

bool ProjectLineWriter::key_unsigned(std::u16string_view key, uint64_t v) noexcept {
  key_start(key);
  unsigned_value(v);
  return end_line();
}

bool ProjectLineWriter::key_yes_no(std::u16string_view key, bool v) noexcept {
  key_start(key);
  yes_no(v);
  return end_line();
}

bool ProjectLineWriter::key_real(std::u16string_view key, double v) noexcept {
  key_start(key);
  real(v);
  return end_line();
}

bool ProjectLineWriter::key_reals(std::u16string_view key, const DoubleArray& v) noexcept {
  key_start(key);
  reals(v);
  return end_line();
}

bool ProjectLineWriter::key_unsigned_list(std::u16string_view key, const Int64Array& v) noexcept {
  key_start(key);
  unsigned_list(v);
  return end_line();
}

bool ProjectLineWriter::key_texts(std::u16string_view key, const WStringArray& v) noexcept {
  key_start(key);
  texts(v);
  return end_line();
}
