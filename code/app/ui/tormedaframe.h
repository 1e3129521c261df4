#pragma once
// The main window: the scene tree, the panel of the selected node and the 3D
// view with its button bar. It restores and stores its layout through the
// program settings (its normal place and size, whether it is maximised, the
// pane sizes), runs the daily update check once after start-up, shows
// the memory status with the beta features and asks before the program
// closes.
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/program_tool_keys.h"
#include "core/wstring.h"

// What the main window calls through the registry: the update check of its
// first tick. compose_program requires these.
using MainWindowCalls = ToolCalls<kUpdateCheckTool>;
// What the main window creates as it starts: the Home node
// (register_program_parts adds the table to the node types).
inline constexpr int kMainWindowNodeTypes[] = {kHomeNodeType};
inline constexpr NodeCreator kMainWindowCreators[] = {
    {NodeCreatorKind::kStartUp, {}, "main window", kMainWindowNodeTypes},
};

class vtkRenderWindow;
class vtkRenderer;
class vtkMyInteractorStyleTrackballCamera;
class wxVTKRenderWindowInteractor;
class wxMyTreeCtrl;
class wxCheckTreeCtrlEvent;
class TormedaFrame;

// The main window that holds window (window itself when it is one); null
// for a window outside every main window.
TormedaFrame* main_window_of(wxWindow* window);
// What kShowNodePanel calls: the panel shown by the main window it is in.
void show_in_main_window(wxWindow* panel);

class TormedaFrame : public wxFrame {
 public:
  // services: the program's (not owned; they outlive the window). The
  // window's tree hands them to every node.
  TormedaFrame(ProgramServices& services, const wxString& title);
  ~TormedaFrame() override;

  // Shows a node's panel in the node pane; a non-empty title goes into the
  // window title.
  void show_node_panel(wxWindow* panel, const WString& title);
  void toggle_full_screen();

  wxVTKRenderWindowInteractor* view() const { return view_interactor; }
  vtkRenderer* main_renderer() const;
  vtkMyInteractorStyleTrackballCamera* camera_style() const;
  wxCheckBox* perspective_check_box() const { return perspective_box; }
  wxMyTreeCtrl* scene_tree() const { return tree; }
  wxWindow* node_panel_window() const { return node_pane; }
  wxWindow* view_area() const { return view_pane; }
  wxWindow* full_screen() const { return full_screen_window; }
  wxStaticText* memory_status() const { return status_text; }
  ProgramServices& services() const { return services_; }

  // Timer handlers (public for tests).
  void on_timer(wxTimerEvent& event);
  // The check box of an item (click or space): the node's own visibility
  // becomes the opposite of its effective visibility.
  void toggle_item_visibility(const wxTreeItemId& item);
  void on_memory_timer(wxTimerEvent& event);
  void show_memory_percent(double percent);
  // Stores the window's position and size in the normal state, whether it
  // is maximised, and its pane sizes into the settings document (the
  // destructor does too).
  void store_layout();

 private:
  void build_layout();

  ProgramServices& services_;
  void build_view_pane();
  void build_tree_column();
  void bind_tree_events();
  void mark_shown_node(const wxTreeItemId& item);
  void save_window_layout();
  void on_close(wxCloseEvent& event);
  void follow_window_state();
  void on_size(wxSizeEvent& event);

  wxVTKRenderWindowInteractor* view_interactor = nullptr;
  vtkRenderWindow* render_window = nullptr;
  vtkSmartPointer<vtkRenderer> renderer;
  vtkSmartPointer<vtkMyInteractorStyleTrackballCamera> interactor_style;
  wxSplitterWindow* main_splitter = nullptr;
  wxSplitterWindow* tree_splitter = nullptr;
  wxPanel* view_pane = nullptr;
  wxPanel* tree_column = nullptr;
  wxPanel* tree_pane = nullptr;
  // The bottom pane of tree_splitter, scrolling the node panel it holds.
  wxScrolledWindow* node_panel_pane = nullptr;
  wxWindow* node_pane = nullptr;
  wxMyTreeCtrl* tree = nullptr;
  wxStaticText* status_text = nullptr;
  wxCheckBox* perspective_box = nullptr;
  wxTimer update_timer;
  wxTimer memory_timer;
  bool first_tick_done = false;
  wxFrame* full_screen_window = nullptr;
  wxWindow* view_pane_parent = nullptr;
  // The place and size of the window in the normal state (not maximised,
  // full screen or iconised), followed while it is shown: what the layout
  // keeps, also for a maximised window and for one that is closing.
  // previous_normal_rect undoes a size event that came before the state
  // changed to maximised. normal_client is the client area at normal_rect.
  wxRect normal_rect;
  wxRect previous_normal_rect;
  wxSize normal_client;
  wxSize previous_normal_client;
  bool maximized = false;
  bool opens_maximized = false;
  // Maximised while shown, not restored since.
  bool shown_maximized = false;
  // The pane sizes read from the settings ("Size3D": the 3D view's width,
  // "SizeInfo": the node panel pane's height), held until the window shows
  // in the state it opens in or the user drags a sash.
  int stored_size_3d = 0;
  int stored_size_info = 0;
  bool keeping_stored_panes = true;
};
