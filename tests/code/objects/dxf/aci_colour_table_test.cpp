/*
 * Checks aci_colour, which turns a colour number into red, green and blue, from three sides.
 * Sample rows are compared with literal values, rows 10 to 249 are recomputed from a hue,
 * brightness and tint rule, and numbers just outside 0 to 255 must come back black. The literals
 * pin exact numbers, while the rule reaches the hue rows that the list leaves out.
 */
#include "code/objects/dxf/aci_colour_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace aci_colour_table_test {

namespace {

struct Row {
  int row;
  DxfRgb rgb;
};

TEST(AciColourTable, ListedRowsHaveTheirPublishedColours) {
  const Row rows[] = {{0, {0, 0, 0}},       {1, {255, 0, 0}},       {2, {255, 255, 0}},   {3, {0, 255, 0}},
                      {4, {0, 255, 255}},   {5, {0, 0, 255}},       {6, {255, 0, 255}},   {7, {255, 255, 255}},
                      {8, {65, 65, 65}},    {9, {128, 128, 128}},   {10, {255, 0, 0}},    {11, {255, 170, 170}},
                      {12, {189, 0, 0}},    {13, {189, 126, 126}},  {14, {129, 0, 0}},    {15, {129, 86, 86}},
                      {16, {104, 0, 0}},    {17, {104, 69, 69}},    {18, {79, 0, 0}},     {19, {79, 53, 53}},
                      {20, {255, 63, 0}},   {21, {255, 191, 170}},  {30, {255, 127, 0}},  {31, {255, 212, 170}},
                      {40, {255, 191, 0}},  {41, {255, 234, 170}},  {50, {255, 255, 0}},  {60, {191, 255, 0}},
                      {61, {234, 255, 170}}, {90, {0, 255, 0}},     {130, {0, 255, 255}}, {170, {0, 0, 255}},
                      {210, {255, 0, 255}}, {22, {189, 46, 0}},     {249, {79, 53, 59}},  {250, {51, 51, 51}},
                      {251, {80, 80, 80}},  {252, {105, 105, 105}}, {253, {130, 130, 130}}, {254, {190, 190, 190}},
                      {255, {0, 0, 0}}};
  for (const Row& r : rows) EXPECT_EQ(aci_colour(r.row), r.rgb) << "row " << r.row;
}

// Rows 10..249: hue (row - 10) / 10 * 15 degrees, brightness 255, 189, 129,
// 104, 79 for the row pairs, the even row fully saturated, the odd one a
// pale tint whose lowest component is about two thirds of the brightness.
TEST(AciColourTable, HueRowsFollowHueBrightnessAndTint) {
  const int brightness[5] = {255, 189, 129, 104, 79};
  for (int row = 10; row < 250; ++row) {
    const DxfRgb c = aci_colour(row);
    // Row 37 ends in 7, and 7 / 2 is 3, so its brightness is 104; being odd, its lowest component
    // must lie near 69.3.
    const int v = brightness[(row % 10) / 2];
    const double r = c.red, g = c.green, b = c.blue;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    EXPECT_EQ(hi, v) << "row " << row;
    // The tolerance covers rounding to whole components: a third of the way down from 104 is 69.33
    // and the table has 69, from 79 it is 52.67 and the table has 53.
    if (row % 2 == 0) EXPECT_EQ(lo, 0) << "row " << row;
    else EXPECT_NEAR(lo, v * 2.0 / 3.0, 0.7) << "row " << row;
    double hue = 0;
    const double d = hi - lo;
    // Adding 6 before fmod keeps hues just below red positive. Row 249, (79, 53, 59), gives -6 /
    // 26 + 6 = 5.77, hence about 346 degrees.
    if (hi == r) hue = 60.0 * std::fmod((g - b) / d + 6.0, 6.0);
    else if (hi == g) hue = 60.0 * ((b - r) / d + 2.0);
    else hue = 60.0 * ((r - g) / d + 4.0);
    // The integer division has to come first, so that all ten rows of a decade share one hue: (249
    // - 10) / 10 is 23, which gives 345 degrees.
    const double expected = (row - 10) / 10 * 15.0;
    // remainder folds the difference into -180 to 180, so 359 degrees against 0 counts as 1 and
    // not as 359.
    const double diff = std::fabs(std::remainder(hue - expected, 360.0));
    EXPECT_LT(diff, 2.5) << "row " << row << " hue " << hue;
  }
}

TEST(AciColourTable, RowsOutsideTheTableAreBlack) {
  EXPECT_EQ(aci_colour(-1), (DxfRgb{0, 0, 0}));
  EXPECT_EQ(aci_colour(256), (DxfRgb{0, 0, 0}));
}

}  // namespace

}  // namespace aci_colour_table_test
