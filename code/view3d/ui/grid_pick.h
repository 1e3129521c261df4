#pragma once
// dv_GridPick: picking points on a Grid node with the mouse. While attached
// it holds the view interactor's picker slot (so at most one grid picker
// works in a view at a time), switches the camera style off, shows a small
// sphere at the point under the mouse (snapped to the grid's transformed
// nodes when asked) and hands the point of every left click to the
// receiving node. Detaching gives the picker slot back and switches the
// style on again.
//
// Every entry (attach, detach, Execute) runs under the picker's recursive
// lock; snap_to_nodes is written under it too.
#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include "core/recursive_lock.h"

class dv_GUIPanel_Grid;
class vtkActor;
class vtkCellPicker;
class vtkPolyDataMapper;
class vtkProp;
class vtkRenderWindowInteractor;
class vtkSphereSource;

// Receives the point of each left click and the node given at attach.
using GridPointHandler = void (*)(const double point[3], void* user_data);

inline constexpr double kGridMarkerStartRadius = 0.2;
inline constexpr int kGridMarkerResolution = 18;

class dv_GridPick : public vtkCommand {
 public:
  static dv_GridPick* New();
  vtkTypeMacro(dv_GridPick, vtkCommand);

  void Execute(vtkObject* caller, unsigned long event_id, void* call_data) override;

  RecursiveLock lock;
  dv_GUIPanel_Grid* grid = nullptr;  // not owned; null when detached
  vtkProp* picked_prop = nullptr;  // the grid actor in the pick list
  bool snap_to_nodes = false;
  GridPointHandler callback = nullptr;
  void* user_data = nullptr;
  vtkSmartPointer<vtkCellPicker> picker;
  vtkSmartPointer<vtkSphereSource> marker_source;
  vtkSmartPointer<vtkPolyDataMapper> marker_mapper;
  vtkSmartPointer<vtkActor> marker;
  unsigned long move_tag = 0;
  unsigned long press_tag = 0;

 protected:
  dv_GridPick();
  ~dv_GridPick() override = default;

 private:
  void remove_marker();
  void render();
};

vtkSmartPointer<dv_GridPick> create_grid_pick();
// Attaches the picker to the grid's view for the receiving node; true when
// attached (also when it already was). false without renderer, window or
// interactor, and while the interactor's picker slot is taken.
bool attach_pick_callback(dv_GridPick* pick, dv_GUIPanel_Grid* grid, GridPointHandler handler, void* user_data);
// false when nothing is attached or the picker slot was emptied by someone
// else (the picker then stays as it is).
bool detach_pick_callback(dv_GridPick* pick);
// The grid node's view interactor, or null.
vtkRenderWindowInteractor* grid_view_interactor(dv_GUIPanel_Grid* grid);
