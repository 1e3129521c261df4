/*
 * Works out which measurements a limit or box filter skips, and the figures, bars and texts that
 * describe the data. Column values are fetched by label and go through one shared transform, so
 * the limit rule and the displayed values treat reciprocal and absolute alike. Both rules first
 * build one hit flag per row and change the table only afterwards, through a common helper, so a
 * run without a hit leaves it untouched. Statistics and bars use the same test for active rows,
 * and the bars take their range from the statistics.
 */
#include "code/ert/measurement_filters/filter_rules.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/project_log.h"
#include "code/i18n/column_labels.h"
#include "code/i18n/message_catalog.h"
#include "core/change_stamp.h"
#include "core/number_format.h"
#include "ert/editing/quadrupole_columns.h"
#include "ert/model/data_columns.h"
#include "generated/i18n/catalog/histogram_and_scatter_filters.h"

namespace {

constexpr double kTiny = 1e-30;
constexpr int kDigits = 4;

using enum QuadQuantity;

// The quantities in the order the windows list them; the scatter plot adds
// the measurement and electrode IDs.
constexpr QuadQuantity kHistogramQuantities[] = {
    kRes, kAppRes, kIp, kK, kV, kI, kStdV, kStdRes, kStdVPerc, kStdResPerc, kStdIp, kStdIpPerc,
    kCalcRes, kCalcAppRes, kCalcV, kCalcIp, kCalcStdRes, kCalcStdResPerc, kCalcStdV, kCalcStdVPerc,
    kCalcStdIp, kCalcStdIpPerc, kPosX, kPosY, kPosZ, kDistTxRx, kWidthRx, kWidthTx, kDistanceFactor};
constexpr QuadQuantity kScatterQuantities[] = {
    kRes, kAppRes, kIp, kK, kV, kI, kStdV, kStdRes, kStdVPerc, kStdResPerc, kStdIp, kStdIpPerc,
    kCalcRes, kCalcAppRes, kCalcV, kCalcIp, kCalcStdRes, kCalcStdResPerc, kCalcStdV, kCalcStdVPerc,
    kCalcStdIp, kCalcStdIpPerc, kId, kElA, kElB, kElM, kElN,
    kPosX, kPosY, kPosZ, kDistTxRx, kWidthRx, kWidthTx, kDistanceFactor};

// Zero has no leading digit to round to, so it bypasses the rounding; a negative zero comes out as
// plain 0.
double round4(double x) noexcept { return x == 0.0 ? 0.0 : round_to_significant_digits(x, kDigits); }

bool row_active(const ByteArray& skip, uint64_t i) noexcept { return i >= skip.count || skip.data[i] == 0; }

// Hit flags to skipped rows (whole measurements), counted once each.
uint64_t skip_hits(QuadrupoleTable& table, const ByteArray& hits) noexcept {
  // A negative count would become a huge number in the unsigned result, so it is taken as 0.
  const int64_t n = skip_hit_rows(table, hits);
  return n > 0 ? static_cast<uint64_t>(n) : 0;
}

void append_line(std::u16string& t, std::u16string_view label, double value) {
  t += label;
  t += format_double(value).view();
  t += u"\r\n";
}

void append_share(std::u16string& t, std::u16string_view label, double count, double percent) {
  t += label;
  t += format_double(count).view();
  t += u" [ ";
  t += format_double(percent).view();
  t += u" %]\r\n";
}

void append_figures(std::u16string& t, const ValueStatistics& s, std::u16string_view axis) {
  const std::u16string a(axis);
  append_line(t, u"Min" + a + u"= ", s.min);
  append_line(t, u"Max" + a + u"= ", s.max);
  append_line(t, u"Average" + a + u"= ", s.mean);
  append_line(t, u"Median" + a + u"= ", s.median);
  append_line(t, u"Std-Dev" + a + u"= ", s.std_dev);
  t += u"\r\n";
}

void append_totals(std::u16string& t, int64_t total, int64_t skipped) {
  // The remaining share is taken from the rounded skipped share, so the two add up to 100: 3 of 8
  // gives 37.5 and 62.5. With a total of 0 the division is avoided and the shares are 0 and 100.
  const double p = total > 0 ? round4(static_cast<double>(skipped) * 100.0 / static_cast<double>(total)) : 0.0;
  t += u"Total data= ";
  t += format_double(static_cast<double>(total)).view();
  t += u"\r\n";
  append_share(t, u"Skipped data= ", static_cast<double>(skipped), p);
  append_share(t, u"Remaining data= ", static_cast<double>(total - skipped), 100.0 - p);
}

}  // namespace

