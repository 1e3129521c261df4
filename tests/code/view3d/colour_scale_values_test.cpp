// The colour scale's toolkit-free computations: automatic range, labels,
// placement, the histogram picture with its markers and cursor, and the
// statistics text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "code/view3d/colour_scale_values.h"
#include "core/number_format.h"
#include "ert/wide_text.h"

namespace colour_scale_values_test {

namespace {

// Compares the colour scale's computations with results worked out by hand, and the rank selection
// with a full sort. values_of and ramp build the input arrays; finite_values strips NaN and
// infinities before ranks or statistics are taken. The histogram tests draw into an RgbImage and
// read single pixels back: bars have grey level 100, the empty area 200, range markers blue 150
// and the cursor blue 151. A cursor is drawn only after the histogram, because moving it must
// bring back the pixels it covered.
DoubleArray values_of(std::initializer_list<double> list) {
  DoubleArray a;
  a.resize(list.size());
  uint64_t i = 0;
  for (double v : list) a.data[i++] = v;
  return a;
}

// Needs n of at least 2, since the step divides by n - 1. ramp(1001, 0, 1) gives 0, 0.001 and so
// on up to exactly 1.
DoubleArray ramp(uint64_t n, double lo, double hi) {
  DoubleArray a;
  a.resize(n);
  for (uint64_t i = 0; i < n; ++i) a.data[i] = lo + (hi - lo) * static_cast<double>(i) / static_cast<double>(n - 1);
  return a;
}

std::string narrow(const WString& s) { return widetext::narrow(s); }

TEST(ColourScaleRange, AutoRangeTakesTheTenthAndNinetiethRanks) {
  // Eleven shuffled values 0 to 10: the ranks are round(10 * 0.1) = 1 and round(10 * 0.9) = 9, and
  // each rank here equals its value.
  DoubleArray v = values_of({10, 3, 0, 7, 1, 9, 5, 2, 8, 6, 4});
  double lo = -1, hi = -1;
  ASSERT_TRUE(auto_range(v, lo, hi));
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 9.0);

  // With one value both ranks are 0, so the range has no width.
  DoubleArray one = values_of({3.5});
  ASSERT_TRUE(auto_range(one, lo, hi));
  EXPECT_EQ(lo, 3.5);
  EXPECT_EQ(hi, 3.5);

  DoubleArray none;
  // Marks lo with a value that no data supplied, to show that a failed call leaves it untouched.
  lo = hi = 42;
  EXPECT_FALSE(auto_range(none, lo, hi));
  EXPECT_EQ(lo, 42);
}

TEST(ColourScaleRange, NoValueMarkersTakePartInNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Of 15 entries 4 are not finite, which leaves the 11 values 0 to 10. Their squared deviations
  // sum to 110, and 110 / 10 = 11 has the root 3.317, so the deviation divides by n - 1.
  DoubleArray v = finite_values(values_of({nan, 10, 3, 0, inf, 7, 1, 9, -inf, 5, 2, 8, 6, 4, nan}));
  ASSERT_EQ(v.count, 11u);
  double lo = 0, hi = 0;
  ASSERT_TRUE(auto_range(v, lo, hi));
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 9.0);
  EXPECT_EQ(narrow(statistics_text(v)),
            "Data Statistics:\r\nMin= 0\r\nMax= 10\r\nAverage= 5\r\nMedian= 5\r\nStd-Dev= 3.317\r\n");
  // When nothing finite remains the result is an empty array, not an error.
  EXPECT_EQ(finite_values(values_of({nan, inf})).count, 0u);
}

