// The camera node's capture sizes and background.
#include <gtest/gtest.h>

#include <cmath>

#include "code/view3d/camera_node_values.h"

namespace camera_node_values_test {

namespace {

// Pins how typed-in numbers become capture sizes, 0 standing for the window size, and when a
// background colour counts as changed.
TEST(CameraNodeValues, CaptureSizesNegativeOrNotFiniteMeanTheWindowSize) {
  struct Case {
    double value;
    uint64_t size;
  } cases[] = {{800, 800},      {800.9, 800}, {0, 0},   {-1, 0},
               {-0.5, 0},       {NAN, 0},     {INFINITY, 0}, {1e30, 0},
               {-INFINITY, 0}};
  for (const auto& c : cases) EXPECT_EQ(capture_size_from_value(c.value), c.size) << c.value;
}

// Each channel is divided by 256, so 255 gives 255 / 256 = 0.99609375, which a double holds
// exactly; the comparison can therefore be exact.
TEST(CameraNodeValues, BackgroundIsChannelOver256AndComparedPerComponent) {
  const uint64_t white[3] = {255, 255, 255};
  double wanted[3];
  const double black[3] = {0, 0, 0};
  EXPECT_TRUE(background_differs(white, black, wanted));
  EXPECT_EQ(wanted[0], 0.99609375);
  const double same[3] = {0.99609375, 0.99609375, 0.99609375};
  EXPECT_FALSE(background_differs(white, same, wanted));
  // Green alone differs here, 254 / 256 = 0.9921875.
  const uint64_t one_off[3] = {255, 254, 255};
  EXPECT_TRUE(background_differs(one_off, same, wanted));
}

}  // namespace

}  // namespace camera_node_values_test