WStringArray filter_quantity_list(const ErtProjectData& project, FilterWindow window) noexcept {
  const bool histogram = window == FilterWindow::kHistogram;
  const QuadQuantity* quantities = histogram ? kHistogramQuantities : kScatterQuantities;
  const size_t n = histogram ? std::size(kHistogramQuantities) : std::size(kScatterQuantities);
  WStringArray list;
  for (size_t k = 0; k < n; ++k) {
    WString name = translated_column_label(quadrupole_column_english_label(column_of(quantities[k])));
    DoubleArray values;
    column_values_by_label(copy_wstring(name), project.settings, project.electrodes, project.quadrupoles,
                           project.derived, values, translated_column_label);
    // The scan ends once both flags are false: for 0, 0, 3 the first value clears all_minus_one
    // and the third clears all_zero. A mix of 0 and -1 clears both as well, so such a column keeps
    // its name.
    bool all_zero = true, all_minus_one = true;
    for (uint64_t i = 0; i < values.count && (all_zero || all_minus_one); ++i) {
      all_zero = all_zero && values.data[i] == 0.0;
      all_minus_one = all_minus_one && values.data[i] == -1.0;
    }
    if (values.count == 0 || !(all_zero || all_minus_one)) list.push_back_copy(std::move(name));
  }
  return list;
}

WString filter_quantity_at(const WStringArray& list, int64_t index) noexcept {
  if (index < 0 || static_cast<uint64_t>(index) >= list.count) return WString();
  return copy_wstring(list.data[index]);
}

void transform_filter_values(DoubleArray& values, bool reciprocal, bool absolute, bool log10) noexcept {
  if (reciprocal) reciprocal_guarded(values);
  // A negative value has no logarithm, so log10 is ignored unless the absolute value is taken too.
  if (!absolute) return;
  values.abs_in_place();
  if (!log10) return;
  // The floor keeps the logarithm finite: 0 becomes 1e-30 and then -30 instead of minus infinity.
  // A NaN fails the comparison and stays NaN.
  for (uint64_t i = 0; i < values.count; ++i) {
    if (values.data[i] < kTiny) values.data[i] = kTiny;
  }
  log10_in_place(values);
}

DoubleArray filter_values(const ErtProjectData& project, const WString& label, bool reciprocal, bool absolute,
                          bool log10) noexcept {
  DoubleArray values;
  column_values_by_label(copy_wstring(label), project.settings, project.electrodes, project.quadrupoles,
                         project.derived, values, translated_column_label);
  transform_filter_values(values, reciprocal, absolute, log10);
  return values;
}

uint64_t mark_quads_by_limits(const DoubleArray& values, bool reciprocal, bool absolute, int mode, double min,
                              double max, QuadrupoleTable& table, const std::atomic<bool>& cancel) noexcept {
  // Flag i comes from value i and is applied to table row i, so the lengths must agree.
  if (values.count != table.count) return 0;
  if ((mode == kFilterOutside || mode == kFilterInside) && min > max) return 0;
  if (mode < kFilterOutside || mode > kFilterMax) return 0;
  DoubleArray x;
  ByteArray hits;
  if (!x.assign(values) || !hits.resize(values.count)) return 0;
  // Only the copy is transformed, so the caller can test the same column again with other flags.
  // The logarithm is left out here: limits are compared with the plain, reciprocal or absolute
  // values, even if a chart shows log10.
  transform_filter_values(x, reciprocal, absolute, false);
  bool any = false;
  for (uint64_t i = 0; i < x.count; ++i) {
    // The flag is only a request to stop and publishes no other data, so relaxed order is enough.
    if (cancel.load(std::memory_order_relaxed)) return 0;
    hits.data[i] = quad_filter_hit(mode, x.data[i], min, max) ? 1 : 0;
    any = any || hits.data[i] != 0;
  }
  // The last point where a cancel is seen; once skip_hits starts, the marking runs to its end.
  if (!any || cancel.load(std::memory_order_relaxed)) return 0;
  return skip_hits(table, hits);
}

