#pragma once
// The main window: the scene tree, the panel of the selected node and the 3D
// view with its button bar. It restores and stores its layout through the
// program settings, runs the daily update check once after start-up, shows
// the memory status with the beta features and asks before the program
// closes.
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <vtkSmartPointer.h>

#include "core/wstring.h"

class vtkRenderWindow;
class vtkRenderer;
class vtkInteractorStyle;
class wxVTKRenderWindowInteractor;

// Calls into parts of the program built later; each stays empty (or a plain
// stand-in) until the part that owns it installs its function.
struct MainWindowHooks {
  // The scene tree control and the Home node (type 0) under its root.
  wxTreeCtrl* (*create_scene_tree)(wxWindow* parent) = nullptr;
  void (*create_home_node)(wxWindow* parent_window, wxTreeCtrl* tree, vtkRenderer* renderer) = nullptr;
  // Tree items: the node panel and title of an item; the check-box toggle
  // of an item's node; the context menu of an item's node.
  wxWindow* (*item_panel)(wxTreeCtrl* tree, const wxTreeItemId& item, WString* title) = nullptr;
  void (*toggle_item_visibility)(wxTreeCtrl* tree, const wxTreeItemId& item) = nullptr;
  void (*fill_item_menu)(wxTreeCtrl* tree, const wxTreeItemId& item, wxMenu& menu) = nullptr;
  // The program's camera style (a plain trackball until it exists).
  vtkInteractorStyle* (*create_interactor_style)() = nullptr;
  // View buttons: six directions (0..5 = +X, -X, +Y, -Y, +Z, -Z), the
  // projection, the visible-bounds reset, capture and the picker settings.
  void (*view_from_direction)(vtkRenderer* renderer, int direction) = nullptr;
  void (*set_perspective_view)(vtkRenderer* renderer, bool perspective) = nullptr;
  void (*reset_camera_to_visible)(vtkRenderer* renderer) = nullptr;
  void (*capture_view_to_file)(vtkRenderer* renderer, wxWindow* parent) = nullptr;
  void (*show_picker_settings_dialog)(vtkRenderer* renderer) = nullptr;
  // The silent update check of the first timer tick.
  void (*check_for_updates)(bool silent) = nullptr;
};
MainWindowHooks& main_window_hooks();

class TormedaFrame : public wxFrame {
 public:
  explicit TormedaFrame(const wxString& title);
  ~TormedaFrame() override;

  // Shows a node's panel in the node pane; a non-empty title goes into the
  // window title.
  void show_node_panel(wxWindow* panel, const WString& title);
  void toggle_full_screen();

  wxVTKRenderWindowInteractor* view() const { return view_interactor; }
  vtkRenderer* main_renderer() const;
  wxTreeCtrl* scene_tree() const { return tree; }
  wxWindow* node_panel_window() const { return node_pane; }
  wxWindow* full_screen() const { return full_screen_window; }
  wxStaticText* memory_status() const { return status_text; }

  // Timer handlers (public for tests).
  void on_timer(wxTimerEvent& event);
  void on_memory_timer(wxTimerEvent& event);
  void show_memory_percent(double percent);

 private:
  void build_layout();
  void build_view_pane();
  void build_tree_column();
  void bind_tree_events();
  void mark_shown_node(const wxTreeItemId& item);
  void save_window_layout();
  void on_close(wxCloseEvent& event);

  wxVTKRenderWindowInteractor* view_interactor = nullptr;
  vtkRenderWindow* render_window = nullptr;
  vtkSmartPointer<vtkRenderer> renderer;
  vtkSmartPointer<vtkInteractorStyle> interactor_style;
  wxSplitterWindow* main_splitter = nullptr;
  wxSplitterWindow* tree_splitter = nullptr;
  wxPanel* view_pane = nullptr;
  wxPanel* tree_column = nullptr;
  wxPanel* tree_pane = nullptr;
  wxWindow* node_pane = nullptr;
  wxTreeCtrl* tree = nullptr;
  wxStaticText* status_text = nullptr;
  wxCheckBox* perspective_box = nullptr;
  wxTimer update_timer;
  wxTimer memory_timer;
  bool first_tick_done = false;
  wxFrame* full_screen_window = nullptr;
  wxWindow* view_pane_parent = nullptr;
};
