/*
 * Plain integer arithmetic on screen rectangles: tests of containment and overlap, and the placing
 * of one rectangle beside another.
 */
#include "code/wxvtkpanel/screen_rect.h"

#include <algorithm>

bool lies_inside(const ScreenRect& r, const ScreenRect& outer) noexcept {
  return r.x >= outer.x && r.y >= outer.y && r.right() <= outer.right() && r.bottom() <= outer.bottom();
}

bool overlaps(const ScreenRect& a, const ScreenRect& b) noexcept {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

int clamp_into(int start, int length, int low, int high) noexcept {
  // low wins when length does not fit: 300 between 0 and 200 gives at most -100 from the min, then
  // 0.
  return std::max(low, std::min(start, high - length));
}

ScreenRect beside(const ScreenRect& anchor, Side side, int w, int h, const ScreenRect& screen, int gap) noexcept {
  ScreenRect t{0, 0, w, h};
  if (side == Side::kBelow || side == Side::kAbove) {
    t.x = clamp_into(anchor.x, w, screen.x, screen.right());
    // This axis is not clamped, so the result may leave the screen; only the sliding axis is held
    // inside.
    t.y = side == Side::kBelow ? anchor.bottom() + gap : anchor.y - gap - h;
  } else {
    t.y = clamp_into(anchor.y, h, screen.y, screen.bottom());
    t.x = side == Side::kRight ? anchor.right() + gap : anchor.x - gap - w;
  }
  return t;
}
