/*
 * Lets the user change an object's transform by dragging handles drawn over it.
 * toggle_transform_gizmo finds or creates the gizmo in the scene's session memory and attaches it
 * to a widget, after which the interactor's mouse events reach Execute. A right press picks a
 * handle and notes the widget's values and frame, each move that hits the drag plane writes new
 * values to the widget, and a release goes back to idle. Handle 0 is not for grabbing: it is the
 * plane on which the pointer is followed during a drag. A gizmo must be detached before it is
 * attached again.
 */
#include "code/wxvtkpanel/nodes/ui/transform_gizmo.h"

#include <algorithm>

#include <wx/checkbox.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkIdList.h>
#include <vtkInteractorObserver.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTriangleStrip.h>

#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"

namespace {

constexpr double kOverlayOpacity = 0.1;
constexpr double kDragPlaneOverlayOpacity = 0.03;
// This must stay above zero: VTK's pickers pass over a fully transparent actor, and no handle
// could then be hit.
constexpr double kPickOpacity = 0.01;

// The services of the scene the widget's node is shown in; null outside
// every scene.
ProgramServices* services_of(const dvt_PosRotScal* widget) {
  if (widget == nullptr || widget->owner_node == nullptr) return nullptr;
  wxMyTreeCtrl* tree = widget->owner_node->find_tree();
  return tree != nullptr ? &tree->services() : nullptr;
}

// The view of a widget: its owner's renderer, else the nearest one above
// the owner; then that renderer's window and interactor.
struct View {
  vtkRenderer* renderer = nullptr;
  vtkRenderWindow* window = nullptr;
  vtkRenderWindowInteractor* interactor = nullptr;
};

View view_of(dvt_PosRotScal* widget) {
  View v;
  if (widget == nullptr || widget->owner_node == nullptr) return v;
  v.renderer = widget->owner_node->renderer;
  if (v.renderer == nullptr && widget->owner_node->parent != nullptr)
    v.renderer = widget->owner_node->parent->find_renderer();
  if (v.renderer != nullptr) v.window = v.renderer->GetRenderWindow();
  if (v.window != nullptr) v.interactor = v.window->GetInteractor();
  return v;
}

}  // namespace

vtkStandardNewMacro(dv_PosRotScalPick);

dv_PosRotScalPick::dv_PosRotScalPick() {
  picker = vtkSmartPointer<vtkCellPicker>::New();
  world_coordinate = vtkSmartPointer<vtkCoordinate>::New();
  world_coordinate->SetCoordinateSystemToWorld();
  for (int i = 0; i < kGizmoHandleCount; ++i) {
    GizmoHandle& h = handles[i];
    h.shape = gizmo_handle_shape(i);
    h.points = vtkSmartPointer<vtkPoints>::New();
    h.strip = vtkSmartPointer<vtkTriangleStrip>::New();
    h.cells = vtkSmartPointer<vtkCellArray>::New();
    h.data = vtkSmartPointer<vtkPolyData>::New();
    h.overlay_mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
    h.overlay_actor = vtkSmartPointer<vtkActor2D>::New();
    h.pick_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    h.pick_actor = vtkSmartPointer<vtkActor>::New();

    const auto ids = static_cast<vtkIdType>(h.shape.strip.size());
    h.strip->GetPointIds()->SetNumberOfIds(ids);
    // The strip's ids are indices into the handle's points, so they must stay below the point
    // count set below.
    for (vtkIdType k = 0; k < ids; ++k) h.strip->GetPointIds()->SetId(k, h.shape.strip[static_cast<size_t>(k)]);
    h.cells->InsertNextCell(h.strip);
    // uv holds two numbers for each point, so 8 numbers make 4 points. They all sit at the origin
    // until place_handles moves them.
    h.points->SetNumberOfPoints(static_cast<vtkIdType>(h.shape.uv.size() / 2));
    for (vtkIdType k = 0; k < h.points->GetNumberOfPoints(); ++k) h.points->SetPoint(k, 0, 0, 0);
    h.data->SetPoints(h.points);
    h.data->SetStrips(h.cells);
    // The overlay and the pick actor share one poly data, so what is seen and what can be hit move
    // together.
    h.overlay_mapper->SetInputData(h.data);
    // Without a world coordinate the 2D mapper would take the points for viewport positions
    // instead of projecting them through the camera.
    h.overlay_mapper->SetTransformCoordinate(world_coordinate);
    h.overlay_actor->SetMapper(h.overlay_mapper);
    h.overlay_actor->GetProperty()->SetColor(1, 0, 0);
    h.overlay_actor->GetProperty()->SetOpacity(i == 0 ? kDragPlaneOverlayOpacity : kOverlayOpacity);
    h.pick_mapper->SetInputData(h.data);
    h.pick_actor->SetMapper(h.pick_mapper);
    h.pick_actor->GetProperty()->SetOpacity(kPickOpacity);
  }
}

