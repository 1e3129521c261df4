#pragma once
// PolylineEditor: the tool window that edits a node's list of 3D points as a
// grid of X, Y, Z values and in the main 3D view (right button: drag, insert
// at a segment's middle, merge onto a neighbour, append on empty space;
// Delete held and released over a point: remove it), with text import and
// export. The rules are in polyline_rules.h; this class reads the widgets,
// feeds the VTK objects and binds the events.
//
// Borrowing: points, their stamp and the widgets belong to the owner node
// (and panel to the node that shows the editor's actors). The editor never
// outlives them: when the owner or the panel is destroyed the editor lets go
// of everything at once (actors out of the renderer, view handlers unbound)
// and closes. Only one editor is open per main window (kPolylineEditorOpen
// in its services' session memory); PolylineEditorSlot is the callers' side
// of that rule.
#include <cstdint>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/weakref.h>
#include <vtkSmartPointer.h>

#include "code/extras/polyline_rules.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "core/matrix.h"

class BoxGUI;
class DialogService;
class dv_GUIPanel;
class dvt_Check;
class dvt_Transparency;
class dvt_Color;
class dvt_Slider;
class dvt_PosRotScal;
class wxButton;
class wxVTKRenderWindowInteractor;
class vtkActor;
class vtkCellArray;
class vtkColorTransferFunction;
class vtkDoubleArray;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkRenderer;
class vtkSplineFilter;

// Set while a polyline editor of the main window is open; no second one is
// created then.
inline constexpr SessionKey<bool> kPolylineEditorOpen{"polyline editor open"};

struct PolylineEditorArgs {
  dv_GUIPanel* panel = nullptr;  // renderer of the actors; asked to update after each redraw
  BoxGUI* owner = nullptr;       // holder of the points and widgets; panel when null
  Matrix* points = nullptr;      // rows x, y, z in the owner's local coordinates
  uint32_t* points_stamp = nullptr;
  dvt_Check* spline_check = nullptr;  // optional
  dvt_Transparency* transparency = nullptr;
  dvt_Color* colour = nullptr;
  dvt_Slider* size = nullptr;  // pixels
  dvt_PosRotScal* transform = nullptr;  // local to world
  bool closed = false;  // polygon (true) or open polyline
  // The scene's services: its view settings and the one-editor flag; none
  // for an editor outside a scene.
  ProgramServices* services = nullptr;
};

class PolylineEditorSlot;

class PolylineEditor : public wxFrame {
 public:
  // The import and export dialogs and boxes go through dialogs, which
  // outlives the editor.
  PolylineEditor(const PolylineEditorArgs& args, DialogService& dialogs);
  ~PolylineEditor() override;

  // Redraws grid and view when the points, the selection or a widget
  // changed since the last redraw.
  void rebuild_view();
  void on_import(wxCommandEvent& event);
  void on_export(wxCommandEvent& event);
  void on_picker_settings(wxCommandEvent& event);

  // Handlers (public so that tests can feed events directly).
  void on_view_motion(wxMouseEvent& event);
  void on_view_right_down(wxMouseEvent& event);
  void on_view_right_up(wxMouseEvent& event);
  void on_view_key_down(wxKeyEvent& event);
  void on_view_key_up(wxKeyEvent& event);
  void on_cell_changed(wxGridEvent& event);
  void on_grid_key_up(wxKeyEvent& event);
  void on_size(wxSizeEvent& event);
  void on_close(wxCloseEvent& event);

  // Lets go of the borrowed node at once: actors out, view handlers
  // unbound, nothing borrowed touched again. Safe to call twice.
  void release_node(wxWindow* going);
  bool released() const { return points == nullptr; }

  PolylineEditorSlot* slot = nullptr;  // the caller's slot while it holds this editor
  wxGrid* grid = nullptr;
  wxButton* import_button = nullptr;
  wxButton* export_button = nullptr;
  wxButton* picker_button = nullptr;
  PolylineSelection selection;
  uint32_t own_stamp = 0;
  uint32_t last_redraw_stamp = 0;
  bool closed = false;
  vtkSmartPointer<vtkActor> main_actor;
  vtkSmartPointer<vtkActor> handle_actor;
  vtkSmartPointer<vtkActor> spline_actor;
  vtkSmartPointer<vtkColorTransferFunction> colours;

 private:
  class ViewProbe;
  void build_window();
  void build_pipeline();
  void bind_view();
  void unbind_view();
  bool anything_newer() const;
  void fill_grid();
  void fill_view();
  void apply_colours_and_sizes();
  void after_edit(unsigned change);
  bool event_position(int x, int y, int& out_x, int& out_y) const;
  void on_owner_destroy(wxWindowDestroyEvent& event);
  void render_view();

  DialogService& dialogs;
  ProgramServices* services = nullptr;
  dv_GUIPanel* panel = nullptr;
  BoxGUI* owner = nullptr;
  Matrix* points = nullptr;
  uint32_t* points_stamp = nullptr;
  dvt_Check* spline_check = nullptr;
  dvt_Transparency* transparency = nullptr;
  dvt_Color* colour = nullptr;
  dvt_Slider* size = nullptr;
  dvt_PosRotScal* transform = nullptr;
  vtkSmartPointer<vtkRenderer> renderer;
  wxWeakRef<wxWindow> view_window;
  wxVTKRenderWindowInteractor* view = nullptr;
  bool spline_shown = false;

  vtkSmartPointer<vtkPoints> display_points;
  vtkSmartPointer<vtkPoints> handle_points;
  vtkSmartPointer<vtkCellArray> main_cells;
  vtkSmartPointer<vtkCellArray> handle_cells;
  vtkSmartPointer<vtkDoubleArray> point_scalars;
  vtkSmartPointer<vtkDoubleArray> handle_scalars;
  vtkSmartPointer<vtkPolyData> main_data;
  vtkSmartPointer<vtkPolyData> handle_data;
  vtkSmartPointer<vtkPolyData> spline_input;
  vtkSmartPointer<vtkSplineFilter> spline;
  vtkSmartPointer<vtkPolyDataMapper> main_mapper;
  vtkSmartPointer<vtkPolyDataMapper> handle_mapper;
  vtkSmartPointer<vtkPolyDataMapper> spline_mapper;
};

// The callers' side: one slot per node that opens an editor on its points.
// toggle closes this slot's open editor, or opens and shows a new one
// unless an editor is open anywhere. The slot forgets its editor when the
// editor closes; a slot destroyed first (with its node) closes it.
class PolylineEditorSlot {
 public:
  PolylineEditorSlot() = default;
  PolylineEditorSlot(const PolylineEditorSlot&) = delete;
  PolylineEditorSlot& operator=(const PolylineEditorSlot&) = delete;
  ~PolylineEditorSlot();

  void toggle(const PolylineEditorArgs& args, DialogService& dialogs);
  // For the node's update_view.
  void rebuild_view();
  bool is_open() const { return editor != nullptr; }

  // The editor e is closing: the slot lets go of it and of the open flag.
  void forget(PolylineEditor* e);

  PolylineEditor* editor = nullptr;

 private:
  // The open flag of the main window the editor was opened in.
  bool* open_flag_ = nullptr;
};
