// The program's camera style on the main window's view, driven by toolkit
// mouse and key events: the motion chosen by where the left button goes
// down, the zone overlay, the wheel step, dead keys, and right-button picks
// on objects and on planes with the last-pick state they leave.
#include <cmath>

#include <vtkActor2D.h>
#include <vtkProperty2D.h>

#include "code/view3d/main_view_fixture.h"

namespace camera_style_gui_test {

namespace {

// Drives the view through real toolkit events and then reads back the style, the camera and the
// last-pick fields. CameraState copies the camera before an action, so a test can tell afterwards
// whether it moved. overlay_shown asks the renderer whether the zone drawing is up, which should
// hold only between press and release. Camera tests use the left button, wheel and keys, while
// pick tests set pick_mode and pick_step before the right click that reads them.
struct CameraState {
  double position[3], focal[3], up[3], scale;
  explicit CameraState(vtkCamera* c) {
    c->GetPosition(position);
    c->GetFocalPoint(focal);
    c->GetViewUp(up);
    scale = c->GetParallelScale();
  }
  // Exact comparison is intended: a camera left alone keeps the same bits, and a tolerance could
  // hide a small unwanted move.
  bool operator==(const CameraState& o) const {
    for (int k = 0; k < 3; ++k)
      if (position[k] != o.position[k] || focal[k] != o.focal[k] || up[k] != o.up[k]) return false;
    return scale == o.scale;
  }
};

// The pan zone's actor stands for the whole overlay. The null test comes first because the actor
// is used in the lookup.
bool overlay_shown(vtkRenderer* renderer, vtkMyInteractorStyleTrackballCamera* style) {
  return style->zone_actor(CameraZone::kPan) != nullptr && renderer->HasViewProp(style->zone_actor(CameraZone::kPan));
}

TEST_F(MainView, LeftPressChoosesTheMotionByZoneAndADragMovesTheCamera) {
  // Gives ResetCamera something visible to frame between the cases.
  add_square(5, 5, 10);
  struct Case {
    double nx, ny;
    int state;
    CameraZone zone;
    wxPoint drag;
  } cases[] = {
      {0.95, 0.5, VTKIS_DOLLY, CameraZone::kDolly, {0, -20}},
      {0.95, 0.05, VTKIS_DOLLY, CameraZone::kDolly, {0, -20}},
      {0.5, 0.5, VTKIS_PAN, CameraZone::kPan, {15, 10}},
      {0.2, 0.5, VTKIS_ROTATE, CameraZone::kRotate, {15, 10}},
      {0.03, 0.04, VTKIS_SPIN, CameraZone::kSpin, {0, -15}},
  };
  // The zone follows from the distance to the centre, except in the right-hand strip, which wins:
  // (0.95, 0.05) lies about 0.64 from the centre, far out in the spin area, and still dollies.
  // (0.2, 0.5) lies 0.3 away, inside the spin radius of 0.38, and rotates.
  for (const auto& c : cases) {
    // Taken anew for each case, since ResetCamera keeps the view direction and a rotation or spin
    // carries over into the next one.
    const CameraState before(renderer->GetActiveCamera());
    const wxPoint press = at(c.nx, c.ny);
    mouse(wxEVT_LEFT_DOWN, press);
    EXPECT_EQ(style->GetState(), c.state) << c.nx << ", " << c.ny;
    ASSERT_TRUE(overlay_shown(renderer, style));
    // The active zone stands out; the overlay is the background's complement.
    for (int z = 0; z < 4; ++z) {
      vtkProperty2D* p = style->zone_actor(static_cast<CameraZone>(z))->GetProperty();
      EXPECT_DOUBLE_EQ(p->GetOpacity(), static_cast<CameraZone>(z) == c.zone ? 0.1 : 0.02);
      EXPECT_DOUBLE_EQ(p->GetColor()[0], 1);
      EXPECT_DOUBLE_EQ(p->GetColor()[2], 1);
    }
    mouse(wxEVT_MOTION, press + c.drag);
    mouse(wxEVT_LEFT_UP, press + c.drag);
    EXPECT_EQ(style->GetState(), VTKIS_NONE);
    EXPECT_FALSE(overlay_shown(renderer, style));
    EXPECT_FALSE(CameraState(renderer->GetActiveCamera()) == before) << c.nx << ", " << c.ny;
    renderer->ResetCamera();
  }
}

TEST_F(MainView, OverlayFollowsTheBackgroundAndCanBeSwitchedOff) {
  renderer->SetBackground(1, 0.5, 0);
  mouse(wxEVT_LEFT_DOWN, at(0.2, 0.5));
  // GetColor returns a pointer into the property, not a copy, so the values are read before the
  // next event. The complement of (1, 0.5, 0) is (0, 0.5, 1).
  const double* colour = style->zone_actor(CameraZone::kRotate)->GetProperty()->GetColor();
  EXPECT_DOUBLE_EQ(colour[0], 0);
  EXPECT_DOUBLE_EQ(colour[1], 0.5);
  EXPECT_DOUBLE_EQ(colour[2], 1);
  mouse(wxEVT_LEFT_UP, at(0.2, 0.5));

  // Switching the zones off hides only the drawing; the same press and drag must still move the
  // camera.
  style->show_zones = false;
  const CameraState before(renderer->GetActiveCamera());
  mouse(wxEVT_LEFT_DOWN, at(0.2, 0.5));
  EXPECT_FALSE(overlay_shown(renderer, style));
  mouse(wxEVT_MOTION, at(0.3, 0.6));
  EXPECT_FALSE(overlay_shown(renderer, style));
  mouse(wxEVT_LEFT_UP, at(0.3, 0.6));
  EXPECT_FALSE(CameraState(renderer->GetActiveCamera()) == before);
}

TEST_F(MainView, KeysChangeNothing) {
  vtkSmartPointer<vtkActor> square = add_square(5, 5, 10);
  // Turns the camera away from its starting direction, so that a key which restored that direction
  // would be noticed.
  renderer->GetActiveCamera()->Azimuth(20);
  const CameraState before(renderer->GetActiveCamera());
  // These are mostly the letters VTK's stock interactor style reacts to, such as 'r' for reset,
  // 'w' for wireframe and 'q' for quit.
  for (int key : {int('r'), int('w'), int('s'), int('e'), int('q'), int('f'), int('p'), int('3'), int('j'), int('t'),
                  int('u'), int(WXK_LEFT)}) {
    // One key stroke reaches a window as these three events, and a handler could sit on any of
    // them.
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR, wxEVT_KEY_UP}) {
      wxKeyEvent event(type);
      event.SetEventObject(view);
      event.m_keyCode = key;
      view->GetEventHandler()->ProcessEvent(event);
    }
  }
  EXPECT_TRUE(CameraState(renderer->GetActiveCamera()) == before);
  EXPECT_EQ(square->GetProperty()->GetRepresentation(), VTK_SURFACE);
  EXPECT_TRUE(frame->IsShown());
}

