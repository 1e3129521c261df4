/*
 * Maps a press position to a camera motion, builds the overlay rings that show those zones, and
 * turns wheel notches and drags into zoom factors. Everything is computed from the arguments and
 * the shared zone borders.
 */
#include "code/view3d/camera_zones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kRingCentre = 0.5;
constexpr double kWheelShare = 0.2;
constexpr double kDollyBase = 1.1;
}  // namespace

CameraZone camera_zone_at(double nx, double ny) noexcept {
  // Tested before the radius, because every point in the strip is over 0.4 from the centre and
  // would otherwise spin.
  if (nx > kDollyStripStart) return CameraZone::kDolly;
  const double r = std::sqrt((nx - kRingCentre) * (nx - kRingCentre) + (ny - kRingCentre) * (ny - kRingCentre));
  if (r < kPanRadius) return CameraZone::kPan;
  if (r > kSpinRadius) return CameraZone::kSpin;
  return CameraZone::kRotate;
}

void ring_points(double inner, double outer, double xy[2 * kRingPoints]) noexcept {
  for (int j = 0; j < kRingSteps; ++j) {
    const double a = j * 2 * std::numbers::pi / kRingSteps;
    // Four doubles per step, so the last step ends at index 399.
    double* p = xy + 4 * j;
    p[0] = std::min(kDollyStripStart, kRingCentre + inner * std::cos(a));
    p[1] = kRingCentre + inner * std::sin(a);
    p[2] = std::min(kDollyStripStart, kRingCentre + outer * std::cos(a));
    p[3] = kRingCentre + outer * std::sin(a);
  }
}

void zone_ring_radii(CameraZone zone, double& inner, double& outer) noexcept {
  switch (zone) {
    case CameraZone::kPan: inner = 0, outer = 0.05; return;
    // Starting at 0.06 leaves a gap of 0.01 to the pan disc, which keeps the two apart on screen.
    case CameraZone::kRotate: inner = 0.06, outer = 0.38; return;
    case CameraZone::kSpin: inner = 0.39, outer = 1.0; return;
    case CameraZone::kDolly: inner = outer = 0; return;
  }
}

double wheel_dolly_factor(double motion_factor, double wheel_factor, bool forward) noexcept {
  const double e = motion_factor * kWheelShare * wheel_factor;
  // Negating the exponent gives the reciprocal, so a notch forward and one back cancel out.
  return std::pow(kDollyBase, forward ? e : -e);
}

double drag_dolly_factor(double motion_factor, double dy, double centre_y) noexcept {
  return std::pow(kDollyBase, motion_factor * dy / centre_y);
}
