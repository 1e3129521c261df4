#pragma once
// The two charts of the measurement tool that turn mouse gestures into a
// value range: vtkHistChartXY (drag the lower or upper limit of a histogram
// range; no pan, zoom or selection) and vtkScatChartXY (draw a selection box
// with the left button; the right button pans as the left does in a plain
// chart, the wheel zooms). Only presses inside the plot area are taken. The
// gestures themselves are in chart_gestures.h; the owner window (borrowed,
// set right after creation) holds the range widgets and the outline.
#include <vtkChartXY.h>
#include <vtkVector.h>

#include "code/vtk/chart_gestures.h"

class vtkContextMouseEvent;

// The mouse position in the data coordinates of the chart's first plot;
// false when it is not strictly inside the plot area or the chart has no
// plot placed by a 2D transform yet.
bool chart_point_to_data(vtkChartXY* chart, const vtkContextMouseEvent& mouse, vtkVector2d& data);

class vtkHistChartXY : public vtkChartXY {
 public:
  static vtkHistChartXY* New();
  vtkTypeMacro(vtkHistChartXY, vtkChartXY);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  bool MouseEnterEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseMoveEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseLeaveEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseButtonPressEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseButtonReleaseEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseWheelEvent(const vtkContextMouseEvent& mouse, int delta) override;

  void set_owner(HistogramChartOwner* owner) { owner_ = owner; }
  const HistogramRangeGesture& gesture() const { return gesture_; }

 protected:
  vtkHistChartXY() = default;
  ~vtkHistChartXY() override = default;

 private:
  vtkHistChartXY(const vtkHistChartXY&) = delete;
  void operator=(const vtkHistChartXY&) = delete;

  HistogramChartOwner* owner_ = nullptr;
  HistogramRangeGesture gesture_;
};

class vtkScatChartXY : public vtkChartXY {
 public:
  static vtkScatChartXY* New();
  vtkTypeMacro(vtkScatChartXY, vtkChartXY);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  bool MouseEnterEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseMoveEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseLeaveEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseButtonPressEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseButtonReleaseEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseWheelEvent(const vtkContextMouseEvent& mouse, int delta) override;

  void set_owner(ScatterChartOwner* owner) { owner_ = owner; }
  const ScatterBoxGesture& gesture() const { return gesture_; }

 protected:
  vtkScatChartXY() = default;
  ~vtkScatChartXY() override = default;

 private:
  vtkScatChartXY(const vtkScatChartXY&) = delete;
  void operator=(const vtkScatChartXY&) = delete;

  ScatterChartOwner* owner_ = nullptr;
  ScatterBoxGesture gesture_;
};
