// The program's own VTK classes on a real render window: the pyramid and
// the quad plot read back at known pixels, and the range charts fed with
// mouse events writing a test owner's widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkFloatArray.h>
#include <vtkUnsignedCharArray.h>
#include <vtkAxis.h>
#include <vtkCamera.h>
#include <vtkContextMouseEvent.h>
#include <vtkContextScene.h>
#include <vtkContextTransform.h>
#include <vtkContextView.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPen.h>
#include <vtkPlotLine.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkTransform2D.h>
#include <vtkWindowToImageFilter.h>

#include "code/vtk/ui/fast_color_transfer_function.h"
#include "code/vtk/ui/plot_quads.h"
#include "code/wxvtkpanel/colour_transfer.h"
#include "code/wxvtkpanel/nodes/ui/dv_gui_panel_color.h"
#include "code/vtk/ui/pyramid_source.h"
#include "code/vtk/ui/range_charts.h"
#include "code/widgets/ui/dvt_entry.h"

namespace vtk_classes_gui_test {

namespace {

// The tests drive VTK classes through off-screen windows of this fixed size and check what comes
// out: mapped colour bytes, pixels read back, or values written to an owner. Pixels reads a
// rendered window, while ChartView puts a chart on fixed axes so that data positions have
// predictable pixels. For the range charts, pixel_of turns data coordinates into a scene pixel,
// mouse_at wraps it in an event, and the owner structs record what the chart writes back. A chart
// must be rendered before pixel_of is used, because drawing is what lays out the transform it
// reads.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct Pixels {
  vtkNew<vtkWindowToImageFilter> grab;
  // The constructor takes the picture at once, so a Pixels object keeps showing that moment and a
  // later render needs a new one.
  explicit Pixels(vtkRenderWindow* window) {
    grab->SetInput(window);
    grab->SetInputBufferTypeToRGB();
    // Reads the back buffer, where the finished off-screen frame is.
    grab->ReadFrontBufferOff();
    grab->Update();
  }
  // y counts upwards from the bottom row, as in VTK images. The pointer leads into the filter's
  // output, so it must not outlive this object.
  const unsigned char* at(int x, int y) {
    return static_cast<unsigned char*>(grab->GetOutput()->GetScalarPointer(x, y, 0));
  }
};

// Each channel may be off by 8 of 255, which absorbs small rendering differences but still
// separates the pure colours used here.
void expect_colour(const unsigned char* p, int r, int g, int b, const char* where) {
  EXPECT_NEAR(p[0], r, 8) << where;
  EXPECT_NEAR(p[1], g, 8) << where;
  EXPECT_NEAR(p[2], b, 8) << where;
}

// The fast transfer function must give the stock class's bytes exactly:
// colour scales and saved pictures would otherwise drift.
TEST(FastColorTransferFunction, MapsEveryValueToTheStockColourBytes) {
  struct Case {
    const char* name;
    ColourDisplayOptions options;
  };
  const Case cases[] = {
      {"linear", {-3.5, 120.25, false, 1, false, false}},
      {"log over three decades", {0.1, 100.0, true, 3, false, false}},
      {"narrow", {1.0, 1.0000001, false, 1, false, false}},
  };
  Int64Matrix table = black_colour_table();
  ASSERT_EQ(table.rows, kColourTableRows);
  // The three channels follow different curves, so a swapped channel or a wrong row shows up: row
  // 1 is 37, 254, 1 and row 7 is 3, 248, 49.
  for (uint64_t i = 0; i < kColourTableRows; ++i) {
    table.at(i, 0) = static_cast<int64_t>((i * 37) % 256);
    table.at(i, 1) = static_cast<int64_t>(255 - i);
    table.at(i, 2) = static_cast<int64_t>((i * i) % 256);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransferPoints points;
    transfer_function_points(table, c.options, points);
    vtkNew<vtkColorTransferFunction> stock;
    vtkNew<vtkFastColorTransferFunction> fast;
    // Both functions are filled from the same points, so a difference in the output can only come
    // from the mapping.
    fill_transfer_function(stock, points);
    fill_transfer_function(fast, points);

    vtkNew<vtkDoubleArray> values;
    vtkNew<vtkFloatArray> floats;
    const double low = c.options.range_min;
    const double span = c.options.range_max - c.options.range_min;
    uint64_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
      // A fixed start value and plain integer arithmetic, wrapping modulo 2^64, give the same
      // sequence on every platform.
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      // The shift leaves 53 bits, as many as a double holds exactly, and dividing by 2^53 gives t
      // in [0, 1).
      const double t = static_cast<double>(state >> 11) / 9007199254740992.0;
      // Stretches t to -0.1..1.1 of the span so that both clamped ends are hit: the linear case
      // runs from about -15.9 to 132.6. In the log case the lower end is about -9.9, so zero and
      // negative values are covered too.
      values->InsertNextValue(low + (1.2 * t - 0.1) * span);
    }
    // The exact positions of the control points are where one segment gives way to the next, and
    // random values would hardly ever land on them.
    for (const TransferPoint& p : points) values->InsertNextValue(p.x);
    for (double v : {low, low + span, std::nan(""), double(INFINITY), double(-INFINITY), -1e300, 1e300})
      values->InsertNextValue(v);
    // Rounding to float makes new inputs: in the narrow case neighbouring floats near 1 lie about
    // 1.2e-7 apart, wider than the whole range, and 1e300 becomes infinity.
    for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
      floats->InsertNextValue(static_cast<float>(values->GetValue(i)));

    for (vtkDataArray* input : {static_cast<vtkDataArray*>(values), static_cast<vtkDataArray*>(floats)}) {
      for (double alpha : {1.0, 0.5}) {
        vtkSmartPointer<vtkUnsignedCharArray> want;
        stock->SetAlpha(alpha);
        fast->SetAlpha(alpha);
        // MapScalars hands back an object the caller must release; TakeReference adopts it without
        // raising the count, so nothing leaks.
        want.TakeReference(stock->MapScalars(input, VTK_COLOR_MODE_MAP_SCALARS, -1));
        vtkSmartPointer<vtkUnsignedCharArray> got;
        got.TakeReference(fast->MapScalars(input, VTK_COLOR_MODE_MAP_SCALARS, -1));
        ASSERT_EQ(want->GetNumberOfValues(), got->GetNumberOfValues());
        vtkIdType first_difference = -1;
        for (vtkIdType i = 0; i < want->GetNumberOfValues() && first_difference < 0; ++i)
          if (want->GetValue(i) != got->GetValue(i)) first_difference = i;
        // The output has four bytes per value, so byte 10 belongs to input value 10 / 4 = 2.
        EXPECT_EQ(first_difference, -1) << "value " << input->GetTuple1(first_difference / 4);
      }
      vtkNew<vtkUnsignedCharArray> want_rgb;
      vtkNew<vtkUnsignedCharArray> got_rgb;
      want_rgb->SetNumberOfComponents(3);
      got_rgb->SetNumberOfComponents(3);
      want_rgb->SetNumberOfTuples(input->GetNumberOfTuples());
      got_rgb->SetNumberOfTuples(input->GetNumberOfTuples());
      // This call writes straight into the caller's memory, so the arrays must already hold three
      // bytes for each tuple.
      stock->MapScalarsThroughTable(input, want_rgb->GetPointer(0), VTK_RGB);
      fast->MapScalarsThroughTable(input, got_rgb->GetPointer(0), VTK_RGB);
      EXPECT_TRUE(std::equal(want_rgb->GetPointer(0), want_rgb->GetPointer(0) + 3 * input->GetNumberOfTuples(),
                             got_rgb->GetPointer(0)));
    }
  }
}