dv_PosRotScalPick::~dv_PosRotScalPick() {
  // The widget's pointer back to the gizmo is cleared so that it does not dangle.
  if (picked_widget != nullptr && picked_widget->gizmo == this) picked_widget->gizmo = nullptr;
}

// Needs picked_widget and its owner node. Only attach calls it, so the local box keeps its measure
// through a drag and the handles follow the transform alone.
void dv_PosRotScalPick::measure_object() {
  double bounds[6] = {0, 0, 0, 0, 0, 0};
  picked_widget->owner_node->get_bounds(bounds);
  measure_local_box(picked_widget->build_matrix(false), bounds, local_centre, local_size);
}

void dv_PosRotScalPick::place_handles() {
  if (picked_widget == nullptr) return;
  const TransformMatrix full = picked_widget->build_matrix(false);
  for (GizmoHandle& h : handles) {
    const vtkIdType count = h.points->GetNumberOfPoints();
    for (vtkIdType k = 0; k < count; ++k) {
      double p[3];
      // Point k uses uv[2k] and uv[2k + 1], so point 3 reads entries 6 and 7. The pair is turned
      // into a point in the object's local frame and then moved by the widget's matrix.
      const size_t at = 2 * static_cast<size_t>(k);
      gizmo_local_point(gizmo_plane, local_centre, local_size, h.shape.uv[at], h.shape.uv[at + 1], p);
      transform_point(full, p);
      h.points->SetPoint(k, p);
    }
    // SetPoint does not mark the points as changed. Without these calls the mappers would go on
    // drawing the old shape.
    h.points->Modified();
    h.data->Modified();
  }
}

// The pick list while idle. It leaves out handle 0, which could otherwise be hit in place of a
// real handle, and it keeps scene objects from being picked.
void dv_PosRotScalPick::pick_from_handles() {
  picker->InitializePickList();
  for (int i = 1; i < kGizmoHandleCount; ++i) picker->AddPickList(handles[i].pick_actor);
  picker->PickFromListOn();
}

// The pick list during a drag. With the plane alone in it, the pointer still gives a point in the
// plane after it has left the grabbed handle.
void dv_PosRotScalPick::pick_from_drag_plane() {
  picker->InitializePickList();
  picker->AddPickList(handles[0].pick_actor);
  picker->PickFromListOn();
}

