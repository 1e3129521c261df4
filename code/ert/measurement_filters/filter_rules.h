#pragma once
// The measurement filters without the toolkit: the quantities a filter
// window offers, the value transforms, the limit rule and the box rule that
// skip whole measurements (every row of a measurement id), the histogram
// bars, the statistics texts and the removal status. The histogram and
// scatter windows read their widgets, call these and fill their charts.
#include <atomic>
#include <cstdint>

#include "code/ert/ert_project_data.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/quadrupole_table.h"

// Which window's quantity list: 29 names for the histogram, 34 for the
// scatter plot (the measurement and electrode IDs too).
enum class FilterWindow { kHistogram, kScatter };

// The window's quantity names in the current language, keeping a name only
// when its value column is neither all 0 nor all -1 (an empty table keeps
// every name). The derived values are read as they stand.
WStringArray filter_quantity_list(const ErtProjectData& project, FilterWindow window) noexcept;
// The name at index; the empty name for an index outside the list.
WString filter_quantity_at(const WStringArray& list, int64_t index) noexcept;

// In place and in this order: 1/x with values in [0, 1e-30) taken as 1e-30
// and in (-1e-30, 0) as -1e-30; the absolute value; and, only together with
// the absolute value, values below 1e-30 taken as 1e-30 and then log10.
void transform_filter_values(DoubleArray& values, bool reciprocal, bool absolute, bool log10) noexcept;
// The values of the quantity named label (current language; one 0 per row
// for an unknown name, empty for an empty table), transformed.
DoubleArray filter_values(const ErtProjectData& project, const WString& label, bool reciprocal, bool absolute,
                          bool log10) noexcept;

// The limit rule on untransformed values (copied, then transformed):
// nothing when the value count differs from the table's rows, or for modes
// 0 and 1 with min > max. Rows hit by the mode (NaN never) are skipped with
// every row of their id; a measurement counts once, and only when the hit
// row was not skipped before. Stops with 0, the table unchanged, as soon as
// cancel is set. Returns the measurements newly skipped.
uint64_t mark_quads_by_limits(const DoubleArray& values, bool reciprocal, bool absolute, int mode, double min,
                              double max, QuadrupoleTable& table, const std::atomic<bool>& cancel) noexcept;

// A box strict on all four sides (NaN never inside).
struct FilterBox {
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  bool reversed() const noexcept { return x_min > x_max || y_min > y_max; }
};
// The box rule on transformed values: nothing when the columns differ in
// length or from the table's rows, or the box is reversed; otherwise rows
// inside are skipped with their ids, counted as mark_quads_by_limits counts.
uint64_t mark_quads_in_box(const DoubleArray& x, const DoubleArray& y, const FilterBox& box,
                           QuadrupoleTable& table) noexcept;

// Distinct measurement ids among the skipped rows.
int64_t count_distinct_skipped_ids(const QuadrupoleTable& table) noexcept;

// Figures of the values of the rows not skipped (rows past the skip column
// count as not skipped). Mean, median and standard deviation rounded to 4
// significant digits; all 0 without such a row. The standard deviation of
// one value is NaN (shown as 0). NaN values are no extremes.
struct ValueStatistics {
  uint64_t count = 0;
  double min = 0, max = 0, mean = 0, median = 0, std_dev = 0;
};
ValueStatistics active_value_statistics(const DoubleArray& values, const ByteArray& skip) noexcept;

// The histogram of the active values: bars n >= 1 of width (max - min) / n,
// centred at min + (k + 1/2) width; only when min < max each finite value
// falls in bin round((x - min) / (max - min) * (n - 1)); a value without a
// bin is left out. Heights: the counts, or with log_scale 1 -> 0.1 and
// c >= 2 -> log10(c).
struct HistogramBars {
  ValueStatistics stats;
  double width = 0;
  DoubleArray centres;
  DoubleArray heights;
  double lowest_height = 0, highest_height = 0;
};
HistogramBars histogram_bars(const DoubleArray& values, const ByteArray& skip, int bars, bool log_scale) noexcept;

// The extremes of the active values for the limit fields: false (limits
// untouched) without values; both 0 when every row is skipped.
bool active_value_extremes(const DoubleArray& values, const ByteArray& skip, double& min, double& max) noexcept;

// The two statistics texts (CR LF lines). total and skipped are measurement
// counts (distinct ids).
WString histogram_statistics_text(const ValueStatistics& stats, int64_t total, int64_t skipped) noexcept;
WString scatter_statistics_text(const ValueStatistics& x, const ValueStatistics& y, int64_t total,
                                int64_t skipped) noexcept;

// The axis titles: "1/ " then "ABS " (or "LOG10 " with log10) before the name.
WString filter_axis_title(const WString& name, bool reciprocal, bool absolute, bool log10) noexcept;

// The picture beside "Measurements that will be removed: ": with r = total -
// skipped, the red cross when removed >= 0.9 r, the warning sign when
// removed >= 0.5 r, else none.
enum class RemovalStatus { kNone, kWarning, kCross };
RemovalStatus removal_status(int64_t removed, int64_t total, int64_t skipped) noexcept;
WString removal_status_text(int64_t removed) noexcept;

// Every row unskipped, the quadrupole data re-stamped and the line
// "Quadrupole Filter: Unskip All" logged, skipped rows or not.
void unskip_all_quads(ErtProjectData& project) noexcept;
