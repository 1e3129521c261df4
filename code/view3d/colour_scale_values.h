#pragma once
// What the colour scale computes without the toolkit: the automatic range
// of its source's values, the value labels, the placement of bar, frame,
// title and labels in viewport fractions, the histogram picture with its
// range markers and drag cursor, and the statistics text.
//
// Values that are not finite (the no-value markers of data) take part in
// nothing: callers pass the values through finite_values first.
#include <cstdint>
#include <vector>

#include "code/wxvtkpanel/rgb_image.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

inline constexpr double kAutoRangeLowRank = 0.1;
inline constexpr double kAutoRangeHighRank = 0.9;
inline constexpr uint64_t kHistogramWidth = 300;
inline constexpr uint64_t kHistogramHeight = 100;
inline constexpr uint64_t kHistogramPixelsPerBin = 3;
inline constexpr int kRangeDragDigits = 4;
inline constexpr int kStatisticsDigits = 4;

// The finite values, in order.
DoubleArray finite_values(const DoubleArray& values) noexcept;

// The values at the ranks round((n - 1) x 0.1) and round((n - 1) x 0.9) of
// the values sorted ascending; false (low and high untouched) without
// values. The values are reordered (partial selection, same result as a
// full sort).
bool auto_range(DoubleArray& values, double& low, double& high) noexcept;

// Label k of count labels (at least 2) from range_min to range_max: evenly
// spaced, or with log_scale where a transfer function of `strength` decades
// (at least 1) puts those colours.
double colour_scale_label_value(uint64_t k, uint64_t count, double range_min, double range_max, bool log_scale,
                                uint64_t strength) noexcept;
// The label text: the value rounded to `digits` significant digits.
WString colour_scale_label_text(double value, int digits) noexcept;

struct ScalePoint {
  double x = 0;
  double y = 0;
};
struct ColourScaleLayout {
  double position = 0.9;  // across the bar
  double offset = 0.5;    // along the bar, its centre
  double width = 0.015;
  double height = 0.6;
  bool vertical = true;
};
struct ColourScaleGeometry {
  std::vector<ScalePoint> bar;  // 2 points per table row, row 0 at the low end
  ScalePoint frame[4];
  ScalePoint title;
  std::vector<ScalePoint> labels;
};
// Geometry in normalised viewport coordinates for table_rows colour rows
// and label_count labels (at least 2).
ColourScaleGeometry colour_scale_geometry(const ColourScaleLayout& layout, uint64_t table_rows,
                                          uint64_t label_count) noexcept;

// The histogram of the values (finite) with the colour range marked: W / 3
// bins of logarithmic counts, 3 pixels per bin, grey on light grey; range
// ends inside the bins' span get three columns with red 0 and blue 150.
// first and last receive the first and last bin centres (0 and 0 without
// bins).
void draw_value_histogram(const DoubleArray& values, double range_min, double range_max, RgbImage& image,
                          double& first, double& last) noexcept;
// The drag cursor in column x (blue 151; red 1 on grey, 0 on a marker);
// every other cursor column is restored from what its red remembers.
void draw_histogram_cursor(RgbImage& image, uint64_t x) noexcept;
// The value under column x of an image `width` pixels wide.
double histogram_value_at(uint64_t x, uint64_t width, double first, double last) noexcept;

enum class RangeEnd { kNone, kMin, kMax };
// The range end a press at value v drags: the nearer one, the minimum on a tie.
RangeEnd nearer_range_end(double v, double range_min, double range_max) noexcept;

// "Data Statistics:" and the lines "Min= ", "Max= ", "Average= ",
// "Median= ", "Std-Dev= " with their values at 4 significant digits, every
// line ended by CR LF. The values (finite) are reordered.
WString statistics_text(DoubleArray& values) noexcept;
