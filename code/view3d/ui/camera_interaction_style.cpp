/*
 * Turns mouse input into camera motion and right clicks into picked points. The left button starts
 * the motion of the zone it is pressed in and shows the zones as a faint overlay; moves then carry
 * on whichever motion State names, until the release removes the overlay and ends it. The middle
 * button pans and the wheel makes a complete dolly in one step. Handlers look up the renderer
 * under the pointer first, since the motions and picks work on CurrentRenderer. A right release
 * stores its result and renews a stamp by which others can notice it.
 */
#include "code/view3d/ui/camera_interaction_style.h"

#include <cmath>

#include <vtkActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellPicker.h>
#include <vtkCommand.h>
#include <vtkCoordinate.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTriangleStrip.h>

#include "code/view3d/pick_geometry.h"
#include "core/change_stamp.h"

vtkStandardNewMacro(vtkMyInteractorStyleTrackballCamera);

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRotateDegreesPerWindow = 20.0;
constexpr double kActiveZoneOpacity = 0.1;
constexpr double kOtherZoneOpacity = 0.02;
constexpr double kPickTolerance = 0.0005;
constexpr double kDollyStripEnd = 1.0;
constexpr double kDollyStripLeft = 0.91;

CameraZone zone_of_state(int state) {
  switch (state) {
    case VTKIS_PAN: return CameraZone::kPan;
    case VTKIS_SPIN: return CameraZone::kSpin;
    case VTKIS_DOLLY: return CameraZone::kDolly;
    // States without a zone of their own, the idle state included, count as rotation.
    default: return CameraZone::kRotate;
  }
}

// One zone's overlay: its points as a single triangle strip in normalised
// display coordinates.
vtkSmartPointer<vtkActor2D> make_zone_actor(CameraZone zone, vtkCoordinate* coordinate) {
  auto points = vtkSmartPointer<vtkPoints>::New();
  auto strip = vtkSmartPointer<vtkTriangleStrip>::New();
  if (zone == CameraZone::kDolly) {
    // The corners zigzag from left to right, bottom before top, as a triangle strip needs: points
    // 0, 1, 2 and 1, 2, 3 then fill the rectangle. Going round the edge instead would leave a gap
    // and an overlap. The strip covers the rightmost 0.09 of the window.
    const double corners[4][2] = {{kDollyStripLeft, 0}, {kDollyStripLeft, 1}, {kDollyStripEnd, 0}, {kDollyStripEnd, 1}};
    for (const auto& c : corners) points->InsertNextPoint(c[0], c[1], 0);
    strip->GetPointIds()->SetNumberOfIds(4);
    for (int k = 0; k < 4; ++k) strip->GetPointIds()->SetId(k, k);
  } else {
    double inner = 0, outer = 0;
    zone_ring_radii(zone, inner, outer);
    double xy[2 * kRingPoints];
    ring_points(inner, outer, xy);
    for (int k = 0; k < kRingPoints; ++k) points->InsertNextPoint(xy[2 * k], xy[2 * k + 1], 0);
    // The strip runs round once more over its first two points: a closed ring.
    strip->GetPointIds()->SetNumberOfIds(kRingPoints + 2);
    for (int k = 0; k < kRingPoints; ++k) strip->GetPointIds()->SetId(k, k);
    strip->GetPointIds()->SetId(kRingPoints, 0);
    strip->GetPointIds()->SetId(kRingPoints + 1, 1);
  }
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  cells->InsertNextCell(strip);
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  poly->SetPoints(points);
  poly->SetStrips(cells);
  auto mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
  mapper->SetInputData(poly);
  // The mapper converts the normalised points through this coordinate, so the overlay follows the
  // window size without being rebuilt.
  mapper->SetTransformCoordinate(coordinate);
  auto actor = vtkSmartPointer<vtkActor2D>::New();
  actor->SetMapper(mapper);
  return actor;
}

}  // namespace

vtkMyInteractorStyleTrackballCamera::vtkMyInteractorStyleTrackballCamera() { take_change_stamp(last_pick_stamp); }

vtkMyInteractorStyleTrackballCamera::~vtkMyInteractorStyleTrackballCamera() = default;

void vtkMyInteractorStyleTrackballCamera::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MotionFactor: " << MotionFactor << "\n";
}

void vtkMyInteractorStyleTrackballCamera::SetMotionFactor(double value) {
  if (MotionFactor == value) return;
  MotionFactor = value;
  Modified();
}

void vtkMyInteractorStyleTrackballCamera::render_window() {
  if (CurrentRenderer && CurrentRenderer->GetRenderWindow()) CurrentRenderer->GetRenderWindow()->Render();
}

