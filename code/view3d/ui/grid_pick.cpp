/*
 * Turns mouse events in a grid's view into points on the grid. Attaching fills the interactor's
 * empty picker slot, observes moves and left presses, and limits picking to the grid's actor.
 * Execute then picks under the mouse, optionally snaps the hit to a node, hands it to the receiver
 * on a press and places the marker sphere there. Detaching undoes these steps. The grid pointer
 * and the callback together mark the attached state, and the lock guards them.
 */
#include "code/view3d/ui/grid_pick.h"

#include <vtkActor.h>
#include <vtkCellPicker.h>
#include <vtkInteractorObserver.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include "code/view3d/grid_geometry.h"
#include "code/view3d/ui/grid_node.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"

vtkStandardNewMacro(dv_GridPick);

dv_GridPick::dv_GridPick()
    : picker(vtkSmartPointer<vtkCellPicker>::New()),
      marker_source(vtkSmartPointer<vtkSphereSource>::New()),
      marker_mapper(vtkSmartPointer<vtkPolyDataMapper>::New()),
      marker(vtkSmartPointer<vtkActor>::New()) {}

vtkSmartPointer<dv_GridPick> create_grid_pick() { return vtkSmartPointer<dv_GridPick>::New(); }

// Walks from node to renderer to window to interactor and gives null at the first missing link, so
// callers may pass a null or detached grid.
vtkRenderWindowInteractor* grid_view_interactor(dv_GUIPanel_Grid* grid) {
  if (grid == nullptr) return nullptr;
  vtkRenderer* renderer = grid->find_renderer();
  if (renderer == nullptr || renderer->GetRenderWindow() == nullptr) return nullptr;
  return renderer->GetRenderWindow()->GetInteractor();
}

bool attach_pick_callback(dv_GridPick* pick, dv_GUIPanel_Grid* grid, GridPointHandler handler, void* user_data) {
  if (pick == nullptr) return false;
  LockHolder held(pick->lock);
  // Already attached: the first grid, handler and user data stay, and those passed now are
  // ignored. Detach first to change the receiver.
  if (pick->grid != nullptr && pick->callback != nullptr) return true;
  vtkRenderWindowInteractor* interactor = grid_view_interactor(grid);
  // The last check before anything is changed, so a refusal leaves the interactor and its style as
  // they were.
  if (interactor == nullptr || interactor->GetPicker() != nullptr || !grid->actor) return false;

  interactor->SetPicker(pick->picker);
  pick->move_tag = interactor->AddObserver(vtkCommand::MouseMoveEvent, pick);
  pick->press_tag = interactor->AddObserver(vtkCommand::LeftButtonPressEvent, pick);
  // Drags pick points now instead of moving the camera.
  if (vtkInteractorObserver* style = interactor->GetInteractorStyle()) style->EnabledOff();

  // With the pick list on, only the grid's actor is tested, so objects in front of it do not catch
  // the pick.
  pick->picker->InitializePickList();
  pick->picker->AddPickList(grid->actor);
  pick->picker->PickFromListOn();
  pick->picked_prop = grid->actor;

  pick->marker_source->SetCenter(0, 0, 0);
  pick->marker_source->SetRadius(kGridMarkerStartRadius);
  pick->marker_source->SetThetaResolution(kGridMarkerResolution);
  pick->marker_source->SetPhiResolution(kGridMarkerResolution);
  pick->marker_mapper->SetInputConnection(pick->marker_source->GetOutputPort());
  pick->marker->SetMapper(pick->marker_mapper);

  pick->grid = grid;
  pick->callback = handler;
  pick->user_data = user_data;
  return true;
}

