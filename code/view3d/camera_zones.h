#pragma once
// Where a left press starts which camera motion in the 3D view, and the
// zoom factors of the wheel and of a dolly drag. Press positions are
// fractions of the window in each direction separately (0 at the left and
// bottom, 1 at the right and top), so on a wide window the zones are
// ellipses.
#include <cstdint>

enum class CameraZone : uint8_t { kPan, kRotate, kSpin, kDolly };

// Zone borders, all compared strictly: a press exactly on a border takes the
// inner motion (x = 0.9 is no dolly, r = 0.05 and r = 0.38 rotate).
inline constexpr double kDollyStripStart = 0.9;
inline constexpr double kPanRadius = 0.05;
inline constexpr double kSpinRadius = 0.38;

// The motion of a left press at (nx, ny).
CameraZone camera_zone_at(double nx, double ny) noexcept;

// The overlay drawn over the zones: one closed ring as a triangle strip.
inline constexpr int kRingSteps = 100;
inline constexpr int kRingPoints = 2 * kRingSteps;
// Point 2j on the inner radius and 2j + 1 on the outer one, at the angle
// j * 2 pi / 100 about the window's centre; x capped at 0.9 so the rings
// stay out of the dolly strip. xy receives x and y of the 200 points.
void ring_points(double inner, double outer, double xy[2 * kRingPoints]) noexcept;
// The overlay rings by zone (the dolly strip has no ring): inner, outer.
void zone_ring_radii(CameraZone zone, double& inner, double& outer) noexcept;

// One wheel notch: 1.1 to the power motion_factor * 0.2 * wheel_factor,
// inverted for a backward notch (10 and 1 give 1.21).
double wheel_dolly_factor(double motion_factor, double wheel_factor, bool forward) noexcept;
// A dolly drag of dy pixels on a renderer whose centre is centre_y pixels up.
double drag_dolly_factor(double motion_factor, double dy, double centre_y) noexcept;