void vtkMyInteractorStyleTrackballCamera::OnMouseMove() {
  const int* p = Interactor->GetEventPosition();
  switch (State) {
    case VTKIS_ROTATE: FindPokedRenderer(p[0], p[1]); Rotate(); break;
    case VTKIS_PAN: FindPokedRenderer(p[0], p[1]); Pan(); break;
    case VTKIS_SPIN: FindPokedRenderer(p[0], p[1]); Spin(); break;
    case VTKIS_DOLLY: FindPokedRenderer(p[0], p[1]); Dolly(); break;
    // With no motion under way the move is ignored and no interaction event is sent.
    default: return;
  }
  InvokeEvent(vtkCommand::InteractionEvent, nullptr);
}

void vtkMyInteractorStyleTrackballCamera::OnLeftButtonDown() {
  const int x = Interactor->GetEventPosition()[0];
  const int y = Interactor->GetEventPosition()[1];
  FindPokedRenderer(x, y);
  if (!CurrentRenderer) return;
  GrabFocus(EventCallbackCommand);
  const int* size = Interactor->GetRenderWindow()->GetSize();
  // The cast avoids integer division, which would give 0 across the window: x = 300 in a width of
  // 1200 is 0.25.
  const double nx = static_cast<double>(x) / size[0];
  const double ny = static_cast<double>(y) / size[1];
  switch (camera_zone_at(nx, ny)) {
    case CameraZone::kDolly: StartDolly(); break;
    case CameraZone::kPan: StartPan(); break;
    case CameraZone::kSpin: StartSpin(); break;
    case CameraZone::kRotate: StartRotate(); break;
  }
  // Has to come after the motion is started, because the highlighted zone is read from State.
  show_zone_overlay();
}

void vtkMyInteractorStyleTrackballCamera::OnLeftButtonUp() {
  // The overlay goes first, so that the render made by ending the motion already shows the scene
  // without it.
  if (CurrentRenderer) remove_zone_overlay();
  // Ending a motion renders the full picture (the still update rate), once.
  switch (State) {
    case VTKIS_ROTATE: EndRotate(); break;
    case VTKIS_PAN: EndPan(); break;
    case VTKIS_SPIN: EndSpin(); break;
    case VTKIS_DOLLY: EndDolly(); break;
    default:
      if (CurrentRenderer) render_window();
      break;
  }
  if (Interactor) ReleaseFocus();
}

void vtkMyInteractorStyleTrackballCamera::OnMiddleButtonDown() {
  FindPokedRenderer(Interactor->GetEventPosition()[0], Interactor->GetEventPosition()[1]);
  if (!CurrentRenderer) return;
  GrabFocus(EventCallbackCommand);
  StartPan();
}

void vtkMyInteractorStyleTrackballCamera::OnMiddleButtonUp() {
  // A release that ends no pan must not give up the focus, which another motion may hold.
  if (State != VTKIS_PAN) return;
  EndPan();
  if (Interactor) ReleaseFocus();
}

void vtkMyInteractorStyleTrackballCamera::OnRightButtonUp() {
  // The press does nothing, so the renderer under the release is looked up
  // here: a first right click in a fresh view picks too.
  FindPokedRenderer(Interactor->GetEventPosition()[0], Interactor->GetEventPosition()[1]);
  // On failure the point keeps its old coordinates, so last_pick_valid has to be checked before it
  // is used.
  last_pick_valid = pick_event_position(last_pick_point);
  // Renewed on every release, a failed pick included: tools see the click.
  take_change_stamp(last_pick_stamp);
}

void vtkMyInteractorStyleTrackballCamera::OnMouseWheelForward() { wheel_step(true); }

void vtkMyInteractorStyleTrackballCamera::OnMouseWheelBackward() { wheel_step(false); }

void vtkMyInteractorStyleTrackballCamera::wheel_step(bool forward) {
  FindPokedRenderer(Interactor->GetEventPosition()[0], Interactor->GetEventPosition()[1]);
  if (!CurrentRenderer) return;
  GrabFocus(EventCallbackCommand);
  // The dolly is opened and closed around the single step, so State does not stay on dolly and
  // later mouse moves are not taken for a drag.
  StartDolly();
  Dolly(wheel_dolly_factor(MotionFactor, MouseWheelMotionFactor, forward));
  EndDolly();
  ReleaseFocus();
  InvokeEvent(vtkCommand::InteractionEvent, nullptr);
}

