/*
 * Computes what a colour scale shows: its value range, label values and texts, the placement of
 * its parts, a histogram picture and a statistics text. The picture doubles as the cursor's
 * memory: draw_value_histogram paints greys and range markers, and draw_histogram_cursor later
 * reads the colour channels to undo its own earlier column. That works only while markers and
 * cursor leave the green channel alone. The range and statistics functions reorder the array they
 * are given, so a caller that needs the original order must keep a copy.
 */
#include "code/view3d/colour_scale_values.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "core/signal_routines.h"

namespace {

constexpr uint8_t kBackground = 200;
constexpr uint8_t kBar = 100;
constexpr uint8_t kMarkerBlue = 150;
constexpr uint8_t kCursorBlue = 151;

// Needs n of at least 1, as n - 1 would wrap at 0. With 11 values the ranks 0.1 and 0.9 give
// indexes 1 and 9.
uint64_t rank_index(uint64_t n, double rank) {
  return static_cast<uint64_t>(std::round(static_cast<double>(n - 1) * rank));
}

// The index must be below the count. Only the element at index is sure to be in its sorted place
// afterwards; the rest are merely split around it.
double select_value(DoubleArray& values, uint64_t index) {
  std::nth_element(values.data, values.data + index, values.data + values.count);
  return values.data[index];
}

// Green is left as it was, because the cursor code rebuilds grey pixels from it, and red 0 is what
// tells a marker from a grey pixel.
void mark_column(RgbImage& image, uint64_t column) {
  for (uint64_t y = 0; y < image.height; ++y) {
    uint8_t* p = image.at(column, y);
    p[0] = 0;
    p[2] = kMarkerBlue;
  }
}

}  // namespace

DoubleArray finite_values(const DoubleArray& values) noexcept {
  DoubleArray out;
  uint64_t n = 0;
  // Counting first lets the result be allocated once at its exact size.
  for (uint64_t i = 0; i < values.count; ++i) n += std::isfinite(values.data[i]) ? 1 : 0;
  if (n == 0 || !out.resize(n)) return out;
  uint64_t k = 0;
  for (uint64_t i = 0; i < values.count; ++i) {
    if (std::isfinite(values.data[i])) out.data[k++] = values.data[i];
  }
  return out;
}

bool auto_range(DoubleArray& values, double& low, double& high) noexcept {
  if (values.count == 0 || values.data == nullptr) return false;
  const uint64_t hi_index = rank_index(values.count, kAutoRangeHighRank);
  const uint64_t lo_index = rank_index(values.count, kAutoRangeLowRank);
  high = select_value(values, hi_index);
  // After the first selection every value below hi_index is no greater, so
  // the second one need only search there.
  std::nth_element(values.data, values.data + lo_index, values.data + hi_index + 1);
  low = values.data[lo_index];
  return true;
}

double colour_scale_label_value(uint64_t k, uint64_t count, double range_min, double range_max, bool log_scale,
                                uint64_t strength) noexcept {
  // At least two labels are assumed, so the divisions by last cannot be by zero.
  const double last = static_cast<double>(std::max<uint64_t>(count, 2) - 1);
  const double kk = static_cast<double>(k);
  const double width = range_max - range_min;
  if (!log_scale) return range_min + width / last * kk;
  const double s = static_cast<double>(std::max<uint64_t>(strength, 1));
  // Label positions are even in the exponent, and subtracting 1 pins the first label to range_min.
  // With strength 2, three labels and a range of 0 to 99, the labels are 0, 9 and 99.
  return range_min + width / (std::pow(10.0, s) - 1.0) * (std::pow(10.0, kk * s / last) - 1.0);
}

WString colour_scale_label_text(double value, int digits) noexcept {
  return format_double(round_to_significant_digits(value, std::max(digits, 1)));
}

ColourScaleGeometry colour_scale_geometry(const ColourScaleLayout& layout, uint64_t table_rows,
                                          uint64_t label_count) noexcept {
  ColourScaleGeometry g;
  const double p = layout.position;
  const double o = layout.offset;
  const double w = layout.width / 2;
  const double h = layout.height;
  const double half = h / 2;
  // All positions are worked out as across and along the bar; swapping the two here is what turns
  // a vertical scale into a horizontal one.
  auto place = [&](double across, double along) {
    return layout.vertical ? ScalePoint{across, along} : ScalePoint{along, across};
  };
  // A table of one row divides by 1 instead of 0, which puts its two points at the low end.
  const double last_row = table_rows > 1 ? static_cast<double>(table_rows - 1) : 1.0;
  g.bar.reserve(table_rows * 2);
  for (uint64_t j = 0; j < table_rows; ++j) {
    const double along = (static_cast<double>(j) / last_row - 0.5) * h;
    for (int i = 0; i < 2; ++i) g.bar.push_back(place(p + (2 * i - 1) * w, o + along));
  }
  g.frame[0] = place(p - w, o - half);
  g.frame[1] = place(p - w, o + half);
  g.frame[2] = place(p + w, o + half);
  g.frame[3] = place(p + w, o - half);
  g.title = layout.vertical ? ScalePoint{p + 0.01, o + half + 0.05} : ScalePoint{o, p + w + 0.01};
  const uint64_t n = std::max<uint64_t>(label_count, 2);
  for (uint64_t k = 0; k < n; ++k) {
    const double along = (static_cast<double>(k) / static_cast<double>(n - 1) - 0.5) * h + o;
    g.labels.push_back(layout.vertical ? ScalePoint{p + w + 0.01, along} : ScalePoint{along, p - w - 0.01});
  }
  return g;
}