// The factor per notch is 1.1 squared, 1.21. A forward notch divides by it and a backward notch
// multiplies, so the pair returns to the start.
TEST_F(MainView, OneWheelNotchZoomsByTheStep) {
  vtkCamera* camera = renderer->GetActiveCamera();
  const double distance = camera->GetDistance();
  mouse(wxEVT_MOUSEWHEEL, at(0.5, 0.5), 120);
  EXPECT_NEAR(camera->GetDistance(), distance / 1.21, 1e-9 * distance);
  mouse(wxEVT_MOUSEWHEEL, at(0.5, 0.5), -120);
  EXPECT_NEAR(camera->GetDistance(), distance, 1e-9 * distance);

  // Under parallel projection the distance has no effect on the image size, so the wheel must
  // change the scale (10 to about 8.26) and leave the distance alone.
  camera->ParallelProjectionOn();
  camera->SetParallelScale(10);
  mouse(wxEVT_MOUSEWHEEL, at(0.5, 0.5), 120);
  EXPECT_NEAR(camera->GetParallelScale(), 10 / 1.21, 1e-12);
  EXPECT_NEAR(camera->GetDistance(), distance, 1e-9 * distance);
  mouse(wxEVT_MOUSEWHEEL, at(0.5, 0.5), 0);  // rotation 0 counts as backward
  EXPECT_NEAR(camera->GetParallelScale(), 10, 1e-12);
}

