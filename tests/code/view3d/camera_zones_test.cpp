// Where a left press in the 3D view starts which motion, and the zoom factors.
#include <gtest/gtest.h>

#include "code/view3d/camera_zones.h"

namespace camera_zones_test {

namespace {

TEST(CameraZones, PressPositionChoosesTheMotion) {
  struct Case {
    double nx, ny;
    CameraZone zone;
  } cases[] = {
      {0.95, 0.5, CameraZone::kDolly},  {0.95, 0.0, CameraZone::kDolly},   {0.95, 1.0, CameraZone::kDolly},
      {0.5, 0.5, CameraZone::kPan},     {0.2, 0.5, CameraZone::kRotate},  {0.02, 0.02, CameraZone::kSpin},
      {0.9, 0.98, CameraZone::kSpin},   {0.5, 0.95, CameraZone::kSpin},
      // Borders, compared strictly: x = 0.9 is no dolly (r = 0.4 spins
      // there), r = 0.38 exactly rotates.
      {0.9, 0.5, CameraZone::kSpin},
      {0.5, 0.5 - kSpinRadius, CameraZone::kRotate},
      {0.5 + 0.051, 0.5, CameraZone::kRotate},
      {0.5 - 0.049, 0.5, CameraZone::kPan},
      {0.5, 0.5 - 0.381, CameraZone::kSpin},
  };
  for (const auto& c : cases) EXPECT_EQ(camera_zone_at(c.nx, c.ny), c.zone) << c.nx << ", " << c.ny;
}

TEST(CameraZones, RingsCloseAndStayOutOfTheDollyStrip) {
  double xy[2 * kRingPoints];
  ring_points(0.39, 1.0, xy);
  EXPECT_DOUBLE_EQ(xy[0], 0.89);  // inner point at angle 0
  EXPECT_DOUBLE_EQ(xy[1], 0.5);
  EXPECT_DOUBLE_EQ(xy[2], 0.9);  // outer point capped
  for (int k = 0; k < kRingPoints; ++k) EXPECT_LE(xy[2 * k], kDollyStripStart);
  // Quarter turn: point 2 * 25 is straight up on the inner radius.
  EXPECT_NEAR(xy[4 * 25], 0.5, 1e-12);
  EXPECT_NEAR(xy[4 * 25 + 1], 0.89, 1e-12);
}

TEST(CameraZones, WheelAndDragFactors) {
  EXPECT_NEAR(wheel_dolly_factor(10, 1, true), 1.21, 1e-12);
  EXPECT_NEAR(wheel_dolly_factor(10, 1, false), 1 / 1.21, 1e-12);
  EXPECT_NEAR(drag_dolly_factor(10, 15, 150), 1.1, 1e-12);
  EXPECT_DOUBLE_EQ(drag_dolly_factor(10, 0, 150), 1);
}

}  // namespace

}  // namespace camera_zones_test
