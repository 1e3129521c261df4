/*
 * Answers questions about a view by going from its renderer to the props, the camera or the
 * interactor style. The camera reset builds on the bounds query and falls back to VTK's own reset
 * when that finds nothing. The pick query follows render window, interactor and style, and a
 * missing link ends it with false.
 */
#include "code/wxvtkpanel/ui/view_queries.h"

#include <algorithm>
#include <cstring>

#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkInteractorObserver.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace {

// Screen text and the axes frame drawn around the scene.
bool is_left_out_of_bounds(vtkProp* prop) {
  // The exact class name is compared, so a subclass that reports another name still counts towards
  // the bounds.
  const char* name = prop->GetClassName();
  return std::strcmp(name, "vtkTextActor") == 0 || std::strcmp(name, "vtkMyCubeAxesActor2D") == 0;
}

}  // namespace

bool compute_visible_bounds(vtkRenderer* renderer, double bounds[6]) {
  for (int k = 0; k < 6; ++k) bounds[k] = 0;
  if (renderer == nullptr) return false;
  bool found = false;
  vtkPropCollection* props = renderer->GetViewProps();
  vtkCollectionSimpleIterator it;
  props->InitTraversal(it);
  while (vtkProp* prop = props->GetNextProp(it)) {
    if (!prop->GetVisibility() || is_left_out_of_bounds(prop)) continue;
    const double* b = prop->GetBounds();
    if (b == nullptr || b[0] > b[1] || b[2] > b[3] || b[4] > b[5]) continue;
    for (int k = 0; k < 3; ++k) {
      // The first box is copied, not merged with the zeros: a lone prop spanning 5 to 8 would
      // otherwise give 0 to 8.
      bounds[2 * k] = found ? std::min(bounds[2 * k], b[2 * k]) : b[2 * k];
      bounds[2 * k + 1] = found ? std::max(bounds[2 * k + 1], b[2 * k + 1]) : b[2 * k + 1];
    }
    found = true;
  }
  return found;
}

void reset_camera_to_visible(vtkRenderer* renderer) {
  if (renderer == nullptr) return;
  double bounds[6];
  if (compute_visible_bounds(renderer, bounds))
    renderer->ResetCamera(bounds);
  else
    renderer->ResetCamera();
  if (renderer->GetRenderWindow()) renderer->GetRenderWindow()->Render();
}

bool get_picker_settings(vtkRenderer* renderer, double& x, double& y, double& z, uint32_t& stamp) {
  if (renderer == nullptr || renderer->GetRenderWindow() == nullptr) return false;
  vtkRenderWindowInteractor* interactor = renderer->GetRenderWindow()->GetInteractor();
  if (interactor == nullptr) return false;
  // Null when there is no style or when it does not implement LastPickSource.
  const auto* source = dynamic_cast<const LastPickSource*>(interactor->GetInteractorStyle());
  double point[3];
  if (source == nullptr || !source->last_pick(point, stamp)) return false;
  x = point[0];
  y = point[1];
  z = point[2];
  return true;
}
