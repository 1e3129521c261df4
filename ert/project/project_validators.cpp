/*
 * Turns the text of one setting into a checked value, or prints a message that names the key and
 * returns false. The parse functions share one path: scalar_int, scalar_real or list_of tests for
 * an abort, copies the text and parses it, then the caller applies its own range or count rule. A
 * false result can also mean an aborted run, which prints nothing here. The functions at the end
 * check column indexes and mesh axes, warn about decimal commas and complete voltage, resistance
 * and current.
 */
#include "ert/project/project_validators.h"

#include <cmath>
#include <utility>

#include "core/message_table.h"
#include "core/number_parse.h"
#include "core/progress_node.h"
#include "core/report.h"

namespace {

constexpr std::u16string_view kNoNumber = u"Error: No numeric value specified for ";
constexpr std::u16string_view kOnlyPositive = u"Error: Only positive values allowed for ";
constexpr std::u16string_view kOnlyPositiveOrNull = u"Error: Only positive or null values allowed for ";
constexpr std::u16string_view kOnlyRelaxation = u"Error: Only >0 and <2 values allowed for ";
constexpr std::u16string_view kOnlyColumn = u"Error: Only positive (or -1 if not used) values allowed for ";
constexpr std::u16string_view kOnlyYesNo = u"Error: Only 1 and 2 values allowed for ";
constexpr std::u16string_view kOnlyPlusMinusOne = u"Error: Only 1 and -1 values allowed for ";
constexpr std::u16string_view kFiveOrSix = u"Error: Required 5 or 6 values for ";
constexpr std::u16string_view kOnlyBoundaryCodes = u"Error: Only 0, 1 and 2 values allowed for ";
constexpr std::u16string_view kSevenOrEight = u"Error: Required 7 or 8 values for ";
constexpr std::u16string_view kSeven = u"Error: Required 7 values for ";
constexpr std::u16string_view kBadLimits = u"Error: Bad limits for ";
constexpr std::u16string_view kOnlyPositiveRadius = u"Error: Only positive radius allowed for ";
constexpr std::u16string_view kOnly1dBorehole = u"Error: Only 1D borehole allowed for ";
constexpr std::u16string_view kBadColumn = u"Error: Bad column index for ";
constexpr std::u16string_view kBadMeshSetting = u"Error: Bad mesh setting for axe ";

// A borehole runs along one axis: exactly one pair of limits is this far apart.
constexpr double kBoreholeExtent = 1e-10;
// Values 0 to 5 are the lower and upper limits of the three axes and value 6 must not be negative;
// a borehole adds its radius as value 7.
constexpr uint64_t kAnomalyValues = 7;
constexpr uint64_t kBoreholeValues = 8;

bool run_aborted() { return progress_root().aborted.load(); }

// Returns false in every case, so that a check can report and leave in one statement.
bool refuse(std::u16string_view message, const WString& key) {
  report_error(concat_wstring(wstring_from_utf16(message), key));
  return false;
}

bool refuse_memory() {
  report_memory_error();
  return false;
}

// A working copy of the value text; false (memory reported) when it cannot be made.
bool copy_value(const WString& value, WString& copy) {
  copy = copy_wstring(value);
  // A copy without data means lost memory only if the value had text; an empty value passes and is
  // left to the parser to judge.
  if (value.is_empty_text() || copy.has_data()) return true;
  refuse_memory();
  return false;
}

// The parser takes over the text it is given, hence the working copy: value belongs to the caller
// and stays as it is.
bool scalar_int(const WString& key, const WString& value, int64_t& v) {
  WString copy;
  if (run_aborted() || !copy_value(value, copy)) return false;
  if (!parse_int64(std::move(copy), v)) return refuse(kNoNumber, key);
  return true;
}

bool scalar_real(const WString& key, const WString& value, double& v) {
  WString copy;
  if (run_aborted() || !copy_value(value, copy)) return false;
  if (!parse_double(std::move(copy), v)) return refuse(kNoNumber, key);
  return true;
}

// A list parse fails at a token that is no number (and, rarely, when the
// list cannot be allocated; the number message is printed then too).
template <class T, class Parse>
bool list_of(const WString& key, const WString& value, DynArray<T>& out, Parse parse) {
  WString copy;
  if (run_aborted() || !copy_value(value, copy)) return false;
  if (!parse(std::move(copy), out)) return refuse(kNoNumber, key);
  return true;
}

// True for an empty list, so the sign checks built on it do not demand that a list has entries.
template <class T, class Accept>
bool every_value(const DynArray<T>& values, Accept accept) {
  for (uint64_t i = 0; i < values.count; ++i) {
    if (!accept(values.data[i])) return false;
  }
  return true;
}

}  // namespace

