/*
 * Turns the text of a setting into a checked value, or logs why it cannot. The range-checked
 * readers share one order: parse into a local, test it, and assign the target last, which is what
 * keeps an earlier setting intact after a refusal. The helpers in the unnamed namespace do the
 * parsing and the logging. The two functions at the end work on values already stored, testing
 * them against a table's width or against each other.
 */
#include "code/seismic/engine/project_value_checks.h"

#include <utility>

#include "core/number_parse.h"
#include "core/program_log.h"

namespace {

// The key is appended directly, so each message has to end with a blank. The result is false in
// all cases, which lets a check return it as its own.
bool refuse(const char* message, const WString& key) noexcept {
  program_log_error(concat_wstring(wstring_from_narrow(message), key));
  return false;
}

constexpr const char* kNoNumber = "Error: No numeric value specified for ";
constexpr const char* kPositive = "Error: Only positive values allowed for ";
constexpr const char* kNonNegative = "Error: Only positive or null values allowed for ";

bool integer_of(const WString& key, const WString& value, int64_t& out) noexcept {
  if (!parse_int64(copy_wstring(value), out)) return refuse(kNoNumber, key);
  return true;
}

bool real_of(const WString& key, const WString& value, double& out) noexcept {
  if (!parse_double(copy_wstring(value), out)) return refuse(kNoNumber, key);
  return true;
}

// Stops at the first value that fails. An empty list passes, so the list readers built on this do
// not demand any entries.
template <class T, class Ok>
bool every(const DynArray<T>& values, Ok ok) noexcept {
  for (uint64_t i = 0; i < values.count; ++i) {
    if (!ok(values.data[i])) return false;
  }
  return true;
}

// The parser writes straight into out, so callers pass a local list and move it to their target
// after their own checks.
bool integers_of(const WString& key, const WString& value, Int64Array& out) noexcept {
  if (!parse_int64_tokens(copy_wstring(value), out)) return refuse(kNoNumber, key);
  return true;
}

}  // namespace

bool read_column_number(const WString& key, const WString& value, int64_t& out) noexcept {
  int64_t v = 0;
  if (!integer_of(key, value, v)) return false;
  // Zero must be refused here: subtracting 1 would store it as -1, the mark for an unused column.
  // A 3 in the file is stored as 2, and -1 stays -1.
  if (v != -1 && v < 1) return refuse("Error: Only positive (or -1 if not used) values allowed for ", key);
  out = v == -1 ? -1 : v - 1;
  return true;
}

bool read_positive_integer(const WString& key, const WString& value, int64_t& out) noexcept {
  int64_t v = 0;
  if (!integer_of(key, value, v)) return false;
  // The test sees the integer already cut from the text, so "1.5" passes as 1 while "0.9" is
  // refused as 0.
  if (v < 1) return refuse(kPositive, key);
  out = v;
  return true;
}

bool read_nonnegative_integer(const WString& key, const WString& value, int64_t& out) noexcept {
  int64_t v = 0;
  if (!integer_of(key, value, v)) return false;
  if (v < 0) return refuse(kNonNegative, key);
  out = v;
  return true;
}

bool read_real(const WString& key, const WString& value, double& out) noexcept { return real_of(key, value, out); }

bool read_positive_real(const WString& key, const WString& value, double& out) noexcept {
  double v = 0;
  if (!real_of(key, value, v)) return false;
  // Written as a negated comparison so that NaN is refused too; v <= 0 would let it through.
  if (!(v > 0)) return refuse(kPositive, key);
  out = v;
  return true;
}

bool read_nonnegative_real(const WString& key, const WString& value, double& out) noexcept {
  double v = 0;
  if (!real_of(key, value, v)) return false;
  // The negation refuses NaN here as well, while 0 is accepted.
  if (!(v >= 0)) return refuse(kNonNegative, key);
  out = v;
  return true;
}

bool read_switch(const WString& key, const WString& value, bool& out) noexcept {
  int64_t v = 0;
  if (!integer_of(key, value, v)) return false;
  // Zero is not a way to say off: the file's switch is 1 or 2, and any other integer is refused.
  if (v != 1 && v != 2) return refuse("Error: Only 1 and 2 values allowed for ", key);
  out = v == 1;
  return true;
}