bool dv_PosRotScalPick::attach(dvt_PosRotScal* widget, int plane) {
  LockHolder hold(lock);
  const View view = view_of(widget);
  if (view.renderer == nullptr || view.window == nullptr || view.interactor == nullptr) return false;
  // All refusals come before the first change to the view. The gizmo's own picker counts here too,
  // which is why toggle_transform_gizmo detaches first.
  if (view.interactor->GetPicker() != nullptr) return false;

  view.interactor->SetPicker(picker);
  move_tag = view.interactor->AddObserver(vtkCommand::MouseMoveEvent, this, 0);
  press_tag = view.interactor->AddObserver(vtkCommand::RightButtonPressEvent, this, 0);
  release_tag = view.interactor->AddObserver(vtkCommand::RightButtonReleaseEvent, this, 0);
  view_style_ = view.interactor->GetInteractorStyle();
  // The state is noted before the style is switched off, so that detach does not enable a style
  // that was already off.
  style_was_enabled_ = view_style_ != nullptr && view_style_->GetEnabled() != 0;
  if (view_style_ != nullptr) view_style_->EnabledOff();
  view_renderer_ = view.renderer;
  view_interactor_ = view.interactor;

  picked_widget = widget;
  widget->gizmo = this;
  gizmo_plane = plane;
  drag_mode = kGizmoIdle;
  // Measuring comes first, because place_handles works from the centre and size it stores.
  measure_object();
  place_handles();
  for (GizmoHandle& h : handles) {
    view.renderer->AddViewProp(h.overlay_actor);
    view.renderer->AddViewProp(h.pick_actor);
  }
  view.window->Render();
  pick_from_handles();
  return true;
}

bool dv_PosRotScalPick::detach() {
  LockHolder hold(lock);
  // With no widget held there is nothing to give back, so callers may detach without asking first.
  if (picked_widget == nullptr) return false;
  picker->InitializePickList();
  // What was taken is given back where it was taken, even when the widget
  // can no longer find its view.
  if (vtkRenderWindowInteractor* interactor = view_interactor_) {
    for (unsigned long* tag : {&move_tag, &press_tag, &release_tag}) {
      if (*tag != 0) interactor->RemoveObserver(*tag);
    }
    // Only the gizmo's own picker is removed; one installed by other code in the meantime stays.
    if (interactor->GetPicker() == picker) interactor->SetPicker(nullptr);
    // The style is enabled again only if it was on at attach and is still the interactor's current
    // style.
    if (view_style_ != nullptr && style_was_enabled_ && interactor->GetInteractorStyle() == view_style_)
      view_style_->EnabledOn();
  }
  move_tag = press_tag = release_tag = 0;
  // The renderer is held by a weak pointer that reads null once it is gone, and then there are no
  // props to take out.
  if (vtkRenderer* renderer = view_renderer_) {
    for (GizmoHandle& h : handles) {
      renderer->RemoveViewProp(h.overlay_actor);
      renderer->RemoveViewProp(h.pick_actor);
    }
    if (vtkRenderWindow* window = renderer->GetRenderWindow()) window->Render();
  }
  view_renderer_ = nullptr;
  view_interactor_ = nullptr;
  view_style_ = nullptr;
  if (picked_widget->gizmo == this) picked_widget->gizmo = nullptr;
  picked_widget = nullptr;
  gizmo_plane = 0;
  drag_mode = kGizmoIdle;
  return true;
}

void dv_PosRotScalPick::start_drag(const double point[3]) {
  picked_widget->get_values(start_values);
  std::copy(point, point + 3, press_point);
  // The origin and the tips of the three unit axes, sent through the widget's transform, fix the
  // frame in which the whole drag is measured.
  const double unit_points[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    std::copy(unit_points[k], unit_points[k] + 3, frame_points[k]);
    picked_widget->transform_point(frame_points[k], false);
  }
}

void dv_PosRotScalPick::apply_drag(const double point[3]) {
  std::copy(point, point + 3, drag_point);
  // A press that did not yield the full set of values leaves nothing to compute from, so the step
  // is dropped.
  if (start_values.count != kTransformValueCount) return;
  GizmoDragStep step;
  step.mode = drag_mode;
  step.plane = gizmo_plane;
  step.lock_ratio = picked_widget->lock_ratio_box != nullptr && picked_widget->lock_ratio_box->GetValue();
  // Press and pointer are both measured in the frame noted at the press, so the object's movement
  // since then does not distort the step.
  gizmo_plane_coordinates(gizmo_plane, frame_points, press_point, step.press_uv);
  gizmo_plane_coordinates(gizmo_plane, frame_points, drag_point, step.drag_uv);
  DoubleArray values;
  picked_widget->get_values(values);
  if (values.count != kTransformValueCount) return;
  // A step without a finite ratio or angle is skipped: the values stay.
  if (!apply_gizmo_drag(step, start_values.data, values.data)) return;
  picked_widget->set_values(values);
  schedule_update(picked_widget);
  // The handles are placed here because refresh_transform_gizmo does nothing while a drag is under
  // way.
  place_handles();
}

