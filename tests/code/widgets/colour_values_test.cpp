// Transparency records and opacity; colour channels to VTK and colour
// records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "code/widgets/colour_values.h"

namespace colour_values_test {

namespace {

// The record holds whole percent, rounded to nearest: 35.4 becomes 35 and 35.6 becomes 36. Finer
// steps are therefore lost on saving. Opacity is 1 minus transparency.
TEST(TransparencyValues, SavedAsWholePercentAndBack) {
  EXPECT_EQ(transparency_record_number(0.35), 35);
  EXPECT_EQ(transparency_record_number(0.354), 35);
  EXPECT_EQ(transparency_record_number(0.356), 36);
  EXPECT_EQ(transparency_record_number(1), 100);
  EXPECT_DOUBLE_EQ(transparency_from_record(35), 0.35);
  EXPECT_DOUBLE_EQ(opacity_of_transparency(transparency_from_record(35)), 0.65);
  EXPECT_EQ(opacity_of_transparency(0), 1);  // transparency 0 is opaque
}

// The divisor is 256, so full 255 gives 255 / 256 = 0.99609375 and not 1. The inverse is 1 - c /
// 256, which does reach 1 at 0.
TEST(ColourValues, ChannelsDividedBy256AndClampedAbove254) {
  EXPECT_EQ(vtk_colour_channel(255), 0.99609375);
  EXPECT_EQ(vtk_colour_channel(128), 0.5);
  EXPECT_EQ(vtk_colour_channel(0), 0);
  EXPECT_EQ(vtk_inverse_colour_channel(128), 0.5);
  EXPECT_EQ(vtk_inverse_colour_channel(0), 1);
  const struct {
    uint64_t in;
    uint8_t out;
  } cases[] = {{300, 255}, {255, 255}, {254, 254}, {0, 0}, {UINT64_MAX, 255}};
  // Large values must be clamped before narrowing: a bare cast of 300 to uint8_t would give 44.
  for (const auto& c : cases) EXPECT_EQ(colour_channel(c.in), c.out) << c.in;
}

// Fractions are cut, not rounded (12.7 gives 12), and negatives become 0. Infinity gives 0 like
// NaN, not 255 as a plain clamp would.
TEST(ColourValues, RecordAppliesOnlyWithExactlyThreeNumbersClamped) {
  const struct {
    std::vector<double> list;
    bool taken;
    uint8_t r, g, b;
  } cases[] = {
      {{300, -5, 12.7}, true, 255, 0, 12},
      {{255, 0, 254.99}, true, 255, 0, 254},
      {{INFINITY, NAN, 1}, true, 0, 0, 1},
      {{1, 2}, false, 9, 9, 9},
      {{1, 2, 3, 4}, false, 9, 9, 9},
      {{}, false, 9, 9, 9},
  };
  for (const auto& c : cases) {
    DoubleArray list;
    for (double x : c.list) list.append(x);
    // Starting from 9, 9, 9 shows that a refused list leaves the caller's colour untouched.
    ColourRgb colour{9, 9, 9};
    EXPECT_EQ(colour_from_record(list, colour), c.taken) << c.list.size();
    EXPECT_EQ(colour.red, c.r);
    EXPECT_EQ(colour.green, c.g);
    EXPECT_EQ(colour.blue, c.b);
  }
  const Int64Array saved = colour_record_list(ColourRgb{255, 128, 0});
  ASSERT_EQ(saved.count, 3u);
  EXPECT_EQ(saved.data[0], 255);
  EXPECT_EQ(saved.data[1], 128);
  EXPECT_EQ(saved.data[2], 0);
}

}  // namespace

}  // namespace colour_values_test