// The result goes through a local, so out keeps its former value when the text or the range is
// refused. The other scalar parsers with a range rule work the same way.
bool parse_positive_int(const WString& key, const WString& value, int64_t& out) noexcept {
  int64_t v = 0;
  if (!scalar_int(key, value, v)) return false;
  if (v <= 0) return refuse(kOnlyPositive, key);
  out = v;
  return true;
}

bool parse_nonnegative_int(const WString& key, const WString& value, int64_t& out) noexcept {
  int64_t v = 0;
  if (!scalar_int(key, value, v)) return false;
  if (v < 0) return refuse(kOnlyPositiveOrNull, key);
  out = v;
  return true;
}

bool parse_real(const WString& key, const WString& value, double& out) noexcept {
  return scalar_real(key, value, out);
}

bool parse_positive_real(const WString& key, const WString& value, double& out) noexcept {
  double v = 0;
  if (!scalar_real(key, value, v)) return false;
  // Written as a negation so that NaN, which fails every comparison, is refused as well.
  if (!(v > 0)) return refuse(kOnlyPositive, key);
  out = v;
  return true;
}

bool parse_relaxation_factor(const WString& key, const WString& value, double& out) noexcept {
  double v = 0;
  if (!scalar_real(key, value, v)) return false;
  // Both ends are excluded: 1.5 passes, 0 and 2 do not, nor does NaN.
  if (!(v > 0 && v < 2)) return refuse(kOnlyRelaxation, key);
  out = v;
  return true;
}

bool parse_column_index(const WString& key, const WString& value, int64_t& out) noexcept {
  int64_t v = 0;
  if (!scalar_int(key, value, v)) return false;
  // Counts from 1 upwards pass, and -1 stands for a column that is not used; 0 and -2 are refused.
  if (v <= 0 && v != -1) return refuse(kOnlyColumn, key);
  out = v;
  return true;
}

bool parse_yes_no(const WString& key, const WString& value, bool& out) noexcept {
  int64_t v = 0;
  if (!scalar_int(key, value, v)) return false;
  if (v != 1 && v != 2) return refuse(kOnlyYesNo, key);
  // 1 becomes true and 2 becomes false, the same coding that yes_no of the line writer puts out.
  out = v == 1;
  return true;
}

bool parse_plus_minus_one(const WString& key, const WString& value, bool& out) noexcept {
  int64_t v = 0;
  if (!scalar_int(key, value, v)) return false;
  if (v != 1 && v != -1) return refuse(kOnlyPlusMinusOne, key);
  out = v == 1;
  return true;
}

bool parse_real_list(const WString& key, const WString& value, DoubleArray& out) noexcept {
  return list_of(key, value, out, parse_double_list);
}

// The list is parsed straight into out before the signs are checked, so out may be used only after
// a true result. This holds for the other list parsers that fill out directly.
bool parse_nonnegative_real_list(const WString& key, const WString& value, DoubleArray& out) noexcept {
  if (!list_of(key, value, out, parse_double_list)) return false;
  if (!every_value(out, [](double v) { return v >= 0; })) return refuse(kOnlyPositiveOrNull, key);
  return true;
}