uint64_t mark_quads_in_box(const DoubleArray& x, const DoubleArray& y, const FilterBox& box,
                           QuadrupoleTable& table) noexcept {
  if (x.count != y.count || x.count != table.count || box.reversed()) return 0;
  ByteArray hits;
  if (!hits.resize(x.count)) return 0;
  bool any = false;
  for (uint64_t i = 0; i < x.count; ++i) {
    const double a = x.data[i], b = y.data[i];
    // A value on an edge is outside: with x_min = 1 and x_max = 5, neither x = 1 nor x = 5 is hit.
    // A box with two equal limits is not reversed but hits nothing. The limits must be on the same
    // scale as the transformed values.
    const bool inside = box.x_min < a && a < box.x_max && box.y_min < b && b < box.y_max;
    hits.data[i] = inside ? 1 : 0;
    any = any || inside;
  }
  return any ? skip_hits(table, hits) : 0;
}

int64_t count_distinct_skipped_ids(const QuadrupoleTable& table) noexcept {
  Int64Array ids;
  // The shortest length bounds the loop, so a row without a flag or an id is left out instead of
  // read past the end.
  const uint64_t n = std::min({table.count, table.skip.count, table.quadrupole_id.count});
  if (!ids.make_room(n)) return 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (table.skip.data[i] != 0) ids.push_back(table.quadrupole_id.data[i]);
  }
  // std::unique drops only neighbouring duplicates, so the ids have to be sorted first: 7, 3, 7
  // becomes 3, 7, 7 and counts as 2.
  std::sort(ids.data, ids.data + ids.count);
  return static_cast<int64_t>(std::unique(ids.data, ids.data + ids.count) - ids.data);
}

ValueStatistics active_value_statistics(const DoubleArray& values, const ByteArray& skip) noexcept {
  ValueStatistics s;
  DoubleArray active;
  if (!active.make_room(values.count)) return s;
  double sum = 0, squares = 0;
  bool extremes = false;
  for (uint64_t i = 0; i < values.count; ++i) {
    if (!row_active(skip, i)) continue;
    const double x = values.data[i];
    active.push_back(x);
    sum += x;
    squares += x * x;
    // A NaN has already entered the sums and the count here; only the extremes leave it out.
    if (std::isnan(x)) continue;
    // The first number seeds both extremes; starting from the default 0 would give 2 and 5 a
    // minimum of 0.
    if (!extremes) {
      s.min = s.max = x;
      extremes = true;
    }
    s.min = std::min(s.min, x);
    s.max = std::max(s.max, x);
  }
  s.count = active.count;
  if (s.count == 0) return s;
  const double c = static_cast<double>(s.count);
  s.mean = round4(sum / c);
  // The sample deviation from the running sums: 1, 2, 3 has sum 6 and squares 14, so sqrt((14 - 36
  // / 3) / 2) = 1.
  s.std_dev = round4(std::sqrt((squares - sum * sum / c) / (c - 1.0)));
  // NaNs order last, so the middle element is taken among the numbers first.
  double* mid = active.data + s.count / 2;
  std::nth_element(active.data, mid, active.data + active.count, [](double a, double b) {
    return std::isnan(b) ? !std::isnan(a) : a < b;
  });
  // With an even count this is the upper of the two middle values, not their average: 1, 2, 3, 4
  // takes index 2, which holds 3.
  s.median = round4(*mid);
  return s;
}

