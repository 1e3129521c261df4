/*
 * Turns mouse events, given as data values, into a histogram range or a scatter box. Each gesture
 * object keeps the range between calls: enter loads it from the owner, press starts a drag, move
 * redraws, and release stores the result. Entering, leaving and releasing all end a drag, so a
 * later move without a press does nothing.
 */
#include "code/vtk/chart_gestures.h"

#include <algorithm>
#include <cmath>

#include "core/dyn_array.h"

namespace {

// For example, 1234.56 becomes 1235 and 0.123456 becomes 0.1235.
double rounded(double v) { return round_to_significant_digits(v, kGestureDigits); }

}  // namespace

void HistogramRangeGesture::enter(HistogramChartOwner* owner) {
  if (owner != nullptr) {
    minimum = owner->minimum_value();
    maximum = owner->maximum_value();
    owner->show_outline(true);
    owner->draw_selection_range(minimum, maximum);
  }
  drag = kNone;
}

void HistogramRangeGesture::leave(HistogramChartOwner* owner) {
  if (owner != nullptr) owner->show_outline(false);
  drag = kNone;
}

void HistogramRangeGesture::press(HistogramChartOwner* owner, double x) {
  if (owner == nullptr) return;
  x = rounded(x);
  // Distances are measured to the owner's current values. With limits 2 and 10, a press at 7 takes
  // the maximum, while 6 is a tie and takes the minimum.
  if (std::fabs(x - owner->maximum_value()) < std::fabs(x - owner->minimum_value())) {
    maximum = x;
    drag = kMaximum;
  } else {
    minimum = x;
    drag = kMinimum;
  }
  owner->draw_selection_range(minimum, maximum);
}

// The comparisons are strict, so a position at or past the other limit is ignored and the last
// accepted value stays; a drag cannot make the range empty or inverted.
void HistogramRangeGesture::follow(double x) {
  if (drag == kMinimum && x < maximum) minimum = x;
  if (drag == kMaximum && x > minimum) maximum = x;
}

void HistogramRangeGesture::move(HistogramChartOwner* owner, double x) {
  if (owner == nullptr || drag == kNone) return;
  follow(rounded(x));
  owner->draw_selection_range(minimum, maximum);
}

// The release position counts as a last move, then only the dragged limit is written. Without a
// drag the range is just redrawn.
void HistogramRangeGesture::release(HistogramChartOwner* owner, double x) {
  if (owner != nullptr) {
    follow(rounded(x));
    if (drag == kMinimum) owner->set_minimum_value(minimum);
    if (drag == kMaximum) owner->set_maximum_value(maximum);
    owner->draw_selection_range(minimum, maximum);
  }
  drag = kNone;
}

void ScatterBoxGesture::enter(ScatterChartOwner* owner) {
  if (owner != nullptr) {
    x1 = owner->x_minimum_value();
    x2 = owner->x_maximum_value();
    y1 = owner->y_minimum_value();
    y2 = owner->y_maximum_value();
    owner->show_outline(true);
    owner->draw_selection_box(x1, x2, y1, y2);
  }
  drawing = false;
}

void ScatterBoxGesture::leave(ScatterChartOwner* owner) {
  if (owner != nullptr) owner->show_outline(false);
  drawing = false;
}

void ScatterBoxGesture::press(ScatterChartOwner* owner, double x, double y) {
  if (owner == nullptr) return;
  // The box starts as a single point; later moves change only the second corner.
  x1 = x2 = rounded(x);
  y1 = y2 = rounded(y);
  drawing = true;
  owner->draw_selection_box(x1, x2, y1, y2);
}

void ScatterBoxGesture::move(ScatterChartOwner* owner, double x, double y) {
  if (owner == nullptr || !drawing) return;
  x2 = rounded(x);
  y2 = rounded(y);
  owner->draw_selection_box(x1, x2, y1, y2);
}

void ScatterBoxGesture::release(ScatterChartOwner* owner, double x, double y) {
  if (owner != nullptr && drawing) {
    x2 = rounded(x);
    y2 = rounded(y);
    // The second corner may lie on either side of the first: a press at x = 8 released at 3 stores
    // minimum 3 and maximum 8, while x1 and x2 keep their drawing order.
    owner->set_x_minimum_value(std::min(x1, x2));
    owner->set_y_minimum_value(std::min(y1, y2));
    owner->set_x_maximum_value(std::max(x1, x2));
    owner->set_y_maximum_value(std::max(y1, y2));
    owner->draw_selection_box(x1, x2, y1, y2);
  }
  drawing = false;
}