void dv_PosRotScalPick::Execute(vtkObject*, unsigned long event, void*) {
  LockHolder hold(lock);
  const View view = view_of(picked_widget);
  if (view.renderer == nullptr || view.window == nullptr || view.interactor == nullptr) return;
  // While another picker sits on the interactor, the mouse events are not the gizmo's to handle.
  if (view.interactor->GetPicker() != picker) return;

  // Every release ends the drag, wherever the pointer is: a drag left
  // running would go on moving the object with no button held.
  if (event == vtkCommand::RightButtonReleaseEvent) {
    pick_from_handles();
    drag_mode = kGizmoIdle;
    return;
  }
  // Moves outside a drag stop here, which saves a pick for every mouse movement.
  if (event == vtkCommand::MouseMoveEvent && drag_mode == kGizmoIdle) return;

  const int* at = view.interactor->GetEventPosition();
  // A pointer that misses the pick list changes nothing. During a drag the object keeps its last
  // values until the plane is hit again.
  if (picker->Pick(at[0], at[1], 0, view.renderer) == 0) return;
  if (event == vtkCommand::RightButtonPressEvent) {
    vtkProp* hit = picker->GetViewProp();
    if (hit == nullptr) return;
    // A press while a drag is still running keeps its mode; start_drag below then takes new
    // starting values.
    if (drag_mode != kGizmoIdle) {
      pick_from_drag_plane();
    } else {
      for (int i = 1; i < kGizmoHandleCount; ++i) {
        // The index of the handle becomes the drag mode, so the order of the handles and the mode
        // numbers must agree.
        if (hit == handles[i].pick_actor.Get()) drag_mode = i;
      }
      if (drag_mode != kGizmoIdle) pick_from_drag_plane();
    }
  }
  double point[3];
  picker->GetPickPosition(point);
  // The press point comes from the pick on the handle, later points from picks on the plane. On a
  // press apply_drag follows at once with the same point for both.
  if (event == vtkCommand::RightButtonPressEvent) start_drag(point);
  apply_drag(point);
  view.interactor->Render();
}

dv_PosRotScalPick* transform_gizmo(ProgramServices& services) { return services.session.at(kTransformGizmo).Get(); }

void toggle_transform_gizmo(dvt_PosRotScal* widget, int plane) {
  ProgramServices* services = services_of(widget);
  if (services == nullptr) return;
  vtkSmartPointer<dv_PosRotScalPick>& gizmo = services->session.at(kTransformGizmo);
  if (gizmo == nullptr) gizmo = vtkSmartPointer<dv_PosRotScalPick>::New();
  // The same widget and plane again means hide. Another plane on the same widget, say 3 after 1,
  // falls through to a detach and a new attach.
  if (gizmo->picked_widget == widget && gizmo->gizmo_plane == plane) {
    gizmo->detach();
    return;
  }
  gizmo->detach();
  gizmo->attach(widget, plane);
}

void refresh_transform_gizmo(dvt_PosRotScal* widget) {
  dv_PosRotScalPick* gizmo = widget != nullptr ? widget->gizmo : nullptr;
  // The handles are left alone during a drag, when apply_drag places them itself after setting the
  // values.
  if (gizmo != nullptr && gizmo->picked_widget == widget && gizmo->drag_mode == kGizmoIdle) gizmo->place_handles();
}

void release_transform_gizmo(dvt_PosRotScal* widget) {
  dv_PosRotScalPick* gizmo = widget != nullptr ? widget->gizmo : nullptr;
  // A gizmo that has moved on to another widget is not touched. detach also clears the widget's
  // pointer, so a second call does nothing.
  if (gizmo != nullptr && gizmo->picked_widget == widget) gizmo->detach();
}