HistogramBars histogram_bars(const DoubleArray& values, const ByteArray& skip, int bars, bool log_scale) noexcept {
  HistogramBars h;
  h.stats = active_value_statistics(values, skip);
  // At least one bar keeps the width from dividing by zero and n - 1 from wrapping below zero.
  // With one bar the scale is 0, so the finite values of a finite range all land in bin 0.
  const uint64_t n = bars < 1 ? 1 : static_cast<uint64_t>(bars);
  if (!h.centres.resize(n) || !h.heights.resize(n)) return h;
  h.heights.fill(0.0);
  const double f = h.stats.min, g = h.stats.max;
  h.width = (g - f) / static_cast<double>(n);
  // Equal extremes would divide by zero in the scale; such a column keeps bars of height 0 and
  // width 0.
  if (f < g) {
    // The factor n - 1 puts the maximum into the last bin instead of one past it. For 6 bars over
    // 0 to 10 the scale is 0.5: 0 goes to bin 0, 3 to round(1.5) = 2 and 10 to bin 5.
    const double scale = static_cast<double>(n - 1) / (g - f);
    for (uint64_t i = 0; i < values.count; ++i) {
      if (!row_active(skip, i)) continue;
      const double b = std::round((values.data[i] - f) * scale);
      // A value that is no number, or an infinite range, has no bar.
      if (b >= 0.0 && b < static_cast<double>(n)) h.heights.data[static_cast<uint64_t>(b)] += 1.0;
    }
  }
  for (uint64_t k = 0; k < n; ++k) {
    h.centres.data[k] = f + static_cast<double>(k) * h.width + h.width / 2.0;
    double& y = h.heights.data[k];
    // log10(1) is 0, which would make a bar with one value look empty, so it is drawn at 0.1. That
    // stays below a count of 2, about 0.3; a count of 100 gives 2.
    if (log_scale) y = y == 1.0 ? 0.1 : (y >= 2.0 ? std::log10(y) : 0.0);
    if (k == 0 || y < h.lowest_height) h.lowest_height = y;
    if (k == 0 || y > h.highest_height) h.highest_height = y;
  }
  return h;
}

bool active_value_extremes(const DoubleArray& values, const ByteArray& skip, double& min, double& max) noexcept {
  if (values.count == 0) return false;
  const ValueStatistics s = active_value_statistics(values, skip);
  min = s.min;
  max = s.max;
  return true;
}

WString histogram_statistics_text(const ValueStatistics& stats, int64_t total, int64_t skipped) noexcept {
  std::u16string t = u"Data Statistics:\r\n\r\n";
  append_figures(t, stats, u"");
  append_totals(t, total, skipped);
  return wstring_from_utf16(t);
}

WString scatter_statistics_text(const ValueStatistics& x, const ValueStatistics& y, int64_t total,
                                int64_t skipped) noexcept {
  std::u16string t = u"Data Statistics:\r\n\r\n";
  append_figures(t, x, u"X");
  append_figures(t, y, u"Y");
  append_totals(t, total, skipped);
  return wstring_from_utf16(t);
}

WString filter_axis_title(const WString& name, bool reciprocal, bool absolute, bool log10) noexcept {
  std::u16string t;
  // The prefixes read from the outside in: "LOG10 1/ " means that the reciprocal is taken first,
  // as in transform_filter_values. As there, log10 has no effect without absolute.
  if (absolute) t += log10 ? u"LOG10 " : u"ABS ";
  if (reciprocal) t += u"1/ ";
  t += name.view();
  return wstring_from_utf16(t);
}

RemovalStatus removal_status(int64_t removed, int64_t total, int64_t skipped) noexcept {
  // r counts the measurements still active. With 100 in total and 20 skipped, r is 80, so 72
  // removed gives the cross and 40 the warning. The 0.9 test must come first, since a count that
  // meets it meets 0.5 as well. When r is 0, even 0 removed gives the cross.
  const double r = static_cast<double>(total - skipped), n = static_cast<double>(removed);
  if (n >= 0.9 * r) return RemovalStatus::kCross;
  if (n >= 0.5 * r) return RemovalStatus::kWarning;
  return RemovalStatus::kNone;
}

WString removal_status_text(int64_t removed) noexcept {
  std::u16string t = tr(msg_measurements_that_will_be_removed);
  t += format_double(static_cast<double>(removed)).view();
  return wstring_from_utf16(t);
}

void unskip_all_quads(ErtProjectData& project) noexcept {
  project.quadrupoles.skip.fill(0);
  take_change_stamp(project.quadrupole_stamp);
  WStringArray entries;
  entries.push_back_copy(wstring_from_utf16(u"Quadrupole Filter: Unskip All"));
  append_project_log_entries(project.log, std::move(entries));
}
