// The cube axes actor on a real render window: the fixed triad stays on its
// corner while the camera turns, a hidden axis draws nothing, the labels
// follow ranges and origins, and rendering without a camera reports through
// VTK's error event. Pixels are read back from the render window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <vtkAxisActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>

#include "code/vtk/ui/cube_axes_actor.h"

namespace cube_axes_actor_gui_test {

namespace {

// The pixel loops in drawn_pixels run to these same limits, so the window size and the scanned
// area must change together.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A box of 10 x 20 x 30 framed in an off-screen window, with black axes on white so that whatever
// the axes draw can be counted as dark pixels.
struct AxesScene {
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkMyCubeAxesActor2D> axes;
  AxesScene() {
    window->SetOffScreenRendering(1);
    window->SetSize(kWidth, kHeight);
    renderer->SetBackground(1, 1, 1);
    window->AddRenderer(renderer);
    axes->SetBounds(0, 10, 0, 20, 0, 30);
    axes->GetProperty()->SetColor(0, 0, 0);
    // The axes and the renderer share one camera, so turning the renderer's camera in a test also
    // turns the view the axes choose their edges from.
    axes->SetCamera(renderer->GetActiveCamera());
    renderer->AddActor2D(axes);
    // The same box as in SetBounds, given explicitly because the scene holds no other prop the
    // camera could be fitted to.
    renderer->ResetCamera(0, 10, 0, 20, 0, 30);
  }
  // Pixels that are not the white background (the read-back renders the
  // window once more).
  int drawn_pixels() {
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    grab->SetInputBufferTypeToRGB();
    // Reads the back buffer, where the filter's own render has just drawn. The filter is new on
    // each call, so Update does not reuse an earlier picture.
    grab->ReadFrontBufferOff();
    grab->Update();
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        auto* p = static_cast<unsigned char*>(grab->GetOutput()->GetScalarPointer(x, y, 0));
        // One channel below 200 is enough: pure red (255, 0, 0) counts, while a faint smoothed
        // edge pixel such as (230, 230, 230) is taken as background.
        if (p[0] < 200 || p[1] < 200 || p[2] < 200) ++n;
      }
    }
    return n;
  }
};

// GetValue returns the coordinates as stored, without converting them, so the check holds only
// while the axis ends are kept in pixels, as display_of gives them. Depth is not compared.
void expect_position(vtkAxisActor2D* axis, const double from[2], const double to[2], const char* what) {
  const double* p1 = axis->GetPositionCoordinate()->GetValue();
  const double* p2 = axis->GetPosition2Coordinate()->GetValue();
  EXPECT_NEAR(p1[0], from[0], 1e-3) << what;
  EXPECT_NEAR(p1[1], from[1], 1e-3) << what;
  EXPECT_NEAR(p2[0], to[0], 1e-3) << what;
  EXPECT_NEAR(p2[1], to[1], 1e-3) << what;
}

// The display point of a world point under the scene's camera.
void display_of(vtkRenderer* renderer, double x, double y, double z, double out[2]) {
  // The result depends on the camera at the time of the call, so it matches the axis ends only if
  // the camera has not moved since the last render.
  renderer->SetWorldPoint(x, y, z, 1);
  renderer->WorldToDisplay();
  double p[3];
  renderer->GetDisplayPoint(p);
  out[0] = p[0];
  out[1] = p[1];
}