TEST(ColourScaleLabels, LinearAndLogarithmicValues) {
  struct Case {
    uint64_t k, count;
    double lo, hi;
    bool log;
    uint64_t strength;
    int digits;
    const char* text;
  } cases[] = {
      {0, 5, 0, 1, false, 1, 3, "0"},
      {1, 5, 0, 1, false, 1, 3, "0.25"},
      {4, 5, 0, 1, false, 1, 3, "1"},
      {1, 3, 0, 2, false, 1, 3, "1"},
      {1, 3, 1, 100, true, 2, 3, "10"},
      {2, 3, 1, 100, true, 2, 3, "100"},
      {0, 3, 1, 100, true, 2, 3, "1"},
      {1, 4, 0, 1, false, 1, 3, "0.333"},
      {1, 4, 0, 1, false, 1, 1, "0.3"},
      // One label would divide by zero: two are the least.
      {1, 1, 0, 1, false, 1, 3, "1"},
      // Strength 0 is taken as one decade.
      {1, 2, 1, 10, true, 0, 3, "10"},
  };
  for (const Case& c : cases) {
    // Label k lies at the fraction k / (count - 1) of the scale: k = 1 of 5 on 0 to 1 gives 0.25.
    // On a logarithmic scale the fraction runs over decades, so the middle of 1 to 100 at strength
    // 2 is 10, not 50.5.
    const double v = colour_scale_label_value(c.k, c.count, c.lo, c.hi, c.log, c.strength);
    EXPECT_EQ(narrow(colour_scale_label_text(v, c.digits)), c.text) << c.k << "/" << c.count;
  }
}

TEST(ColourScaleGeometry, VerticalDefaultsAndHorizontalLayout) {
  ColourScaleLayout layout;  // 0.9, 0.5, 0.015, 0.6, vertical
  ColourScaleGeometry g = colour_scale_geometry(layout, 256, 5);
  // Two points per colour row, one on each side of the bar, so row r owns points 2r and 2r + 1 and
  // 256 rows need 512.
  ASSERT_EQ(g.bar.size(), 512u);
  EXPECT_DOUBLE_EQ(g.bar[0].x, 0.9 - 0.0075);
  EXPECT_DOUBLE_EQ(g.bar[1].x, 0.9 + 0.0075);
  // The length 0.6 is centred on 0.5, which puts the ends at 0.2 and 0.8; half the width 0.015
  // gives the 0.0075 used for the sides.
  EXPECT_DOUBLE_EQ(g.bar[0].y, 0.2);    // row 0 at the bottom
  EXPECT_DOUBLE_EQ(g.bar[511].y, 0.8);
  EXPECT_DOUBLE_EQ(g.frame[1].y, 0.8);
  EXPECT_DOUBLE_EQ(g.frame[3].x, 0.9075);
  EXPECT_DOUBLE_EQ(g.title.x, 0.91);
  EXPECT_DOUBLE_EQ(g.title.y, 0.85);
  ASSERT_EQ(g.labels.size(), 5u);
  EXPECT_DOUBLE_EQ(g.labels[0].x, 0.9075 + 0.01);
  // Five labels leave four gaps, so label 2 sits at 0.2 + 0.6 * 2 / 4 = 0.5.
  EXPECT_DOUBLE_EQ(g.labels[2].y, 0.5);
  EXPECT_DOUBLE_EQ(g.labels[4].y, 0.8);

  layout.vertical = false;
  // In the horizontal layout the position is the bar's height in the view, and the length runs
  // along x.
  layout.position = 0.1;
  g = colour_scale_geometry(layout, 256, 3);
  EXPECT_DOUBLE_EQ(g.bar[0].x, 0.2);  // row 0 at the left
  EXPECT_DOUBLE_EQ(g.bar[0].y, 0.1 - 0.0075);
  EXPECT_DOUBLE_EQ(g.bar[511].x, 0.8);
  EXPECT_DOUBLE_EQ(g.frame[0].x, 0.2);
  EXPECT_DOUBLE_EQ(g.frame[2].y, 0.1075);
  EXPECT_DOUBLE_EQ(g.title.x, 0.5);
  EXPECT_DOUBLE_EQ(g.title.y, 0.1075 + 0.01);  // above the bar
  EXPECT_DOUBLE_EQ(g.labels[1].x, 0.5);
  EXPECT_DOUBLE_EQ(g.labels[1].y, 0.0925 - 0.01);  // below it
}