void vtkMyInteractorStyleTrackballCamera::Rotate() {
  if (!CurrentRenderer) return;
  vtkRenderWindowInteractor* rwi = Interactor;
  const int dx = rwi->GetEventPosition()[0] - rwi->GetLastEventPosition()[0];
  const int dy = rwi->GetEventPosition()[1] - rwi->GetLastEventPosition()[1];
  const int* size = CurrentRenderer->GetRenderWindow()->GetSize();
  vtkCamera* camera = CurrentRenderer->GetActiveCamera();
  // A drag across the full window turns by 20 degrees times MotionFactor. With a factor of 10, 100
  // pixels in a width of 1000 give -20 / 1000 * 100 * 10 = -20 degrees.
  camera->Azimuth(-kRotateDegreesPerWindow / size[0] * dx * MotionFactor);
  camera->Elevation(-kRotateDegreesPerWindow / size[1] * dy * MotionFactor);
  // Elevation tilts the view direction but not the up vector; making them perpendicular again
  // keeps the two from lining up over repeated drags.
  camera->OrthogonalizeViewUp();
  if (AutoAdjustCameraClippingRange) CurrentRenderer->ResetCameraClippingRange();
  if (rwi->GetLightFollowCamera()) CurrentRenderer->UpdateLightsGeometryToFollowCamera();
  rwi->Render();
}

void vtkMyInteractorStyleTrackballCamera::Spin() {
  if (!CurrentRenderer) return;
  vtkRenderWindowInteractor* rwi = Interactor;
  const double* centre = CurrentRenderer->GetCenter();
  const int* now = rwi->GetEventPosition();
  const int* last = rwi->GetLastEventPosition();
  const double new_angle = std::atan2(now[1] - centre[1], now[0] - centre[0]) * kDegreesPerRadian;
  const double old_angle = std::atan2(last[1] - centre[1], last[0] - centre[0]) * kDegreesPerRadian;
  vtkCamera* camera = CurrentRenderer->GetActiveCamera();
  // The jump of atan2 at 180 degrees does no harm: moving from 179 to -179 gives -358, which is
  // the same roll as 2.
  camera->Roll(new_angle - old_angle);
  camera->OrthogonalizeViewUp();
  rwi->Render();
}

void vtkMyInteractorStyleTrackballCamera::Pan() {
  if (!CurrentRenderer) return;
  vtkRenderWindowInteractor* rwi = Interactor;
  vtkCamera* camera = CurrentRenderer->GetActiveCamera();
  double focus[4], new_point[4], old_point[4], position[3];
  camera->GetFocalPoint(focus);
  // The array is reused: the focal point's display position replaces its world position, and only
  // the depth is kept. The world position is read again below.
  ComputeWorldToDisplay(focus[0], focus[1], focus[2], focus);
  const double depth = focus[2];
  // Both pointer positions are projected back at the focal point's depth, so objects at that depth
  // follow the pointer. The results have four components, hence the array size.
  ComputeDisplayToWorld(rwi->GetEventPosition()[0], rwi->GetEventPosition()[1], depth, new_point);
  ComputeDisplayToWorld(rwi->GetLastEventPosition()[0], rwi->GetLastEventPosition()[1], depth, old_point);
  double motion[3];
  // Old minus new, because the camera must move against the drag for the scene to move with it.
  for (int k = 0; k < 3; ++k) motion[k] = old_point[k] - new_point[k];
  camera->GetFocalPoint(focus);
  camera->GetPosition(position);
  // Focal point and position shift by the same vector, which keeps the view direction and
  // distance.
  camera->SetFocalPoint(motion[0] + focus[0], motion[1] + focus[1], motion[2] + focus[2]);
  camera->SetPosition(motion[0] + position[0], motion[1] + position[1], motion[2] + position[2]);
  if (rwi->GetLightFollowCamera()) CurrentRenderer->UpdateLightsGeometryToFollowCamera();
  rwi->Render();
}

void vtkMyInteractorStyleTrackballCamera::Dolly() {
  if (!CurrentRenderer) return;
  vtkRenderWindowInteractor* rwi = Interactor;
  const double* centre = CurrentRenderer->GetCenter();
  const int dy = rwi->GetEventPosition()[1] - rwi->GetLastEventPosition()[1];
  Dolly(drag_dolly_factor(MotionFactor, dy, centre[1]));
}

void vtkMyInteractorStyleTrackballCamera::Dolly(double factor) {
  if (!CurrentRenderer) return;
  vtkCamera* camera = CurrentRenderer->GetActiveCamera();
  if (camera->GetParallelProjection()) {
    // Moving the camera would not change the size of a parallel view, so the scale shrinks
    // instead: factor 1.25 turns a scale of 10 into 8 and enlarges the picture. The camera stays
    // in place, so the clipping range is not reset.
    camera->SetParallelScale(camera->GetParallelScale() / factor);
  } else {
    camera->Dolly(factor);
    if (AutoAdjustCameraClippingRange) CurrentRenderer->ResetCameraClippingRange();
  }
  if (Interactor->GetLightFollowCamera()) CurrentRenderer->UpdateLightsGeometryToFollowCamera();
  Interactor->Render();
}

