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

// What both charts share. Enter and leave go to the gesture; a button the
// gesture takes goes to it in data coordinates when it is inside the plot
// area (outside it is not taken). A chart that keeps only the left button
// hands the others, as the left one, and the wheel to the plain chart.
class vtkRangeChartXY : public vtkChartXY {
 public:
  vtkAbstractTypeMacro(vtkRangeChartXY, vtkChartXY);

  bool MouseEnterEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseMoveEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseLeaveEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseButtonPressEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseButtonReleaseEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseWheelEvent(const vtkContextMouseEvent& mouse, int delta) override;

 protected:
  explicit vtkRangeChartXY(bool left_button_only) : left_button_only_(left_button_only) {}
  ~vtkRangeChartXY() override = default;

  virtual void gesture_enter() = 0;
  virtual void gesture_leave() = 0;
  virtual void gesture_press(const vtkVector2d& data) = 0;
  virtual void gesture_move(const vtkVector2d& data) = 0;
  virtual void gesture_release(const vtkVector2d& data) = 0;

 private:
  vtkRangeChartXY(const vtkRangeChartXY&) = delete;
  void operator=(const vtkRangeChartXY&) = delete;

  bool gesture_takes(const vtkContextMouseEvent& mouse) const;

  const bool left_button_only_;
};

class vtkHistChartXY : public vtkRangeChartXY {
 public:
  static vtkHistChartXY* New();
  vtkTypeMacro(vtkHistChartXY, vtkRangeChartXY);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void set_owner(HistogramChartOwner* owner) { owner_ = owner; }
  const HistogramRangeGesture& gesture() const { return gesture_; }

 protected:
  vtkHistChartXY() : vtkRangeChartXY(false) {}
  ~vtkHistChartXY() override = default;

  void gesture_enter() override { gesture_.enter(owner_); }
  void gesture_leave() override { gesture_.leave(owner_); }
  void gesture_press(const vtkVector2d& data) override { gesture_.press(owner_, data.GetX()); }
  void gesture_move(const vtkVector2d& data) override { gesture_.move(owner_, data.GetX()); }
  void gesture_release(const vtkVector2d& data) override { gesture_.release(owner_, data.GetX()); }

 private:
  vtkHistChartXY(const vtkHistChartXY&) = delete;
  void operator=(const vtkHistChartXY&) = delete;

  HistogramChartOwner* owner_ = nullptr;
  HistogramRangeGesture gesture_;
};

class vtkScatChartXY : public vtkRangeChartXY {
 public:
  static vtkScatChartXY* New();
  vtkTypeMacro(vtkScatChartXY, vtkRangeChartXY);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void set_owner(ScatterChartOwner* owner) { owner_ = owner; }
  const ScatterBoxGesture& gesture() const { return gesture_; }

 protected:
  vtkScatChartXY() : vtkRangeChartXY(true) {}
  ~vtkScatChartXY() override = default;

  void gesture_enter() override { gesture_.enter(owner_); }
  void gesture_leave() override { gesture_.leave(owner_); }
  void gesture_press(const vtkVector2d& data) override { gesture_.press(owner_, data.GetX(), data.GetY()); }
  void gesture_move(const vtkVector2d& data) override { gesture_.move(owner_, data.GetX(), data.GetY()); }
  void gesture_release(const vtkVector2d& data) override { gesture_.release(owner_, data.GetX(), data.GetY()); }

 private:
  vtkScatChartXY(const vtkScatChartXY&) = delete;
  void operator=(const vtkScatChartXY&) = delete;

  ScatterChartOwner* owner_ = nullptr;
  ScatterBoxGesture gesture_;
};