// Only the number of values is checked here, not their order or sign.
bool parse_bounds_list(const WString& key, const WString& value, DoubleArray& out) noexcept {
  if (!list_of(key, value, out, parse_double_list)) return false;
  if (out.count != 5 && out.count != 6) return refuse(kFiveOrSix, key);
  return true;
}

// On success out holds six codes, whether five or six were given: "1 1 1 1 0" becomes 1 1 1 1 0 2.
// The codes are parsed into a list of their own so that their count is known before out is
// resized.
bool parse_boundary_conditions(const WString& key, const WString& value, Int64Array& out) noexcept {
  Int64Array codes;
  if (!list_of(key, value, codes, parse_int64_tokens)) return false;
  if (codes.count != 5 && codes.count != 6) return refuse(kFiveOrSix, key);
  if (!out.resize(6)) return refuse_memory();
  for (uint64_t i = 0; i < codes.count; ++i) {
    if (codes.data[i] < 0 || codes.data[i] > 2) return refuse(kOnlyBoundaryCodes, key);
    out.data[i] = codes.data[i];
  }
  // The top face is a free surface unless the file says otherwise.
  if (codes.count == 5) out.data[5] = 2;
  return true;
}

bool parse_positive_list(const WString& key, const WString& value, Int64Array& out) noexcept {
  if (!list_of(key, value, out, parse_int64_tokens)) return false;
  if (!every_value(out, [](int64_t v) { return v > 0; })) return refuse(kOnlyPositive, key);
  return true;
}

bool parse_nonnegative_list(const WString& key, const WString& value, Int64Array& out) noexcept {
  if (!list_of(key, value, out, parse_int64_tokens)) return false;
  if (!every_value(out, [](int64_t v) { return v >= 0; })) return refuse(kOnlyPositiveOrNull, key);
  return true;
}

// The key has no name because no message here mentions it. An empty value is a valid way to clear
// the list.
bool parse_name_list(const WString&, const WString& value, WStringArray& out) noexcept {
  if (run_aborted()) return false;
  if (value.is_empty_text()) {
    out.release();
    return true;
  }
  WString copy;
  if (!copy_value(value, copy)) return false;
  if (!split_whitespace(std::move(copy), out)) return refuse_memory();
  return true;
}

// Reads one anomaly, and the matrix that is filled tells its kind: box for seven values, borehole
// for eight. Both are released first, so a refused value does not leave an earlier anomaly behind.
// A caller that passes null for borehole accepts the seven-value form only.
bool parse_anomaly(const WString& key, const WString& value, Matrix& box, Matrix* borehole) noexcept {
  box.release();
  if (borehole != nullptr) borehole->release();
  DoubleArray v;
  if (!list_of(key, value, v, parse_double_list)) return false;
  if (borehole != nullptr) {
    if (v.count != kAnomalyValues && v.count != kBoreholeValues) return refuse(kSevenOrEight, key);
  } else if (v.count != kAnomalyValues) {
    return refuse(kSeven, key);
  }
  for (int axis = 0; axis < 3; ++axis) {
    // Equal limits pass, which the borehole form needs for its two short axes.
    if (v.data[2 * axis] > v.data[2 * axis + 1]) return refuse(kBadLimits, key);
  }
  if (v.data[6] < 0) return refuse(kOnlyPositiveOrNull, key);

  // borehole is not null from here on: without it, a count of eight was refused above.
  if (v.count == kBoreholeValues) {
    if (v.data[7] < 0) return refuse(kOnlyPositiveRadius, key);
    // Limits of 2 2, 3 3 and -10 0 give one long axis and pass. A box with two long axes, or a
    // single point with none, is refused.
    int long_axes = 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (std::fabs(v.data[2 * axis + 1] - v.data[2 * axis]) > kBoreholeExtent) ++long_axes;
    }
    if (long_axes != 1) return refuse(kOnly1dBorehole, key);
    if (!borehole->resize(1, kBoreholeValues)) return refuse_memory();
    for (uint64_t c = 0; c < kBoreholeValues; ++c) borehole->at(0, c) = v.data[c];
    return true;
  }
  if (!box.resize(1, kBoreholeValues)) return refuse_memory();
  // The box row is as wide as a borehole row but starts with 0, so its values sit one column
  // further on: limits in columns 1 to 6, value 6 in column 7. A borehole row keeps the order of
  // the text.
  box.at(0, 0) = 0.0;
  for (uint64_t c = 0; c < kAnomalyValues; ++c) box.at(0, c + 1) = v.data[c];
  return true;
}

