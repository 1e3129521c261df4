// The mouse readout and the orientation marker's square.
#include <gtest/gtest.h>

#include "code/view3d/mouse_readout.h"
#include "ert/wide_text.h"

namespace mouse_readout_test {

namespace {

using widetext::narrow;

// Checks the text shown for the mouse position and the placing of the orientation marker, both as
// plain functions without a window. Either point may be null and its part is then left out;
// distance and angles need both. From the origin to (3, 4, 0) the distance is 5, the angle in the
// plane 53.13 degrees and the elevation 0.
TEST(MouseReadout, CurrentAndLastPointWithDistanceAndAngles) {
  const double current[3] = {3, 4, 0};
  const double last[3] = {0, 0, 0};
  EXPECT_EQ(narrow(mouse_readout_text(current, last)),
            "X = 3 ; Y = 4 ; Z = 0  [ Last Picked: X = 0 ; Y = 0 ; Z = 0 ; Dist = 5 ; AngleXY = 53.13 ; AngleZ = 0 ]");
  EXPECT_EQ(narrow(mouse_readout_text(current, nullptr)), "X = 3 ; Y = 4 ; Z = 0");
  EXPECT_EQ(narrow(mouse_readout_text(nullptr, last)), "  [ Last Picked: X = 0 ; Y = 0 ; Z = 0 ]");
  EXPECT_EQ(narrow(mouse_readout_text(nullptr, nullptr)), "");
  // Equal steps in x and z give an elevation of 45 degrees and a distance of 1.414, the root of 2
  // in four digits.
  const double up[3] = {1, 0, 1};
  EXPECT_EQ(narrow(mouse_readout_text(up, last)),
            "X = 1 ; Y = 0 ; Z = 1  [ Last Picked: X = 0 ; Y = 0 ; Z = 0 ; Dist = 1.414 ; AngleXY = 0 ; AngleZ = 45 ]");
}

TEST(OrientationMarker, SquareIsPushedBackInsideTheView) {
  struct Case {
    double s, h, v;
    // At 0.9 a side of 0.3 would reach 1.2, so the square moves back to start at 0.7. Its size is
    // kept.
    MarkerViewport want;
  } cases[] = {
      {0.3, 0.9, 0, {0.7, 0, 1.0, 0.3}},
      {0.1, 0, 0, {0, 0, 0.1, 0.1}},
      {0.5, 0.6, 0.8, {0.5, 0.5, 1.0, 1.0}},
  };
  for (const auto& c : cases) {
    const MarkerViewport m = orientation_marker_viewport(c.s, c.h, c.v);
    EXPECT_NEAR(m.x0, c.want.x0, 1e-12);
    EXPECT_NEAR(m.y0, c.want.y0, 1e-12);
    EXPECT_NEAR(m.x1, c.want.x1, 1e-12);
    EXPECT_NEAR(m.y1, c.want.y1, 1e-12);
  }
}

}  // namespace

}  // namespace mouse_readout_test