// Columns whose every pixel has red 0 and blue 150.
std::string marked_columns(const RgbImage& image) {
  std::string out;
  for (uint64_t x = 0; x < image.width; ++x) {
    bool marked = true;
    // Green is left out of the test because a marker keeps the green of whatever it covers. A
    // cursor column has blue 151 and so does not count.
    for (uint64_t y = 0; y < image.height; ++y) marked = marked && image.at(x, y)[0] == 0 && image.at(x, y)[2] == 150;
    if (marked) out += std::to_string(x) + " ";
  }
  return out;
}

TEST(ColourScaleHistogram, RangeMarkersSitOverTheirColumns) {
  RgbImage image(kHistogramWidth, kHistogramHeight);
  double first = -1, last = -1;
  draw_value_histogram(ramp(1001, 0, 1), 0.2, 0.8, image, first, last);
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(last, 1.0);
  // A marker is three columns wide around trunc(fraction * 299): 0.2 gives 59 and 0.8 gives 239.
  EXPECT_EQ(marked_columns(image), "58 59 60 238 239 240 ");
  // Every bin holds 10 or 11 values: the bars reach (nearly) the top; the
  // top row is light grey or marked.
  EXPECT_EQ(image.at(5, 99)[0], 100);
  EXPECT_EQ(image.at(5, 99)[1], 100);
  EXPECT_EQ(image.at(58, 99)[1], 100);  // green of the bar kept under the marker
  // A range end outside the span draws nothing.
  draw_value_histogram(ramp(1001, 0, 1), -1, 2, image, first, last);
  EXPECT_EQ(marked_columns(image), "");
}

TEST(ColourScaleHistogram, LogarithmicCountsAndEmptyCases) {
  // 1000 values in the first bin, one in the last: the last bin's bar has
  // height 0 (log10 1 = 0), the first fills the picture.
  DoubleArray v;
  v.resize(1001);
  for (uint64_t i = 0; i < 1000; ++i) v.data[i] = 0;
  v.data[1000] = 1;
  RgbImage image(kHistogramWidth, kHistogramHeight);
  double first = 0, last = 0;
  // Both range ends lie outside the data's span of 0 to 1, so no marker disturbs the pixels read
  // below.
  draw_value_histogram(v, 5, 5, image, first, last);
  EXPECT_EQ(image.at(0, 0)[0], 100);
  EXPECT_EQ(image.at(299, 99)[0], 200);

  // No values, or values that are all equal, leave no span to divide into bins. The picture is
  // then plain grey and both ends are set to 0, replacing what the drawing before left in them.
  for (const DoubleArray& empty : {DoubleArray(), values_of({2, 2, 2})}) {
    draw_value_histogram(empty, 0, 1, image, first, last);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(last, 0.0);
    for (uint64_t i = 0; i < image.pixels.size(); ++i) ASSERT_EQ(image.pixels[i], 200);
  }
}

TEST(ColourScaleHistogram, CursorRemembersMarkerPixels) {
  RgbImage image(kHistogramWidth, kHistogramHeight);
  double first = 0, last = 0;
  draw_value_histogram(ramp(1001, 0, 1), 0.2, 0.8, image, first, last);
  // Copied before any cursor is drawn, as the reference for the complete restore at the end.
  const RgbImage before = image;
  draw_histogram_cursor(image, 59);  // on a marker
  // Red stays 0 over a marker but becomes 1 over grey, so the two kinds of covered pixel remain
  // distinguishable while the cursor is there.
  EXPECT_EQ(image.at(59, 50)[0], 0);
  EXPECT_EQ(image.at(59, 50)[2], 151);
  // Moving the cursor must also repair column 59, which the final comparison covers.
  draw_histogram_cursor(image, 10);  // on grey
  EXPECT_EQ(image.at(10, 0)[0], 1);
  EXPECT_EQ(image.at(10, 0)[2], 151);
  draw_histogram_cursor(image, 400);  // outside: only restores
  for (uint64_t i = 0; i < image.pixels.size(); ++i) ASSERT_EQ(image.pixels[i], before.pixels[i]) << i;
}

