// The matrix viewer's levels and axis readout.
#include <gtest/gtest.h>

#include <limits>

#include "code/view3d/image_viewer_values.h"

namespace image_viewer_values_test {

namespace {

// Checks the matrix viewer's grey levels and axis readout on small arrays, without a window. A
// level is the element times 255 over the largest one, so 1 out of 4 becomes 63.75.
TEST(ImageViewerValues, ScaledToTheLargestAndZerosWithoutAScale) {
  Matrix m;
  ASSERT_TRUE(m.resize(2, 2));
  m.data[0] = 1, m.data[1] = 2, m.data[2] = 0, m.data[3] = 4;
  DoubleArray v;
  ASSERT_TRUE(image_viewer_values(m, v));
  ASSERT_EQ(v.count, 4u);
  EXPECT_DOUBLE_EQ(v.data[0], 63.75);
  EXPECT_DOUBLE_EQ(v.data[3], 255);
  // Neither 0 nor infinity can serve as a divisor; the call still succeeds and fills in zeros.
  for (double largest : {0.0, std::numeric_limits<double>::infinity()}) {
    m.data[0] = m.data[1] = m.data[2] = 0;
    m.data[3] = largest;
    ASSERT_TRUE(image_viewer_values(m, v));
    for (uint64_t k = 0; k < v.count; ++k) EXPECT_EQ(v.data[k], 0.0) << largest;
  }
}

TEST(ImageViewerValues, AxisReadoutLimitedToTheValuesOrTheIndex) {
  DoubleArray none;
  EXPECT_EQ(axis_readout(none, 7), 7.0);
  DoubleArray axis;
  ASSERT_TRUE(axis.resize(3));
  axis.data[0] = 10, axis.data[1] = 20, axis.data[2] = 30;
  struct Case {
    int64_t index;
    // Indexes outside the axis take the nearest end: 3 and 99 read 30, and -1 reads 10.
    double value;
  } cases[] = {{0, 10}, {2, 30}, {3, 30}, {99, 30}, {-1, 10}};
  for (const auto& c : cases) EXPECT_EQ(axis_readout(axis, c.index), c.value) << c.index;
  // Halves round away from zero, on the negative side too.
  EXPECT_EQ(pixel_index(2.5), 3);
  EXPECT_EQ(pixel_index(-2.5), -3);
  EXPECT_EQ(pixel_index(2.49), 2);
}

}  // namespace

}  // namespace image_viewer_values_test
