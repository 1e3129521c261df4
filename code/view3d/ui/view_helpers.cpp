/*
 * Standard camera views, scene set-up and small queries on a vtkRenderer and its window. The six
 * named views and the numbered one end in view_from_axis, which works on the renderer's active
 * camera and then frames what is visible. set_up_scene_view builds the renderer, camera and
 * interactor style, and find_trackball_style later finds that style again through the render
 * window and its interactor.
 */
#include "code/view3d/ui/view_helpers.h"

#include <algorithm>
#include <cstring>

#include <wx/utils.h>
#include <wx/window.h>
#include <vtkCamera.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <wx/checkbox.h>

#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/ui/view_render_window.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"

namespace {

// The pixels of a picture drawn while the user turns the view: 480 x 270,
// a quarter of a 1920 x 1080 view's side.
constexpr long kInteractionPixels = 480L * 270L;

// A renderer that is not yet in a render window is left undrawn.
void render(vtkRenderer* renderer) {
  if (renderer->GetRenderWindow()) renderer->GetRenderWindow()->Render();
}

// Puts the camera at its present distance from the focal point along one axis, the other two
// coordinates taken from the focal point. With focus (10, 20, 30), distance 50, axis 0 and sign -1
// the position becomes (-40, 20, 30).
void view_from_axis(vtkRenderer* renderer, int axis, double sign) {
  if (renderer == nullptr) return;
  vtkCamera* camera = renderer->GetActiveCamera();
  const double d = camera->GetDistance();
  double focus[3];
  camera->GetFocalPoint(focus);
  double position[3] = {focus[0], focus[1], focus[2]};
  position[axis] += sign * d;
  camera->SetPosition(position);
  camera->ComputeViewPlaneNormal();
  // The up vector must not be parallel to the line of sight, so the Z views cannot use +Z as the
  // others do.
  if (axis == 2)
    camera->SetViewUp(0, 1, 0);
  else
    camera->SetViewUp(0, 0, 1);
  camera->OrthogonalizeViewUp();
  renderer->ResetCameraClippingRange();
  reset_camera_to_visible(renderer);
}

}  // namespace

void view_from_plus_x(vtkRenderer* renderer) { view_from_axis(renderer, 0, 1); }
void view_from_minus_x(vtkRenderer* renderer) { view_from_axis(renderer, 0, -1); }
void view_from_plus_y(vtkRenderer* renderer) { view_from_axis(renderer, 1, 1); }
void view_from_minus_y(vtkRenderer* renderer) { view_from_axis(renderer, 1, -1); }
void view_from_plus_z(vtkRenderer* renderer) { view_from_axis(renderer, 2, 1); }
void view_from_minus_z(vtkRenderer* renderer) { view_from_axis(renderer, 2, -1); }

// Even numbers are the positive side: 3 gives axis 3 / 2 = 1 and sign -1, the view from -Y.
// Numbers outside 0 to 5 change nothing.
void view_from_direction(vtkRenderer* renderer, int direction) {
  if (direction < 0 || direction > 5) return;
  view_from_axis(renderer, direction / 2, direction % 2 == 0 ? 1 : -1);
}

// The controls may not be built yet, hence the null checks. wxCheckBox::SetValue sends no event,
// so updating them does not call back into a handler.
void set_perspective_view(ViewSettings& settings, vtkRenderer* renderer, bool perspective) {
  if (renderer == nullptr) return;
  if (settings.perspective_check) settings.perspective_check->SetValue(perspective);
  if (settings.perspective_toggle) settings.perspective_toggle->SetValue(perspective);
  renderer->GetActiveCamera()->SetParallelProjection(!perspective);
  render(renderer);
}

vtkSmartPointer<vtkRenderer> set_up_scene_view(wxVTKRenderWindowInteractor* view,
                                               vtkSmartPointer<vtkMyInteractorStyleTrackballCamera>& style) {
  auto renderer = vtkSmartPointer<vtkRenderer>::New();
  renderer->SetUseDepthPeeling(1);
  renderer->SetUseDepthPeelingForVolumes(true);
  view->GetRenderWindow()->AddRenderer(renderer);
  view->view_render_window()->set_interaction_pixels(kInteractionPixels);
  vtkCamera* camera = renderer->GetActiveCamera();
  // Looks straight down -Z from 50 units above (5, 5, 0), with +Y up.
  camera->SetPosition(5, 5, 50);
  camera->SetFocalPoint(5, 5, 0);
  camera->SetViewUp(0, 1, 0);
  camera->SetClippingRange(1, 1000);
  style = vtkSmartPointer<vtkMyInteractorStyleTrackballCamera>::New();
  view->SetInteractorStyle(style);
  view->SetPicker(nullptr);
  return renderer;
}

// SafeDownCast gives null for a style of another class, so callers must check the result.
vtkMyInteractorStyleTrackballCamera* find_trackball_style(vtkRenderer* renderer) {
  if (renderer == nullptr || renderer->GetRenderWindow() == nullptr) return nullptr;
  vtkRenderWindowInteractor* interactor = renderer->GetRenderWindow()->GetInteractor();
  if (interactor == nullptr) return nullptr;
  return vtkMyInteractorStyleTrackballCamera::SafeDownCast(interactor->GetInteractorStyle());
}

// Pointer and rectangle are both in screen coordinates. A window at x = 100 with width 50 accepts
// 100 to 150.
bool is_mouse_over_window(wxWindow* window) {
  if (window == nullptr) return false;
  const wxPoint pointer = wxGetMousePosition();
  const wxRect r = window->GetScreenRect();
  return pointer.x >= r.x && pointer.x <= r.x + r.width && pointer.y >= r.y && pointer.y <= r.y + r.height;
}
