/*
 * Formats the mouse readout and places the orientation marker. The text is gathered piece by piece
 * in one builder, and each part appears only when its point exists; distance and angles need both
 * points.
 */
#include "code/view3d/mouse_readout.h"

#include <cmath>

#include "core/dyn_array.h"
#include "core/number_format.h"
#include "core/text_builder.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kDistanceDigits = 4;

void add_number(TextBuilder& text, double x) {
  const WString s = format_double(x);
  text.add(s.view());
}

void add_point(TextBuilder& text, const double p[3]) {
  text.add(u"X = ");
  add_number(text, p[0]);
  text.add(u" ; Y = ");
  add_number(text, p[1]);
  text.add(u" ; Z = ");
  add_number(text, p[2]);
}

// Scaling by 100 around the rounding keeps two decimals: 0.5 radians gives 28.65.
double degrees_to_hundredths(double radians) { return std::round(radians * 180 / kPi * 100) / 100; }

}  // namespace

WString mouse_readout_text(const double* current, const double* last) noexcept {
  TextBuilder text;
  if (current != nullptr) add_point(text, current);
  if (last != nullptr) {
    text.add(u"  [ Last Picked: ");
    add_point(text, last);
    if (current != nullptr) {
      const double dx = current[0] - last[0], dy = current[1] - last[1], dz = current[2] - last[2];
      text.add(u" ; Dist = ");
      add_number(text, round_to_significant_digits(std::sqrt(dx * dx + dy * dy + dz * dz), kDistanceDigits));
      text.add(u" ; AngleXY = ");
      // atan2 keeps the quadrant and copes with dx = 0. A move of (1, 1, 0) gives AngleXY 45 and
      // AngleZ 0.
      add_number(text, degrees_to_hundredths(std::atan2(dy, dx)));
      text.add(u" ; AngleZ = ");
      add_number(text, degrees_to_hundredths(std::atan2(dz, std::sqrt(dx * dx + dy * dy))));
    }
    text.add(u" ]");
  }
  return text.finish();
}

MarkerViewport orientation_marker_viewport(double size, double horizontal, double vertical) noexcept {
  // A marker of size 0.2 at 0.9 would end at 1.1, so it moves to 0.8.
  if (horizontal + size > 1) horizontal = 1 - size;
  if (vertical + size > 1) vertical = 1 - size;
  return MarkerViewport{horizontal, vertical, horizontal + size, vertical + size};
}