bool check_column_index(int64_t column, std::u16string_view key, uint64_t column_count) noexcept {
  // The cast lets one comparison cover both ends: with five columns 0 to 4 pass, and a negative
  // index becomes a huge number and fails. That includes the -1 which parse_column_index accepts,
  // so a caller with an unused column must skip this check.
  if (static_cast<uint64_t>(column) < column_count) return true;
  report_error(concat_wstring(wstring_from_utf16(kBadColumn), wstring_from_utf16(key)));
  return false;
}

bool check_column_index(int64_t column, const WString& key, uint64_t column_count) noexcept {
  return check_column_index(column, key.view(), column_count);
}

namespace {

// An empty list fails and a single value passes. Equal neighbours fail, and so does a NaN beside
// another value.
bool strictly_increasing(const DoubleArray& values) {
  if (!values.has_data()) return false;
  for (uint64_t i = 1; i < values.count; ++i) {
    if (!(values.data[i] > values.data[i - 1])) return false;
  }
  return true;
}

}  // namespace

// The cell sizes only have to be present; their values are not looked at. The other two lists must
// also rise from entry to entry.
bool check_mesh_axis_setting(const DoubleArray& cell_sizes, const DoubleArray& foreground_max,
                             const DoubleArray& depths, std::u16string_view axis) noexcept {
  if (cell_sizes.has_data() && strictly_increasing(foreground_max) && strictly_increasing(depths)) return true;
  report_error(concat_wstring(wstring_from_utf16(kBadMeshSetting), wstring_from_utf16(axis)));
  return false;
}

void warn_decimal_separator(std::u16string_view text, bool& pending) noexcept {
  if (!pending || text.find(u',') == std::u16string_view::npos) return;
  report_error(message_table().entries[msg_warning_decimal_separator].text[message_language]);
  // Clearing the caller's flag limits the warning to one for as long as that flag is shared, as
  // the keyword reader does across its number rows. The text itself is not changed.
  pending = false;
}

void warn_decimal_separator(WString text, bool& pending) noexcept { warn_decimal_separator(text.view(), pending); }

// Fills in what is missing from resistance = voltage / (current / 1000): a voltage of 50 and a
// current of 200 give a resistance of 250. With neither voltage nor resistance set, nothing
// changes, even if a current is given.
void complete_v_res_i(double& voltage, double& resistance, double& current) noexcept {
  const bool has_v = is_set_value(voltage);
  const bool has_r = is_set_value(resistance);
  const bool has_i = is_set_value(current);
  if (!has_r) {
    if (!has_v) return;
    if (!has_i) {
      // A current of 1000 makes the divisor 1, so voltage and resistance become the same number.
      // The branch for a missing voltage relies on this too.
      current = 1000;
      resistance = voltage;
    } else {
      resistance = voltage / (current / 1000);
    }
    return;
  }
  if (!has_v) {
    if (!has_i) {
      current = 1000;
      voltage = resistance;
    } else {
      voltage = current / 1000 * resistance;
    }
    return;
  }
  if (!has_i) {
    // The same relation solved for the current: 50 / 250 * 1000 gives 200.
    current = voltage / resistance * 1000;
  } else {
    // With all three set, voltage and current decide and the given resistance is replaced: 50, 200
    // and a stated 240 end with 250.
    resistance = voltage / (current / 1000);
  }
}