void draw_value_histogram(const DoubleArray& values, double range_min, double range_max, RgbImage& image,
                          double& first, double& last) noexcept {
  // Rounded down to whole bins: an image 301 pixels wide uses 300 columns for 100 bins, and the
  // spare column stays background.
  const uint64_t w = image.width - image.width % kHistogramPixelsPerBin;
  const uint64_t hp = image.height;
  first = 0;
  last = 0;
  DoubleArray centres;
  DoubleArray counts;
  if (values.count > 0) {
    // The bins are made from a copy because histogram_bins is handed its array by move, while the
    // caller's values are const.
    DoubleArray copy;
    copy.copy_construct(values);
    histogram_bins(std::move(copy), w / kHistogramPixelsPerBin, centres, counts);
  }
  double m = 0;
  for (uint64_t b = 0; b < counts.count; ++b) {
    // Logarithms keep small bins visible beside large ones: counts of 10 and 100 become 1 and 2. A
    // bin holding one value becomes 0 and draws no bar, just like an empty one.
    if (counts.data[b] > 0) counts.data[b] = std::log10(counts.data[b]);
    m = std::max(m, counts.data[b]);
  }
  image.fill(kBackground, kBackground, kBackground);
  if (m > 0) {
    for (uint64_t x = 0; x < w; ++x) {
      const double bar = counts.data[x / kHistogramPixelsPerBin] / m * static_cast<double>(hp);
      for (uint64_t y = 0; y < hp; ++y) {
        // Bars grow from the last row towards row 0: in 100 rows a bar of 50 fills rows 50 to 99.
        if (bar > static_cast<double>(hp - y - 1)) image.set(x, y, kBar, kBar, kBar);
      }
    }
  }
  if (centres.count == 0) return;
  first = centres.data[0];
  last = centres.data[centres.count - 1];
  // With a single centre position there is no span to divide by, so no markers are drawn.
  if (first == last) return;
  for (double v : {range_min, range_max}) {
    if (v < first || v > last) continue;
    // Gives a column from 0 to w - 1; the checks below clip the neighbours at both edges. For
    // centres from 0 to 10 and 300 columns, the value 5 gives 149 and marks 148 to 150.
    const auto c = static_cast<uint64_t>((v - first) / (last - first) * static_cast<double>(w - 1));
    if (c > 0) mark_column(image, c - 1);
    mark_column(image, c);
    if (c + 1 < w) mark_column(image, c + 1);
  }
}

void draw_histogram_cursor(RgbImage& image, uint64_t x) noexcept {
  if (image.height == 0) return;
  for (uint64_t column = 0; column < image.width; ++column) {
    // Row 0 alone identifies a cursor column, since its blue differs from that of the background,
    // bars and markers. Column x is skipped because it is about to be drawn anyway.
    if (column == x || image.at(column, 0)[2] != kCursorBlue) continue;
    for (uint64_t y = 0; y < image.height; ++y) {
      uint8_t* p = image.at(column, y);
      // Green still holds the original grey level, so it restores red and blue of a pixel that was
      // no marker.
      const uint8_t g = p[1];
      if (p[0] != 0) {
        p[0] = g;
        p[2] = g;
      } else {
        p[2] = kMarkerBlue;
      }
    }
  }
  // An x past the right edge just removes the old cursor.
  if (x >= image.width) return;
  for (uint64_t y = 0; y < image.height; ++y) {
    uint8_t* p = image.at(x, y);
    // The red channel remembers whether the pixel was grey or a marker.
    p[0] = p[0] != 0 ? 1 : 0;
    p[2] = kCursorBlue;
  }
}

double histogram_value_at(uint64_t x, uint64_t width, double first, double last) noexcept {
  const double span = width > 1 ? static_cast<double>(width - 1) : 1.0;
  return static_cast<double>(x) / span * (last - first) + first;
}

RangeEnd nearer_range_end(double v, double range_min, double range_max) noexcept {
  return std::fabs(v - range_max) >= std::fabs(v - range_min) ? RangeEnd::kMin : RangeEnd::kMax;
}

WString statistics_text(DoubleArray& values) noexcept {
  // Without values the zeros stay, and the text still has all five lines.
  double stats[5] = {0, 0, 0, 0, 0};
  const uint64_t n = values.count;
  if (n > 0 && values.data != nullptr) {
    double sum = 0;
    double lo = values.data[0];
    double hi = values.data[0];
    for (uint64_t i = 0; i < n; ++i) {
      const double v = values.data[i];
      sum += v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const double count = static_cast<double>(n);
    const double mean = sum / count;
    // Squares about the mean: the sum of squares less sum^2 / n cancels to
    // noise (or below zero) for values far from 0 such as elevations.
    double squares = 0;
    for (uint64_t i = 0; i < n; ++i) squares += (values.data[i] - mean) * (values.data[i] - mean);
    stats[0] = lo;
    stats[1] = hi;
    stats[2] = mean;
    // For an even count this takes the upper of the two middle values: 1, 2, 3, 4 gives 3.
    stats[3] = select_value(values, n / 2);
    // One value gives 0 / 0, written as "0".
    stats[4] = std::sqrt(squares / (count - 1));
  }
  static constexpr const char16_t* kLabels[5] = {u"Min= ", u"Max= ", u"Average= ", u"Median= ", u"Std-Dev= "};
  WString text = wstring_from_utf16(u"Data Statistics:\r\n");
  for (int i = 0; i < 5; ++i) {
    const double v = stats[i] != 0 ? round_to_significant_digits(stats[i], kStatisticsDigits) : stats[i];
    text = concat_wstring(std::move(text), wstring_from_utf16(kLabels[i]));
    text = concat_wstring(std::move(text), format_double(v));
    text = concat_wstring(std::move(text), wstring_from_utf16(u"\r\n"));
  }
  return text;
}
