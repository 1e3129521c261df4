#pragma once
// The Orientation node's mouse readout: the point under the mouse, the last
// picked point, and the distance and angles from the last to the current
// one; and where the orientation marker sits in the view.
#include "core/wstring.h"

// current and last may be null (no point). "X = x ; Y = y ; Z = z" for the
// current point; then "  [ Last Picked: X = .. ; Y = .. ; Z = .." for the
// last, with " ; Dist = d ; AngleXY = a ; AngleZ = b" when both exist
// (distance to 4 significant digits, angles in degrees to 2 decimals), and
// " ]". Numbers in the standard number text.
WString mouse_readout_text(const double* current, const double* last) noexcept;

// The marker square in normalised view coordinates: (h, v) to (h + s, v + s),
// pushed back inside the view (h or v becomes 1 - s when the square would
// pass the right or top edge).
struct MarkerViewport {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
MarkerViewport orientation_marker_viewport(double size, double horizontal, double vertical) noexcept;