// Reads the renderer and interactor through pick->grid, so both must be fetched before the pointer
// is cleared. When it refuses, the attached state is kept whole.
bool detach_pick_callback(dv_GridPick* pick) {
  if (pick == nullptr) return false;
  LockHolder held(pick->lock);
  vtkRenderWindowInteractor* interactor = grid_view_interactor(pick->grid);
  if (pick->grid == nullptr || interactor == nullptr || interactor->GetPicker() == nullptr) return false;
  if (vtkRenderer* renderer = pick->grid->find_renderer()) renderer->RemoveActor(pick->marker);
  pick->grid = nullptr;
  // A tag of 0 means no observer was registered.
  if (pick->move_tag != 0) interactor->RemoveObserver(pick->move_tag);
  if (pick->press_tag != 0) interactor->RemoveObserver(pick->press_tag);
  pick->move_tag = pick->press_tag = 0;
  interactor->SetPicker(nullptr);
  if (pick->picked_prop != nullptr) pick->picker->DeletePickList(pick->picked_prop);
  pick->picked_prop = nullptr;
  pick->callback = nullptr;
  pick->user_data = nullptr;
  if (vtkInteractorObserver* style = interactor->GetInteractorStyle()) style->EnabledOn();
  return true;
}

void dv_GridPick::remove_marker() {
  if (grid == nullptr) return;
  if (vtkRenderer* renderer = grid->find_renderer()) renderer->RemoveActor(marker);
}

void dv_GridPick::render() {
  if (vtkRenderWindowInteractor* interactor = grid_view_interactor(grid)) interactor->Render();
}

// Handles moves and presses alike up to the last steps: both place the marker, but only a press
// reaches the receiver. Without a hit, or with the grid hidden, the marker is taken away and the
// view redrawn so that no stale sphere remains.
void dv_GridPick::Execute(vtkObject*, unsigned long event_id, void*) {
  LockHolder held(lock);
  if (grid == nullptr || callback == nullptr) {
    remove_marker();
    return;
  }
  vtkRenderer* renderer = grid->find_renderer();
  vtkRenderWindowInteractor* interactor = grid_view_interactor(grid);
  if (renderer == nullptr || interactor == nullptr) return;
  if (!grid->is_visible()) {
    remove_marker();
    render();
    return;
  }
  if (interactor->GetPicker() == nullptr) return;
  const int* at = interactor->GetEventPosition();
  // Pick returns 0 when the ray meets nothing in the pick list, such as when the mouse is beside
  // the grid.
  if (picker->Pick(at[0], at[1], 0, renderer) == 0) {
    remove_marker();
    render();
    return;
  }
  vtkProp* prop = picker->GetViewProp();
  if (prop == nullptr) return;
  if (vtkActor::SafeDownCast(prop) == nullptr || prop != grid->actor.GetPointer()) {
    // Whatever else got picked stays out of later picks.
    prop->PickableOff();
    return;
  }
  double p[3];
  picker->GetPickPosition(p);
  // Starts as the raw hit on the surface, which is what the receiver gets when snapping is off.
  double result[3] = {p[0], p[1], p[2]};
  bool snap = false;
  {
    // The same thread already holds this lock, which works only because it is recursive.
    LockHolder again(lock);
    snap = snap_to_nodes;
  }
  if (snap) {
    dvt_PosRotScal* transform = grid->transform_widget;
    // The grid's coordinates are stored untransformed, while the picked point lies where the actor
    // is drawn. The callback moves each node through the node's transform so that the two can be
    // compared.
    snap_to_grid_nodes(
        grid->coordinates[0], grid->coordinates[1], grid->coordinates[2],
        [transform](double point[3]) {
          if (transform != nullptr) transform->transform_point_and_refresh(point);
        },
        p, result);
  }
  if (event_id == vtkCommand::LeftButtonPressEvent) callback(result, user_data);

  // A grid without a transform widget is sized as if its scale were 1 on each axis.
  const double no_scale[3] = {1, 1, 1};
  const double* scale = grid->transform_widget != nullptr ? grid->transform_widget->values.scale : no_scale;
  marker_source->SetCenter(result);
  marker_source->SetRadius(grid_marker_radius(grid->orientation_index(), scale));
  marker_source->Update();
  // VTK ignores a prop the renderer already has, so adding the marker on each event leaves a
  // single one.
  renderer->AddActor(marker);
  render();
}
