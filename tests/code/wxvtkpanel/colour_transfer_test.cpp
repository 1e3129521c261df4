// The displayed colour table of a coloured node and the points of its
// transfer function.
#include <gtest/gtest.h>

#include <cmath>

#include "code/wxvtkpanel/colour_transfer.h"

namespace colour_transfer_test {

namespace {

// Row i holds (i, 255 - i, i / 2): every row tells where it came from.
Int64Matrix ramp_table() {
  Int64Matrix t;
  t.resize(256, 3);
  for (uint64_t i = 0; i < 256; ++i) {
    t.at(i, 0) = static_cast<int64_t>(i);
    t.at(i, 1) = static_cast<int64_t>(255 - i);
    t.at(i, 2) = static_cast<int64_t>(i / 2);
  }
  return t;
}

TEST(ColourTransfer, FreshTableIsBlackOverZeroToOne) {
  TransferPoints points;
  transfer_function_points(black_colour_table(), ColourDisplayOptions{}, points);
  EXPECT_DOUBLE_EQ(points[0].x, 0.0);
  EXPECT_DOUBLE_EQ(points[255].x, 1.0);
  for (const TransferPoint& p : points) {
    EXPECT_EQ(p.red + p.green + p.blue, 0.0);
  }
}

TEST(ColourTransfer, InversionComesBeforeTheMirror) {
  // The source row that each displayed row shows, for rows 0, 127, 128, 255.
  struct Case {
    bool inverted, symmetric;
    int64_t row0, row127, row128, row255;
  } cases[] = {
      {false, false, 0, 127, 128, 255},
      {true, false, 255, 128, 127, 0},
      {false, true, 254, 0, 0, 254},
      // Inverted first: the middle shows the old last row, the ends row 1.
      {true, true, 1, 255, 255, 1},
  };
  const Int64Matrix colors = ramp_table();
  for (const Case& c : cases) {
    const Int64Matrix t = effective_color_table(colors, c.inverted, c.symmetric);
    ASSERT_EQ(t.rows, 256u);
    EXPECT_EQ(t.at(0, 0), c.row0) << c.inverted << c.symmetric;
    EXPECT_EQ(t.at(127, 0), c.row127) << c.inverted << c.symmetric;
    EXPECT_EQ(t.at(128, 0), c.row128) << c.inverted << c.symmetric;
    EXPECT_EQ(t.at(255, 0), c.row255) << c.inverted << c.symmetric;
    EXPECT_EQ(t.at(0, 1), 255 - c.row0);
  }
}

TEST(ColourTransfer, ChannelsAreDividedBy255) {
  ColourDisplayOptions options;
  options.inverted = true;
  TransferPoints points;
  transfer_function_points(effective_color_table(ramp_table(), true, false), options, points);
  EXPECT_DOUBLE_EQ(points[0].red, 1.0);  // row 255 first
  EXPECT_DOUBLE_EQ(points[0].green, 0.0);
  EXPECT_DOUBLE_EQ(points[0].blue, 127.0 / 255.0);
}

TEST(ColourTransfer, PointPositions) {
  struct Case {
    ColourDisplayOptions options;
    uint64_t i;
    double x;
  } cases[] = {
      {{2, 12, false, 1, false, false}, 0, 2},
      {{2, 12, false, 1, false, false}, 51, 2 + 10.0 / 255 * 51},
      {{2, 12, false, 1, false, false}, 255, 12},
      // One decade from 1 to 10: the points sit at 10^(i / 255).
      {{1, 10, true, 1, false, false}, 0, 1},
      {{1, 10, true, 1, false, false}, 128, std::pow(10.0, 128.0 / 255)},
      {{1, 10, true, 1, false, false}, 255, 10},
      // Three decades crowd the points towards the minimum.
      {{0, 1000, true, 3, false, false}, 85, 1000 * (std::pow(10.0, 1.0) - 1) / 999},
      // No decades is taken as one instead of dividing by zero.
      {{1, 10, true, 0, false, false}, 128, std::pow(10.0, 128.0 / 255)},
      // A range of zero width puts every point at its value.
      {{4, 4, false, 1, false, false}, 200, 4},
      {{4, 4, true, 2, false, false}, 200, 4},
  };
  const Int64Matrix table = black_colour_table();
  for (const Case& c : cases) {
    TransferPoints points;
    transfer_function_points(table, c.options, points);
    EXPECT_NEAR(points[c.i].x, c.x, 1e-12) << c.i << " log " << c.options.log_scale;
    for (uint64_t i = 1; i < 256; ++i) ASSERT_GE(points[i].x, points[i - 1].x);
  }
}

}  // namespace

}  // namespace colour_transfer_test
