/*
 * Routes chart mouse events either to a gesture or to the plain chart's own handling. Press, move
 * and release first ask gesture_takes; a taken event is mapped by chart_point_to_data and passed
 * to the subclass's hook, while the others go to vtkChartXY with the right button turned into the
 * left. A taken event that cannot be mapped returns false and leaves the gesture as it was. Enter
 * and leave reach the gesture without a position.
 */
#include "code/vtk/ui/range_charts.h"

#include <vtkContextMouseEvent.h>
#include <vtkContextTransform.h>
#include <vtkObjectFactory.h>
#include <vtkPlot.h>
#include <vtkTransform2D.h>

vtkStandardNewMacro(vtkHistChartXY);
vtkStandardNewMacro(vtkScatChartXY);

namespace {

// The right button does what the left one does in a plain chart.
vtkContextMouseEvent right_as_left(const vtkContextMouseEvent& mouse) {
  // The event is const, so the button is changed on a copy; position and modifiers go along
  // unchanged.
  vtkContextMouseEvent copy = mouse;
  if (copy.GetButton() == vtkContextMouseEvent::RIGHT_BUTTON) copy.SetButton(vtkContextMouseEvent::LEFT_BUTTON);
  return copy;
}

}  // namespace

bool chart_point_to_data(vtkChartXY* chart, const vtkContextMouseEvent& mouse, vtkVector2d& data) {
  const vtkVector2i screen = mouse.GetScreenPos();
  const int* p1 = chart->GetPoint1();
  const int* p2 = chart->GetPoint2();
  // The border itself is outside: with corners at 10 and 200, only 11 to 199 count.
  const bool inside = screen.GetX() > p1[0] && screen.GetX() < p2[0] && screen.GetY() > p1[1] && screen.GetY() < p2[1];
  if (!inside || chart->GetNumberOfPlots() == 0) return false;
  vtkPlot* plot = chart->GetPlot(0);
  auto* placement = plot != nullptr ? vtkContextTransform::SafeDownCast(plot->GetParent()) : nullptr;
  vtkTransform2D* transform = placement != nullptr ? placement->GetTransform() : nullptr;
  if (transform == nullptr) return false;
  const double in[2] = {static_cast<double>(screen.GetX()), static_cast<double>(screen.GetY())};
  double scaled[2];
  transform->InverseTransformPoints(in, scaled, 1);
  // Undo the plot's shift and scale (kept for large or logarithmic ranges).
  const vtkRectd shift_scale = plot->GetShiftScale();
  // The plot draws (data + shift) * scale, so the scale is divided out before the shift is taken
  // off: scaled 10 with scale 0.5 and shift -1000 gives 10 / 0.5 + 1000 = 1020.
  data.Set(scaled[0] / shift_scale.GetWidth() - shift_scale.GetX(),
           scaled[1] / shift_scale.GetHeight() - shift_scale.GetY());
  return true;
}

// When only the left button is kept, a move with no button down is not taken either and goes to
// the plain chart.
bool vtkRangeChartXY::gesture_takes(const vtkContextMouseEvent& mouse) const {
  return !left_button_only_ || mouse.GetButton() == vtkContextMouseEvent::LEFT_BUTTON;
}

bool vtkRangeChartXY::MouseEnterEvent(const vtkContextMouseEvent&) {
  gesture_enter();
  return true;
}

bool vtkRangeChartXY::MouseLeaveEvent(const vtkContextMouseEvent&) {
  gesture_leave();
  return true;
}

bool vtkRangeChartXY::MouseButtonPressEvent(const vtkContextMouseEvent& mouse) {
  // Press, move and release all swap the button the same way, so the plain chart sees one unbroken
  // left-button drag.
  if (!gesture_takes(mouse)) return vtkChartXY::MouseButtonPressEvent(right_as_left(mouse));
  vtkVector2d data;
  if (!chart_point_to_data(this, mouse, data)) return false;
  gesture_press(data);
  return true;
}

bool vtkRangeChartXY::MouseMoveEvent(const vtkContextMouseEvent& mouse) {
  if (!gesture_takes(mouse)) return vtkChartXY::MouseMoveEvent(right_as_left(mouse));
  vtkVector2d data;
  if (!chart_point_to_data(this, mouse, data)) return false;
  gesture_move(data);
  return true;
}

bool vtkRangeChartXY::MouseButtonReleaseEvent(const vtkContextMouseEvent& mouse) {
  if (!gesture_takes(mouse)) return vtkChartXY::MouseButtonReleaseEvent(right_as_left(mouse));
  vtkVector2d data;
  if (!chart_point_to_data(this, mouse, data)) return false;  // the drag or the box goes on
  gesture_release(data);
  return true;
}

bool vtkRangeChartXY::MouseWheelEvent(const vtkContextMouseEvent& mouse, int delta) {
  if (!left_button_only_) return true;  // the histogram neither pans nor zooms
  return vtkChartXY::MouseWheelEvent(mouse, delta);
}

void vtkHistChartXY::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  os << indent << "Drag: " << gesture_.drag << "\n";
  os << indent << "Range: " << gesture_.minimum << " .. " << gesture_.maximum << "\n";
}

void vtkScatChartXY::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  os << indent << "Drawing: " << gesture_.drawing << "\n";
  os << indent << "Box: " << gesture_.x1 << ", " << gesture_.x2 << ", " << gesture_.y1 << ", " << gesture_.y2 << "\n";
}
