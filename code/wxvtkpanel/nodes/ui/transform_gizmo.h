#pragma once
// The transform gizmo: flat red handles laid around an object in one plane of
// its position widget's own frame; dragging them with the right button moves
// (disc), turns (ring) and stretches (side bars, corners) the object through
// the widget's nine values. One gizmo serves a main window (kept in its
// services' session memory) and holds at most one widget.
//
// While attached it owns the view's interactor: it installs its own picker
// and three observers (mouse move, right press, right release) and switches
// the interaction style off; detach gives all of it back, the style's
// enabled state included. It attaches only while the interactor has no
// picker, so it never takes the view from another picking tool.
//
// The geometry (shapes, in-plane coordinates, drag steps) is in
// transform_gizmo_geometry.h; every step is computed from the values at the
// press.
#include <cstdint>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/transform_gizmo_geometry.h"
#include "core/dyn_array.h"
#include "core/recursive_lock.h"

class dvt_PosRotScal;
class vtkActor;
class vtkActor2D;
class vtkCellArray;
class vtkCellPicker;
class vtkCoordinate;
class vtkInteractorObserver;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyDataMapper2D;
class vtkRenderer;
class vtkRenderWindowInteractor;
class vtkTriangleStrip;

struct GizmoHandle {
  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkTriangleStrip> strip;
  vtkSmartPointer<vtkCellArray> cells;
  vtkSmartPointer<vtkPolyData> data;
  vtkSmartPointer<vtkPolyDataMapper2D> overlay_mapper;  // drawn on top, red
  vtkSmartPointer<vtkActor2D> overlay_actor;
  vtkSmartPointer<vtkPolyDataMapper> pick_mapper;  // nearly invisible, what the picker hits
  vtkSmartPointer<vtkActor> pick_actor;
  GizmoHandleShape shape;  // in handle coordinates
};

class dv_PosRotScalPick : public vtkCommand {
 public:
  static dv_PosRotScalPick* New();
  vtkTypeMacro(dv_PosRotScalPick, vtkCommand);

  // false, nothing changed, without a renderer, window or interactor, or
  // while another picker sits on the interactor.
  bool attach(dvt_PosRotScal* widget, int plane);
  // Gives the view back; false when nothing was attached.
  bool detach();
  // Reshapes the handles from the object's measure, the plane and the
  // widget's current transform.
  void place_handles();
  void Execute(vtkObject* caller, unsigned long event, void* data) override;

  RecursiveLock lock;
  dvt_PosRotScal* picked_widget = nullptr;  // not owned
  int32_t gizmo_plane = 0;  // 0 detached, 1 YZ, 2 ZX, 3 XY
  vtkSmartPointer<vtkCellPicker> picker;
  vtkSmartPointer<vtkCoordinate> world_coordinate;
  GizmoHandle handles[kGizmoHandleCount];
  unsigned long move_tag = 0;
  unsigned long press_tag = 0;
  unsigned long release_tag = 0;
  double press_point[3] = {0, 0, 0};
  double drag_point[3] = {0, 0, 0};
  double frame_points[4][3] = {};
  DoubleArray start_values;
  double local_centre[3] = {0, 0, 0};
  double local_size[3] = {0, 0, 0};
  int32_t drag_mode = kGizmoIdle;

 protected:
  dv_PosRotScalPick();
  ~dv_PosRotScalPick() override;

 private:
  void measure_object();
  void apply_drag(const double point[3]);
  void start_drag(const double point[3]);
  void pick_from_handles();
  void pick_from_drag_plane();
  // What the gizmo took at attach, given back at detach.
  vtkWeakPointer<vtkRenderer> view_renderer_;
  vtkWeakPointer<vtkRenderWindowInteractor> view_interactor_;
  vtkWeakPointer<vtkInteractorObserver> view_style_;
  bool style_was_enabled_ = false;
};

// The gizmo of the main window whose services these are; null until first
// used.
inline constexpr SessionKey<vtkSmartPointer<dv_PosRotScalPick>> kTransformGizmo{"transform gizmo"};
dv_PosRotScalPick* transform_gizmo(ProgramServices& services);

// The plane buttons: shows the gizmo of the widget's scene on this widget in
// this plane, or hides it when it is already there. Nothing for a widget
// whose node is outside every scene.
void toggle_transform_gizmo(dvt_PosRotScal* widget, int plane);
// After the widget's transform was applied: re-places the handles when the
// gizmo holds this widget and no drag is under way.
void refresh_transform_gizmo(dvt_PosRotScal* widget);
// A widget going away lets go of the gizmo.
void release_transform_gizmo(dvt_PosRotScal* widget);