void vtkMyInteractorStyleTrackballCamera::build_zone_overlay() {
  zone_coordinate = vtkSmartPointer<vtkCoordinate>::New();
  zone_coordinate->SetCoordinateSystemToNormalizedDisplay();
  // The actors are built once and share one coordinate; they are indexed by the zone's number, as
  // zone_actor expects.
  for (int z = 0; z < kZoneCount; ++z) zone_actors[z] = make_zone_actor(static_cast<CameraZone>(z), zone_coordinate);
  zones_built = true;
}

vtkActor2D* vtkMyInteractorStyleTrackballCamera::zone_actor(CameraZone zone) const {
  return zone_actors[static_cast<int>(zone)];
}

void vtkMyInteractorStyleTrackballCamera::show_zone_overlay() {
  if (!zones_built) build_zone_overlay();
  if (!CurrentRenderer) return;
  const double* background = CurrentRenderer->GetBackground();
  const CameraZone active = zone_of_state(State);
  for (int z = 0; z < kZoneCount; ++z) {
    vtkProperty2D* property = zone_actors[z]->GetProperty();
    // The inverse of the background, so a black view gets a white overlay. It is set on each
    // press, because the background may have changed since the last one.
    property->SetColor(1 - background[0], 1 - background[1], 1 - background[2]);
    property->SetOpacity(static_cast<CameraZone>(z) == active ? kActiveZoneOpacity : kOtherZoneOpacity);
    if (show_zones)
      CurrentRenderer->AddViewProp(zone_actors[z]);
    else
      CurrentRenderer->RemoveViewProp(zone_actors[z]);
  }
  render_window();
}

void vtkMyInteractorStyleTrackballCamera::remove_zone_overlay() {
  if (!zones_built) return;
  // The caller must have checked CurrentRenderer, as OnLeftButtonUp does.
  for (int z = 0; z < kZoneCount; ++z) CurrentRenderer->RemoveViewProp(zone_actors[z]);
}

bool vtkMyInteractorStyleTrackballCamera::pick_event_position(double out[3]) {
  // GetActiveCamera would create a missing camera, so its existence is asked for first and a pick
  // does not change the view.
  if (!CurrentRenderer || !CurrentRenderer->GetRenderWindow() || !CurrentRenderer->IsActiveCameraCreated())
    return false;
  return pick_point(Interactor->GetEventPosition()[0], Interactor->GetEventPosition()[1], out);
}

bool vtkMyInteractorStyleTrackballCamera::pick_point(int x, int y, double out[3]) {
  // Any mode other than objects goes to the plane pick, where pick_on_plane rejects an unknown
  // one.
  return pick_mode == kPickObjects ? pick_objects(x, y, out) : pick_plane(x, y, out);
}

bool vtkMyInteractorStyleTrackballCamera::pick_objects(int x, int y, double out[3]) {
  if (!CurrentRenderer) return false;
  auto picker = vtkSmartPointer<vtkCellPicker>::New();
  // The tolerance is a fraction of the window's diagonal: 0.0005 of 2000 pixels is 1 pixel.
  picker->SetTolerance(kPickTolerance);
  picker->PickClippingPlanesOff();
  // A hit has to be on a cell; a pick without a cell number is treated as a miss.
  if (!picker->Pick(x, y, 0, CurrentRenderer) || picker->GetCellId() == -1) return false;
  double p[3];
  picker->GetPickPosition(p);
  // All three coordinates are snapped, so the result may lie slightly off the surface that was
  // hit.
  for (int k = 0; k < 3; ++k) out[k] = snap_to_step(p[k], pick_step);
  return true;
}

bool vtkMyInteractorStyleTrackballCamera::pick_plane(int x, int y, double out[3]) {
  if (!CurrentRenderer || !CurrentRenderer->GetRenderWindow() || !CurrentRenderer->IsActiveCameraCreated())
    return false;
  const int* size = CurrentRenderer->GetRenderWindow()->GetSize();
  if (size == nullptr || !display_position_pickable(x, y, size[0], size[1])) return false;
  auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
  coordinate->SetCoordinateSystemToDisplay();
  // Display depth 0 is the near clipping plane, which gives the near point pick_on_plane asks for.
  coordinate->SetValue(x, y, 0);
  // The returned pointer refers to storage inside the coordinate object, which must therefore stay
  // alive until the pick is done.
  const double* near_point = coordinate->GetComputedWorldValue(CurrentRenderer);
  if (near_point == nullptr) return false;
  vtkCamera* camera = CurrentRenderer->GetActiveCamera();
  PickCamera view;
  camera->GetPosition(view.position);
  camera->GetFocalPoint(view.focal_point);
  view.parallel = camera->GetParallelProjection() != 0;
  camera->GetClippingRange(view.near_distance, view.far_distance);
  view.view_angle = camera->GetViewAngle();
  return pick_on_plane(view, near_point, pick_mode, plane_offset, pick_step, out);
}
