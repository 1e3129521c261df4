#pragma once
// The mouse gestures of the range charts, apart from the charts: dragging
// the lower or upper limit of a histogram range, and drawing a selection box
// in a scatter plot. Toolkit-free: the charts turn mouse positions into data
// values and hand them here; the owner window (the measurement tool's
// histogram or scatter window) holds the range widgets, the outline plot in
// its view and the drawing of the range.
//
// Every value a gesture produces is rounded to 4 significant digits. Only a
// release writes into the owner's widgets; during a gesture only the outline
// is redrawn. Entering the chart reloads the range from the widgets, so
// values typed into them win over an abandoned gesture.

// What the histogram chart needs of its owner.
class HistogramChartOwner {
 public:
  virtual ~HistogramChartOwner() = default;
  // The minimum and maximum widgets.
  virtual double minimum_value() = 0;
  virtual double maximum_value() = 0;
  virtual void set_minimum_value(double value) = 0;
  virtual void set_maximum_value(double value) = 0;
  // Shows or hides the outline plot, marks it modified and re-renders the view.
  virtual void show_outline(bool shown) = 0;
  virtual void draw_selection_range(double minimum, double maximum) = 0;
};

// What the scatter chart needs of its owner.
class ScatterChartOwner {
 public:
  virtual ~ScatterChartOwner() = default;
  virtual double x_minimum_value() = 0;
  virtual double x_maximum_value() = 0;
  virtual double y_minimum_value() = 0;
  virtual double y_maximum_value() = 0;
  virtual void set_x_minimum_value(double value) = 0;
  virtual void set_x_maximum_value(double value) = 0;
  virtual void set_y_minimum_value(double value) = 0;
  virtual void set_y_maximum_value(double value) = 0;
  virtual void show_outline(bool shown) = 0;
  virtual void draw_selection_box(double x1, double x2, double y1, double y2) = 0;
};

inline constexpr int kGestureDigits = 4;

// A limit of the histogram range follows the mouse: a press takes the limit
// nearer to it (the minimum on a tie), a move never takes it past the other
// limit. Without an owner nothing but the drag state changes.
class HistogramRangeGesture {
 public:
  enum Drag { kNone = 0, kMinimum = 1, kMaximum = 2 };

  void enter(HistogramChartOwner* owner);
  void leave(HistogramChartOwner* owner);
  void press(HistogramChartOwner* owner, double x);
  void move(HistogramChartOwner* owner, double x);
  void release(HistogramChartOwner* owner, double x);

  int drag = kNone;
  double minimum = 0;
  double maximum = 0;

 private:
  void follow(double x);
};

// A box from the press point to the moving corner; the release orders it
// into minimum and maximum in the owner's widgets.
class ScatterBoxGesture {
 public:
  void enter(ScatterChartOwner* owner);
  void leave(ScatterChartOwner* owner);
  void press(ScatterChartOwner* owner, double x, double y);
  void move(ScatterChartOwner* owner, double x, double y);
  void release(ScatterChartOwner* owner, double x, double y);

  bool drawing = false;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