TEST(PyramidSource, RendersItsBaseSquareAndNothingWhenClampedToZero) {
  vtkNew<vtkRenderWindow> window;
  window->SetOffScreenRendering(1);
  window->SetSize(kWidth, kHeight);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(0, 0, 0);
  window->AddRenderer(renderer);
  vtkNew<vtkMyPyramidSource> source;
  // 1 selects double precision in VTK, which the VTK_DOUBLE check below relies on.
  source->SetOutputPointsPrecision(1);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(source->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(1, 0, 0);
  // Full ambient and no diffuse light make the colour independent of the surface's angle, so red
  // reads back as 255, 0, 0.
  actor->GetProperty()->SetAmbient(1);
  actor->GetProperty()->SetDiffuse(0);
  renderer->AddActor(actor);
  vtkCamera* camera = renderer->GetActiveCamera();
  // Without perspective, size on screen does not depend on depth, so the pixel distances below can
  // be worked out from the scale.
  camera->ParallelProjectionOn();
  camera->SetParallelScale(1);  // the view is 2 units high
  camera->SetPosition(0, 0, 5);
  camera->SetFocalPoint(0, 0, 0);
  renderer->ResetCameraClippingRange();
  window->Render();

  source->Update();
  EXPECT_EQ(source->GetOutput()->GetNumberOfPoints(), 5);
  // Four sides and two triangles for the square base.
  EXPECT_EQ(source->GetOutput()->GetNumberOfPolys(), 6);
  EXPECT_EQ(source->GetOutput()->GetPoints()->GetDataType(), VTK_DOUBLE);
  {
    Pixels pixels(window);
    // One unit = 150 pixels: the base square spans 75 pixels around the centre.
    expect_colour(pixels.at(kWidth / 2, kHeight / 2), 255, 0, 0, "centre");
    // 60 pixels are 0.4 units, inside the half size of 0.5; the 90 pixels of the next check are
    // 0.6 units and fall outside.
    expect_colour(pixels.at(kWidth / 2 + 60, kHeight / 2 - 60), 255, 0, 0, "inside a corner");
    expect_colour(pixels.at(kWidth / 2 + 90, kHeight / 2), 0, 0, 0, "outside");
  }
  source->SetHalfSize(-2);
  EXPECT_EQ(source->GetHalfSize(), 0.0);
  // Rendering pulls the changed source through the pipeline, so no separate Update is needed.
  window->Render();
  Pixels empty(window);
  expect_colour(empty.at(kWidth / 2, kHeight / 2), 0, 0, 0, "collapsed");
}

// A context view of kWidth x kHeight with fixed axes 0..100 on both sides.
struct ChartView {
  vtkNew<vtkContextView> view;
  explicit ChartView(vtkChartXY* chart) {
    view->GetRenderWindow()->SetOffScreenRendering(1);
    view->GetRenderWindow()->SetSize(kWidth, kHeight);
    view->GetRenderer()->SetBackground(1, 1, 1);
    view->GetScene()->AddItem(chart);
    // Fixed behaviour keeps the chart from fitting the axes to its plots, so 0..100 holds whatever
    // data is added later.
    for (int a : {vtkAxis::BOTTOM, vtkAxis::LEFT}) {
      chart->GetAxis(a)->SetBehavior(vtkAxis::FIXED);
      chart->GetAxis(a)->SetRange(0, 100);
    }
  }
  void render() { view->GetRenderWindow()->Render(); }
};

vtkSmartPointer<vtkTable> xy_table(std::initializer_list<std::array<double, 3>> rows) {
  auto table = vtkSmartPointer<vtkTable>::New();
  for (const char* name : {"x", "y", "v"}) {
    vtkNew<vtkDoubleArray> column;
    column->SetName(name);
    table->AddColumn(column);
  }
  // The columns must be in place first, because setting the row count sizes the columns the table
  // already has.
  table->SetNumberOfRows(static_cast<vtkIdType>(rows.size()));
  vtkIdType r = 0;
  for (const auto& row : rows) {
    for (int c = 0; c < 3; ++c) table->SetValue(r, c, row[static_cast<size_t>(c)]);
    ++r;
  }
  return table;
}

// Scene pixel of a data point of the chart's first plot.
vtkVector2i pixel_of(vtkChartXY* chart, double x, double y) {
  // The plot's parent item carries the mapping from data to scene coordinates. The chart therefore
  // needs a first plot, and the result holds only until the axes or the window size change.
  auto* placement = vtkContextTransform::SafeDownCast(chart->GetPlot(0)->GetParent());
  const double in[2] = {x, y};
  double out[2];
  placement->GetTransform()->TransformPoints(in, out, 1);
  // Adding 0.5 before the cut rounds a positive coordinate to the nearest pixel: 123.6 becomes
  // 124.
  return vtkVector2i(static_cast<int>(out[0] + 0.5), static_cast<int>(out[1] + 0.5));
}

TEST(PlotQuads, EveryPointGetsARectangleInItsOwnColour) {
  vtkNew<vtkChartXY> chart;
  ChartView v(chart);
  vtkNew<vtkPlotQuads> quads;
  chart->AddPlot(quads);
  quads->SetInputData(xy_table({{20, 20, 0}, {70, 70, 1}}), "x", "y");
  vtkNew<vtkLookupTable> colours;
  colours->SetNumberOfTableValues(2);
  // With two entries over 0..1, the first row's v = 0 picks red and the second row's v = 1 picks
  // blue.
  colours->SetTableRange(0, 1);
  colours->SetTableValue(0, 1, 0, 0, 1);
  colours->SetTableValue(1, 0, 0, 1, 1);
  quads->SetLookupTable(colours);
  quads->SelectColorArray("v");
  quads->ScalarVisibilityOn();
  // The sizes are in data units and centred on the point: the second rectangle covers 60..80 on
  // both axes, so (78, 62) is inside it, while (45, 45) lies in neither.
  quads->QuadWidth = 20;
  quads->QuadHeight = 20;
  EXPECT_EQ(quads->GetMarkerStyle(), vtkPlotPoints::NONE);
  v.render();
  Pixels pixels(v.view->GetRenderWindow());
  const vtkVector2i red = pixel_of(chart, 20, 20), blue = pixel_of(chart, 70, 70), off = pixel_of(chart, 45, 45);
  expect_colour(pixels.at(red.GetX(), red.GetY()), 255, 0, 0, "first");
  expect_colour(pixels.at(blue.GetX(), blue.GetY()), 0, 0, 255, "second");
  const vtkVector2i edge = pixel_of(chart, 78, 62);  // inside the second rectangle, off its centre
  expect_colour(pixels.at(edge.GetX(), edge.GetY()), 0, 0, 255, "second, corner");
  expect_colour(pixels.at(off.GetX(), off.GetY()), 255, 255, 255, "between");

  // Without scalar colours the pen's colour fills them.
  quads->ScalarVisibilityOff();
  quads->GetPen()->SetColor(0, 255, 0);
  quads->Modified();
  v.render();
  Pixels plain(v.view->GetRenderWindow());
  expect_colour(plain.at(red.GetX(), red.GetY()), 0, 255, 0, "pen colour");
}

// The histogram window's part: two value widgets and the outline.
struct TestRangeOwner : HistogramChartOwner {
  TestRangeOwner() {
    // With limits at 20 and 80 the halfway point is 50, so a press at 70 is nearer the maximum.
    // The widgets are set directly, which leaves writes at 0.
    minimum.set_value(20);
    maximum.set_value(80);
  }
  dvt_Value minimum, maximum;
  // writes counts calls to either setter, which lets a test tell a preview during the drag from
  // the final write.
  int writes = 0, draws = 0;
  bool outline = false;
  double minimum_value() override { return minimum.get_value(); }
  double maximum_value() override { return maximum.get_value(); }
  void set_minimum_value(double v) override { minimum.set_value(v), ++writes; }
  void set_maximum_value(double v) override { maximum.set_value(v), ++writes; }
  void show_outline(bool shown) override { outline = shown; }
  void draw_selection_range(double, double) override { ++draws; }
};

// The scatter window's part: four value widgets and the outline.
struct TestBoxOwner : ScatterChartOwner {
  TestBoxOwner() {
    x_max.set_value(100);
    y_max.set_value(100);
  }
  dvt_Value x_min, x_max, y_min, y_max;
  bool outline = false;
  double x_minimum_value() override { return x_min.get_value(); }
  double x_maximum_value() override { return x_max.get_value(); }
  double y_minimum_value() override { return y_min.get_value(); }
  double y_maximum_value() override { return y_max.get_value(); }
  void set_x_minimum_value(double v) override { x_min.set_value(v); }
  void set_x_maximum_value(double v) override { x_max.set_value(v); }
  void set_y_minimum_value(double v) override { y_min.set_value(v); }
  void set_y_maximum_value(double v) override { y_max.set_value(v); }
  void show_outline(bool shown) override { outline = shown; }
  void draw_selection_box(double, double, double, double) override {}
};

vtkContextMouseEvent mouse_at(vtkVector2i pixel, int button) {
  vtkContextMouseEvent event;
  event.SetScreenPos(pixel);
  // The event carries the position both as a screen pixel and as a scene point, and both are
  // filled with the same pixel.
  event.SetPos(vtkVector2f(static_cast<float>(pixel.GetX()), static_cast<float>(pixel.GetY())));
  // The last position equals the current one, so the event holds no movement; a test that needs a
  // drag distance must set it afterwards.
  event.SetLastScreenPos(pixel);
  event.SetLastPos(event.GetPos());
  event.SetButton(button);
  return event;
}

void add_line(vtkChartXY* chart) {
  // The plot also gives pixel_of the first plot it looks up.
  vtkPlot* line = chart->AddPlot(vtkChart::LINE);
  line->SetInputData(xy_table({{0, 0, 0}, {100, 50, 0}}), "x", "y");
}

TEST(RangeCharts, HistogramDragWritesTheNearerLimitOnReleaseOnly) {
  vtkNew<vtkHistChartXY> chart;
  ChartView v(chart);
  add_line(chart);
  TestRangeOwner owner;
  chart->set_owner(&owner);
  v.render();

  const int left = vtkContextMouseEvent::LEFT_BUTTON;
  EXPECT_TRUE(chart->MouseEnterEvent(mouse_at(pixel_of(chart, 50, 50), vtkContextMouseEvent::NO_BUTTON)));
  EXPECT_TRUE(owner.outline);
  EXPECT_FALSE(chart->MouseButtonPressEvent(mouse_at(vtkVector2i(1, 1), left)));  // on the axes: not taken
  // The right button starts a drag here too: 70 is 10 away from the maximum and 50 from the
  // minimum, so the maximum is taken.
  EXPECT_TRUE(chart->MouseButtonPressEvent(mouse_at(pixel_of(chart, 70, 50), vtkContextMouseEvent::RIGHT_BUTTON)));
  EXPECT_EQ(chart->gesture().drag, HistogramRangeGesture::kMaximum);
  EXPECT_TRUE(chart->MouseMoveEvent(mouse_at(pixel_of(chart, 60, 50), left)));
  EXPECT_EQ(owner.writes, 0);
  EXPECT_TRUE(chart->MouseButtonReleaseEvent(mouse_at(pixel_of(chart, 60, 50), left)));
  EXPECT_EQ(owner.writes, 1);
  // The limit passes through whole pixels on the way, so it comes back only to within a fraction
  // of a unit. The untouched minimum is compared exactly.
  EXPECT_NEAR(owner.maximum.get_value(), 60, 1);
  EXPECT_EQ(owner.minimum.get_value(), 20);

  const double x_min = chart->GetAxis(vtkAxis::BOTTOM)->GetMinimum();
  const double x_max = chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum();
  // The wheel event is reported as handled, yet the axis range must stay exactly as it was.
  EXPECT_TRUE(chart->MouseWheelEvent(mouse_at(pixel_of(chart, 50, 50), 0), 3));
  EXPECT_EQ(chart->GetAxis(vtkAxis::BOTTOM)->GetMinimum(), x_min);
  EXPECT_EQ(chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum(), x_max);
  EXPECT_TRUE(chart->MouseLeaveEvent(mouse_at(vtkVector2i(1, 1), 0)));
  EXPECT_FALSE(owner.outline);
}

TEST(RangeCharts, ScatterBoxIsOrderedTheRightButtonPansTheWheelZooms) {
  vtkNew<vtkScatChartXY> chart;
  ChartView v(chart);
  add_line(chart);
  TestBoxOwner owner;
  chart->set_owner(&owner);
  v.render();

  const int left = vtkContextMouseEvent::LEFT_BUTTON;
  EXPECT_TRUE(chart->MouseEnterEvent(mouse_at(pixel_of(chart, 50, 50), 0)));
  EXPECT_TRUE(chart->MouseButtonPressEvent(mouse_at(pixel_of(chart, 80, 90), left)));
  EXPECT_TRUE(chart->MouseMoveEvent(mouse_at(pixel_of(chart, 50, 50), left)));
  // The drag runs from the upper right to the lower left, so the owner receives sorted limits: x
  // 20..80 and y 30..90. The release position decides the box, not the last move to (50, 50).
  EXPECT_TRUE(chart->MouseButtonReleaseEvent(mouse_at(pixel_of(chart, 20, 30), left)));
  EXPECT_NEAR(owner.x_min.get_value(), 20, 1);
  EXPECT_NEAR(owner.x_max.get_value(), 80, 1);
  EXPECT_NEAR(owner.y_min.get_value(), 30, 1);
  EXPECT_NEAR(owner.y_max.get_value(), 90, 1);
  EXPECT_FALSE(chart->MouseButtonPressEvent(mouse_at(vtkVector2i(1, 1), left)));

  // The right button pans as the left one does in a plain chart.
  const int right = vtkContextMouseEvent::RIGHT_BUTTON;
  EXPECT_TRUE(chart->MouseButtonPressEvent(mouse_at(pixel_of(chart, 50, 50), right)));
  vtkContextMouseEvent drag = mouse_at(pixel_of(chart, 60, 50), right);
  // The pan distance comes from the last and the current screen position. Moving 10 units to the
  // right shifts the visible range the other way, so the axis minimum goes from 0 to -10.
  drag.SetLastScreenPos(pixel_of(chart, 50, 50));
  chart->MouseMoveEvent(drag);
  chart->MouseButtonReleaseEvent(mouse_at(pixel_of(chart, 60, 50), right));
  EXPECT_NEAR(chart->GetAxis(vtkAxis::BOTTOM)->GetMinimum(), -10, 1);
  EXPECT_NEAR(owner.x_max.get_value(), 80, 1);  // the box stays

  for (int a : {vtkAxis::BOTTOM, vtkAxis::LEFT}) chart->GetAxis(a)->SetBehavior(vtkAxis::AUTO);
  chart->ZoomWithMouseWheelOn();
  // The span is read after the pan and the change of axis behaviour, so the comparison shows the
  // effect of the wheel alone.
  const double span = chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum() - chart->GetAxis(vtkAxis::BOTTOM)->GetMinimum();
  chart->MouseWheelEvent(mouse_at(pixel_of(chart, 50, 50), 0), 2);
  const double zoomed =
      chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum() - chart->GetAxis(vtkAxis::BOTTOM)->GetMinimum();
  EXPECT_LT(zoomed, span);
}

}  // namespace

}  // namespace vtk_classes_gui_test