TEST(ColourScaleHistogram, DragPicksTheNearerEnd) {
  // Columns 0 and 299 map exactly to the two ends, so the divisor is the width less one.
  EXPECT_DOUBLE_EQ(histogram_value_at(0, 300, 2, 5), 2);
  EXPECT_DOUBLE_EQ(histogram_value_at(299, 300, 2, 5), 5);
  EXPECT_EQ(nearer_range_end(0.5, 0.2, 0.8), RangeEnd::kMin);  // half-way: the minimum
  EXPECT_EQ(nearer_range_end(0.51, 0.2, 0.8), RangeEnd::kMax);
  // A value outside the range still takes hold of the end closest to it.
  EXPECT_EQ(nearer_range_end(0.1, 0.2, 0.8), RangeEnd::kMin);
}

TEST(ColourScaleStatistics, FiveValuesAtFourDigits) {
  struct Case {
    DoubleArray values;
    const char* text;
  } cases[] = {
      {values_of({1, 2, 3, 4}), "Min= 1\r\nMax= 4\r\nAverage= 2.5\r\nMedian= 3\r\nStd-Dev= 1.291\r\n"},
      {values_of({-7.25}), "Min= -7.25\r\nMax= -7.25\r\nAverage= -7.25\r\nMedian= -7.25\r\nStd-Dev= 0\r\n"},
      {DoubleArray(), "Min= 0\r\nMax= 0\r\nAverage= 0\r\nMedian= 0\r\nStd-Dev= 0\r\n"},
      {values_of({1234567, 1234567, 1234567}),
       "Min= 1235000\r\nMax= 1235000\r\nAverage= 1235000\r\nMedian= 1235000\r\nStd-Dev= 0\r\n"},
      {values_of({0.000123456, 0.2}),
       "Min= 0.0001235\r\nMax= 0.2\r\nAverage= 0.1001\r\nMedian= 0.2\r\nStd-Dev= 0.1413\r\n"},
  };
  // For an even count the median is the upper of the two middle values, 3 for 1 to 4, not their
  // mean. A single value has deviation 0 rather than 0 / 0. Rounding is to four significant
  // digits, not decimals: 1234567 becomes 1235000 and 0.000123456 becomes 0.0001235.
  for (Case& c : cases) {
    EXPECT_EQ(narrow(statistics_text(c.values)), std::string("Data Statistics:\r\n") + c.text);
  }
}

}  // namespace

namespace {

TEST(ColourScaleRange, SelectionGivesTheSameValuesAsAFullSort) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> dist(-5, 5);
  // Small counts test the rounding of ranks: 10 values give round(0.9) = 1 and round(8.1) = 8,
  // while 2 values give 0 and 1.
  for (uint64_t n : {1u, 2u, 3u, 10u, 11u, 999u, 1000u, 4097u}) {
    DoubleArray v;
    v.resize(n);
    // Repeated values too: a coarse grid of 50 steps.
    for (uint64_t i = 0; i < n; ++i) v.data[i] = std::round(dist(rng) * 5) / 5 + 0.0;  // no negative zero
    std::vector<double> sorted(v.data, v.data + n);
    std::sort(sorted.begin(), sorted.end());
    DoubleArray a;
    // The range and the statistics each work on their own copy, so an order left behind by one
    // cannot influence the other.
    a.copy_construct(v);
    double lo = 0, hi = 0;
    ASSERT_TRUE(auto_range(a, lo, hi));
    EXPECT_EQ(lo, sorted[static_cast<size_t>(std::round((n - 1) * 0.1))]) << n;
    EXPECT_EQ(hi, sorted[static_cast<size_t>(std::round((n - 1) * 0.9))]) << n;
    DoubleArray b;
    b.copy_construct(v);
    const std::string text = narrow(statistics_text(b));
    const std::string median = "Median= " + narrow(format_double(round_to_significant_digits(sorted[n / 2], 4)));
    // The line end is part of the search text; without it "Median= 1" would also be found in
    // "Median= 1.2".
    EXPECT_NE(text.find(median + "\r\n"), std::string::npos) << n << " " << text;
  }
}

}  // namespace

}  // namespace colour_scale_values_test