bool read_real_list(const WString& key, const WString& value, DoubleArray& out) noexcept {
  DoubleArray v;
  if (!parse_double_list(copy_wstring(value), v)) return refuse(kNoNumber, key);
  out = std::move(v);
  return true;
}

bool read_positive_real_list(const WString& key, const WString& value, DoubleArray& out) noexcept {
  DoubleArray v;
  if (!parse_double_list(copy_wstring(value), v)) return refuse(kNoNumber, key);
  if (!every(v, [](double x) { return x > 0; })) return refuse(kNonNegative, key);
  out = std::move(v);
  return true;
}

bool read_positive_integer_list(const WString& key, const WString& value, Int64Array& out) noexcept {
  Int64Array v;
  if (!integers_of(key, value, v)) return false;
  if (!every(v, [](int64_t x) { return x >= 1; })) return refuse(kPositive, key);
  out = std::move(v);
  return true;
}

bool read_nonnegative_integer_list(const WString& key, const WString& value, Int64Array& out) noexcept {
  Int64Array v;
  if (!integers_of(key, value, v)) return false;
  if (!every(v, [](int64_t x) { return x >= 0; })) return refuse(kNonNegative, key);
  out = std::move(v);
  return true;
}

bool read_word_list(const WString& key, const WString& value, WStringArray& out) noexcept {
  WStringArray v;
  if (!split_whitespace(copy_wstring(value), v)) return refuse("Error: Invalid value specified for ", key);
  out = std::move(v);
  return true;
}

bool read_boundary_conds(const WString& key, const WString& value, Int64Array& out) noexcept {
  Int64Array v;
  if (!integers_of(key, value, v)) return false;
  if (v.count != 5 && v.count != 6) return refuse("Error: Required 5 or 6 values for ", key);
  // The count is tested before the default is added, so the stored list has six entries in either
  // case: 1 1 1 1 1 becomes 1 1 1 1 1 2.
  if (v.count == 5 && !v.push_back(2)) return false;
  out = std::move(v);
  return true;
}

bool read_anomaly(const WString& key, const WString& value, Matrix& out) noexcept {
  DoubleArray v;
  if (!parse_double_list(copy_wstring(value), v)) return refuse(kNoNumber, key);
  if (v.count != 7) return refuse("Error: Required 7 values for ", key);
  // Equal limits pass, so a box may have no extent along an axis; only a reversed pair such as 10
  // 5 is refused.
  if (v.data[0] > v.data[1] || v.data[2] > v.data[3] || v.data[4] > v.data[5]) {
    return refuse("Error: Bad limits for ", key);
  }
  if (!(v.data[6] >= 0)) return refuse(kNonNegative, key);
  Matrix row;
  // The row is built apart and moved at the end, so a failed resize does not disturb out. The
  // seven numbers shift one column to the right behind the leading 0.0, which puts the box limits
  // in columns 1 to 6 and the value in column 7.
  if (!row.resize(1, 8)) return false;
  row.at(0, 0) = 0.0;
  for (uint64_t c = 0; c < 7; ++c) row.at(0, c + 1) = v.data[c];
  out = std::move(row);
  return true;
}

bool check_table_column(int64_t column, const WString& key, uint64_t cells) noexcept {
  // The column is the stored, zero-based one: with 5 cells, 4 passes and 5 is refused. Testing the
  // sign first keeps a negative column away from the unsigned cast.
  if (column == -1 || (column >= 0 && static_cast<uint64_t>(column) < cells)) return true;
  return refuse("Error: Bad column index for ", key);
}

bool check_mesh_axis(const DoubleArray& sizes, const DoubleArray& maxima, const DoubleArray& depths,
                     const WString& axis) noexcept {
  // A single entry passes, but an empty list or a repeated value does not: 10 20 20 is refused.
  auto increasing = [](const DoubleArray& a) {
    if (!a.has_data()) return false;
    for (uint64_t i = 1; i < a.count; ++i) {
      if (!(a.data[i] > a.data[i - 1])) return false;
    }
    return true;
  };
  // Of sizes only the presence is tested; neither its values nor the lengths of the three lists
  // are compared here.
  if (sizes.has_data() && increasing(maxima) && increasing(depths)) return true;
  return refuse("Error: Bad mesh setting for axe ", axis);
}
