#pragma once
// Rectangles of windows on the screen and the places beside one, for the
// windows that open next to another (a tool beside the main window, a
// field's pop-up beside its field). Toolkit-free.

// A window's rectangle on the screen, in pixels.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const noexcept { return x + width; }
  int bottom() const noexcept { return y + height; }
  bool operator==(const ScreenRect&) const = default;
};

enum class Side { kBelow, kRight, kAbove, kLeft };

// r lies wholly inside outer (edges may touch).
bool lies_inside(const ScreenRect& r, const ScreenRect& outer) noexcept;
// a and b share at least one pixel.
bool overlaps(const ScreenRect& a, const ScreenRect& b) noexcept;
// A w x h rectangle on one side of anchor, gap pixels away, slid along that
// side into screen.
ScreenRect beside(const ScreenRect& anchor, Side side, int w, int h, const ScreenRect& screen, int gap = 0) noexcept;
// start moved as little as needed for length to fit between low and high.
int clamp_into(int start, int length, int low, int high) noexcept;