TEST(CubeAxesActor, DefaultsAndClampedSetters) {
  vtkNew<vtkMyCubeAxesActor2D> axes;
  EXPECT_EQ(axes->GetFlyMode(), 1);
  EXPECT_EQ(axes->GetShowActualBounds(), 1);
  EXPECT_EQ(axes->GetNumberOfLabelsX(), 3);
  EXPECT_EQ(axes->GetNumberOfLabelsZ(), 3);
  EXPECT_DOUBLE_EQ(axes->GetCornerOffset(), 0.05);
  EXPECT_STREQ(axes->GetLabelFormat(), "%-#6.3g");
  EXPECT_STREQ(axes->GetXLabel(), "X");
  const vtkMTimeType before = axes->GetMTime();
  axes->SetFlyMode(1);  // unchanged: not modified
  EXPECT_EQ(axes->GetMTime(), before);
  // A value out of range is clamped and still counts as a change: 5 becomes 2, which differs from
  // the current 1, so the modification time grows.
  axes->SetFlyMode(5);
  EXPECT_EQ(axes->GetFlyMode(), 2);
  EXPECT_GT(axes->GetMTime(), before);
  axes->SetFlyMode(-1);
  EXPECT_EQ(axes->GetFlyMode(), 0);
  axes->SetFontFactor(7);
  EXPECT_DOUBLE_EQ(axes->GetFontFactor(), 2.0);
  axes->SetFontFactor(0);
  EXPECT_DOUBLE_EQ(axes->GetFontFactor(), 0.1);
  axes->SetInertia(0);
  EXPECT_EQ(axes->GetInertia(), 1);
  axes->SetNumberOfLabelsY(99);
  EXPECT_EQ(axes->GetNumberOfLabelsY(), 50);
  EXPECT_EQ(axes->GetNumberOfLabelsYMinValue(), 0);
  EXPECT_EQ(axes->GetNumberOfLabelsYMaxValue(), 50);
  axes->SetNumberOfLabelsX(-4);
  EXPECT_EQ(axes->GetNumberOfLabelsX(), 0);

  std::ostringstream printed;
  axes->SetXOrigin(2);
  axes->SetFlyMode(2);
  axes->Print(printed);
  const std::string text = printed.str();
  // The expected lines follow from the setters above: X labels from -4 to 0, Y labels from 99 to
  // 50, inertia from 0 to 1, while the Z labels and the corner offset keep their defaults. Only
  // the X origin was set, so no line for Y may appear.
  for (const char* line : {"Fly Mode: Disabled", "Number Of LabelsX: 0", "Number Of LabelsY: 50",
                           "Number Of LabelsZ: 3", "Show Actual Bounds: On", "User specified X Origin: 2",
                           "  Xmin,Xmax: (", "Corner Offset: 0.05", "Inertia: 1"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("User specified Y Origin"), std::string::npos);
}

TEST(CubeAxesActor, FixedTriadKeepsItsCornerWhileTheCameraTurns) {
  AxesScene scene;
  scene.axes->SetFlyMode(2);
  // With an offset the ends are pulled in from the box corners (at 0.1 an edge from 140 to 240
  // runs from 145 to 235), and they would no longer match the projected corners.
  scene.axes->SetCornerOffset(0);
  scene.axes->SetFontFactor(2.0);
  for (int turn = 0; turn < 4; ++turn) {
    scene.renderer->GetActiveCamera()->Azimuth(35);
    scene.renderer->GetActiveCamera()->Elevation(10);
    // The turns add up over the loop, so view-up is made perpendicular to the view direction again
    // before the next elevation.
    scene.renderer->GetActiveCamera()->OrthogonalizeViewUp();
    scene.renderer->ResetCameraClippingRange();
    // This render also moves the axis actors to the new view. Without it the checks below would
    // compare positions from the previous camera with corners projected by the current one.
    ASSERT_GT(scene.drawn_pixels(), 0);
    // X from (xmin, ymax, zmin) to (xmax, ymax, zmin), Y from
    // (xmin, ymin, zmin) to (xmin, ymax, zmin), Z from (xmin, ymax, zmin)
    // to (xmin, ymax, zmax), each labelled from its minimum to its maximum.
    double a[2], b[2];
    display_of(scene.renderer, 0, 20, 0, a);
    display_of(scene.renderer, 10, 20, 0, b);
    expect_position(scene.axes->GetXAxisActor2D(), a, b, "x");
    display_of(scene.renderer, 0, 0, 0, a);
    display_of(scene.renderer, 0, 20, 0, b);
    expect_position(scene.axes->GetYAxisActor2D(), a, b, "y");
    display_of(scene.renderer, 0, 20, 0, a);
    display_of(scene.renderer, 0, 20, 30, b);
    expect_position(scene.axes->GetZAxisActor2D(), a, b, "z");
    EXPECT_EQ(scene.axes->GetXAxisActor2D()->GetRange()[0], 0);
    EXPECT_EQ(scene.axes->GetXAxisActor2D()->GetRange()[1], 10);
    EXPECT_EQ(scene.axes->GetYAxisActor2D()->GetRange()[0], 0);
    EXPECT_EQ(scene.axes->GetYAxisActor2D()->GetRange()[1], 20);
    EXPECT_EQ(scene.axes->GetZAxisActor2D()->GetRange()[1], 30);
    EXPECT_STREQ(scene.axes->GetZAxisActor2D()->GetTitle(), "Z");
  }
  // The axis actors get three quarters of the font factor.
  EXPECT_DOUBLE_EQ(scene.axes->GetXAxisActor2D()->GetFontFactor(), 1.5);
}

TEST(CubeAxesActor, HiddenXAxisDrawsNothingInEveryMode) {
  AxesScene scene;
  scene.renderer->GetActiveCamera()->Azimuth(30);
  scene.renderer->GetActiveCamera()->Elevation(20);
  scene.renderer->ResetCameraClippingRange();
  // One scene serves the three modes, so each pass must end with Y and Z switched on again; X is
  // switched on at the start of the pass.
  for (int mode = 0; mode <= 2; ++mode) {
    scene.axes->SetFlyMode(mode);
    scene.axes->XAxisVisibilityOn();
    const int all = scene.drawn_pixels();
    scene.axes->XAxisVisibilityOff();
    const int without_x = scene.drawn_pixels();
    EXPECT_GT(all, 0) << mode;
    EXPECT_LT(without_x, all) << mode;
    EXPECT_GT(without_x, 0) << mode;  // Y and Z stay
    scene.axes->YAxisVisibilityOff();
    scene.axes->ZAxisVisibilityOff();
    EXPECT_EQ(scene.drawn_pixels(), 0) << mode;
    scene.axes->YAxisVisibilityOn();
    scene.axes->ZAxisVisibilityOn();
  }
}

TEST(CubeAxesActor, RangesLabelWhileOriginsMoveTheGeometry) {
  AxesScene scene;
  scene.axes->SetFlyMode(2);
  scene.axes->SetCornerOffset(0);
  // The ranges differ from the box on purpose: X must read 100 to 200 while its ends stay at the
  // projections of x = 0 and x = 10.
  scene.axes->SetRanges(100, 200, 300, 400, 500, 600);
  scene.axes->UseRangesOn();
  // Rendered only to update the axis actors; the pixel count is not needed.
  scene.drawn_pixels();
  EXPECT_EQ(scene.axes->GetXAxisActor2D()->GetRange()[0], 100);
  EXPECT_EQ(scene.axes->GetXAxisActor2D()->GetRange()[1], 200);
  double a[2], b[2];
  display_of(scene.renderer, 0, 20, 0, a);
  display_of(scene.renderer, 10, 20, 0, b);
  expect_position(scene.axes->GetXAxisActor2D(), a, b, "x with ranges");

  scene.axes->UseRangesOff();
  scene.axes->SetXOrigin(4);
  scene.drawn_pixels();
  EXPECT_EQ(scene.axes->GetXAxisActor2D()->GetRange()[0], 4);
  // Only the start is projected again. The camera has not moved and the axis still ends at x = 10,
  // so b from above remains valid.
  display_of(scene.renderer, 4, 20, 0, a);
  expect_position(scene.axes->GetXAxisActor2D(), a, b, "x from its origin");
}

TEST(CubeAxesActor, InertiaHoldsTheCornerChoiceBetweenRenders) {
  AxesScene scene;
  scene.axes->SetFlyMode(1);
  // With inertia 3 the corner is chosen at renders 1, 3, 6 and so on, so every render in this test
  // counts, and an extra one would shift the schedule.
  scene.axes->SetInertia(3);
  vtkCamera* camera = scene.renderer->GetActiveCamera();
  scene.window->Render();  // render 1: chosen
  const int first = scene.axes->GetInertiaAxes()[0];
  // Half a turn brings the opposite side of the box to the front, so a fresh choice has to give
  // another corner, and an unchanged one shows that the old choice was held.
  camera->Azimuth(180);
  scene.renderer->ResetCameraClippingRange();
  scene.window->Render();  // render 2: held
  EXPECT_EQ(scene.axes->GetInertiaAxes()[0], first);
  scene.window->Render();  // render 3: chosen again
  EXPECT_NE(scene.axes->GetInertiaAxes()[0], first);
  EXPECT_EQ(scene.axes->GetRenderCount(), 3);
}

TEST(CubeAxesActor, WithoutCameraNothingIsDrawnAndTheErrorEventFires) {
  AxesScene scene;
  scene.axes->SetCamera(nullptr);
  int errors = 0;
  std::string message;
  vtkNew<vtkCallbackCommand> observer;
  // The callback has no captures and reaches the counters only through this struct, which must
  // therefore outlive the renders below.
  struct Seen {
    int* count;
    std::string* text;
  } seen{&errors, &message};
  observer->SetClientData(&seen);
  observer->SetCallback([](vtkObject*, unsigned long, void* client, void* call) {
    auto* s = static_cast<Seen*>(client);
    ++*s->count;
    // VTK passes the message text as call data with an ErrorEvent. Each event overwrites the last,
    // so the final check sees the latest message.
    if (call != nullptr) *s->text = static_cast<const char*>(call);
  });
  scene.axes->AddObserver(vtkCommand::ErrorEvent, observer);
  EXPECT_EQ(scene.drawn_pixels(), 0);
  // The errors raised by one picture are measured rather than assumed. The two plain renders must
  // then add exactly one each, so a count of 1 here becomes 3.
  const int per_picture = errors;
  EXPECT_GE(per_picture, 1);
  scene.window->Render();
  scene.window->Render();
  EXPECT_EQ(errors, per_picture + 2);
  EXPECT_NE(message.find("No camera!"), std::string::npos);
}

}  // namespace

}  // namespace cube_axes_actor_gui_test