TEST_F(MainView, ObjectsPickFindsTheSurfaceAndFailsOnBackground) {
  add_square(5, 5, 4, 2.25);
  // Fits the near and far planes to the square just added, so that it is not clipped away before
  // the pick.
  renderer->ResetCameraClippingRange();
  view->Render();
  style->pick_mode = 3;
  style->pick_step = 0.5;
  right_click(at(0.5, 0.5));
  ASSERT_TRUE(style->last_pick_valid);
  EXPECT_NEAR(style->last_pick_point[0], 5, 1e-9);
  EXPECT_NEAR(style->last_pick_point[1], 5, 1e-9);
  EXPECT_DOUBLE_EQ(style->last_pick_point[2], 2.5);  // 2.25 snapped to 0.5
  // The stamp also advances on a failed pick, so a reader can notice a new attempt even though the
  // point has not changed.
  const uint32_t stamp = style->last_pick_stamp;

  // The background: the pick fails, the point stays, the stamp moves on.
  right_click(at(0.05, 0.05));
  EXPECT_FALSE(style->last_pick_valid);
  EXPECT_DOUBLE_EQ(style->last_pick_point[2], 2.5);
  EXPECT_GT(style->last_pick_stamp, stamp);
  // The right button never moves the camera.
  EXPECT_EQ(style->GetState(), VTKIS_NONE);
}

TEST_F(MainView, PlanePickFromAboveSnapsAndAHorizontalViewFails) {
  style->pick_mode = 0;
  // With mode 0 the pick lands on the horizontal plane at this height, hence z is exactly 0 below.
  style->plane_offset = 0;
  style->pick_step = 0.5;
  right_click(at(0.3, 0.7));
  ASSERT_TRUE(style->last_pick_valid);
  EXPECT_EQ(style->last_pick_point[2], 0.0);
  for (int k = 0; k < 2; ++k) {
    // A snapped coordinate divided by the step is a whole number.
    const double v = style->last_pick_point[k] / 0.5;
    EXPECT_DOUBLE_EQ(v, std::round(v));
  }
  EXPECT_LT(style->last_pick_point[0], 5);  // left of the centre
  EXPECT_GT(style->last_pick_point[1], 5);  // above it

  double point[3];
  EXPECT_FALSE(style->pick_point(0, 0, point));  // the corner never picks on a plane
  vtkCamera* camera = renderer->GetActiveCamera();
  // Looks along +y at height 0. With parallel projection each view ray has that direction, so none
  // can cross a horizontal plane.
  camera->SetPosition(5, -45, 0);
  camera->SetFocalPoint(5, 5, 0);
  camera->SetViewUp(0, 0, 1);
  camera->ParallelProjectionOn();
  renderer->ResetCameraClippingRange();
  right_click(at(0.3, 0.7));
  EXPECT_FALSE(style->last_pick_valid);
  // The same camera picks on the ZX plane in front of it.
  style->pick_mode = 2;
  // The plane y = 0 lies 45 units ahead of the camera at y = -45, and the rays meet it squarely.
  right_click(at(0.3, 0.7));
  ASSERT_TRUE(style->last_pick_valid);
  EXPECT_EQ(style->last_pick_point[1], 0.0);
}

}  // namespace

}  // namespace camera_style_gui_test
