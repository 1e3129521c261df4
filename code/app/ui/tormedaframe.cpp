#include "code/app/ui/tormedaframe.h"

#include <algorithm>
#include <array>
#include <vector>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <vtkObject.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/app/memory_status.h"
#include "code/view3d/ui/camera_interaction_style.h"
#include "code/view3d/ui/picker_settings_dialog.h"
#include "code/view3d/ui/view_export.h"
#include "code/view3d/ui/view_helpers.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/program_icon.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "generated/i18n/catalog/capture.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"
#include "generated/i18n/catalog/view_and_points_of_view.h"

namespace {

constexpr int kUpdateTimerMs = 500;
constexpr int kMemoryTimerMs = 1000;
constexpr int kViewButtonSide = 30;
constexpr int kGroupSpacer = 10;
constexpr int kVisibilityUpdateMs = 100;
// A client area this small (on either side) is not laid out: a window
// manager passes the window through a client of a pixel or two as it maps
// or restores it, and a layout there would squash both splitters and lose
// their panes.
constexpr int kSmallestLaidOutSide = 50;

// The pane of the node panels: a panel takes the pane's width, and where it
// needs more than the pane has (a narrow default window) it keeps the width
// it needs and the pane scrolls sideways too, so no control is cut or laid
// over another.
class NodePanelPane : public wxScrolledWindow {
 public:
  explicit NodePanelPane(wxWindow* parent)
      : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL,
                         "panel") {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    SetScrollRate(kToolPanelScrollRate, kToolPanelScrollRate);
  }
  wxSize GetBestVirtualSize() const override {
    const wxSize needed = wxScrolledWindow::GetBestVirtualSize();
    return wxSize(std::max(GetClientSize().x, needed.x), needed.y);
  }
};

std::vector<std::array<int, 4>> screen_areas() {
  std::vector<std::array<int, 4>> areas;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxRect r = wxDisplay(i).GetGeometry();
    areas.push_back({r.x, r.y, r.width, r.height});
  }
  return areas;
}

WString today_text() {
  return from_wx_string(wxDateTime::Now().Format("%Y-%m-%d"));
}

}  // namespace

TormedaFrame::TormedaFrame(ProgramServices& services, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(kDefaultWindowWidth, kDefaultWindowHeight),
              wxDEFAULT_FRAME_STYLE, "frame"),
      services_(services),
      update_timer(this, wxWindow::NewControlId()),
      memory_timer(this, wxWindow::NewControlId()) {
  vtkObject::GlobalWarningDisplayOff();
  SetIcon(program_icon());
  Centre(wxBOTH);
  build_layout();
  int position[4];
  if (read_window_position(services_.settings.document, position) &&
      window_position_usable(position, screen_areas()))
    SetSize(position[0], position[1], position[2], position[3]);
  normal_rect = previous_normal_rect = GetRect();
  normal_client = previous_normal_client = GetClientSize();
  // Before the window is shown: it opens maximised, and returns to
  // normal_rect when the user restores it.
  maximized = opens_maximized = read_setting(services_.settings.document, setting_win_maximized);
  if (maximized) Maximize(true);
  Bind(wxEVT_SIZE, &TormedaFrame::on_size, this);
  Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
    follow_window_state();
    event.Skip();
  });
  Bind(wxEVT_MAXIMIZE, [this](wxMaximizeEvent& event) {
    if (GetRect() == normal_rect) {
      normal_rect = previous_normal_rect;
      normal_client = previous_normal_client;
    }
    maximized = true;
    event.Skip();
  });
  // A timer with an owner sends its ticks to the owner, told apart by id.
  Bind(wxEVT_TIMER, &TormedaFrame::on_timer, this, update_timer.GetId());
  Bind(wxEVT_TIMER, &TormedaFrame::on_memory_timer, this, memory_timer.GetId());
  update_timer.Start(kUpdateTimerMs);
  memory_timer.Start(kMemoryTimerMs);
  Bind(wxEVT_CLOSE_WINDOW, &TormedaFrame::on_close, this);
}

TormedaFrame::~TormedaFrame() {
  ViewSettings& settings = view_settings(services_);
  if (settings.perspective_toggle == perspective_box) settings.perspective_toggle = nullptr;
  save_window_layout();
}

vtkRenderer* TormedaFrame::main_renderer() const { return renderer; }

vtkMyInteractorStyleTrackballCamera* TormedaFrame::camera_style() const { return interactor_style; }

void TormedaFrame::build_layout() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  SetSizer(sizer);
  stored_size_3d = static_cast<int>(read_setting(services_.settings.document, setting_size_3d));
  wxBoxSizer* column_sizer = nullptr;
  wxBoxSizer* view_sizer = nullptr;
  build_splitter_panels(main_splitter, -stored_size_3d, this, sizer, tree_column, column_sizer, view_pane, view_sizer,
                        true);
  build_view_pane();
  build_tree_column();
  // A sash the user drags holds from then on, whatever the window does.
  for (wxSplitterWindow* splitter : {main_splitter, tree_splitter})
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
      keeping_stored_panes = false;
      event.Skip();
    });
  // The Home node creates the scene's standing children while it is attached.
  create_scene_node(node_panel_pane, tree, renderer, kMainWindowNodeTypes[0], wxTreeItemId(), nullptr);
  tree->ExpandAll();
}

void TormedaFrame::build_view_pane() {
  wxSizer* pane_sizer = view_pane->GetSizer();
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  pane_sizer->Add(bar, 0);
  static const char* const kDirectionLabels[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
  for (int d = 0; d < 6; ++d) {
    auto* button = new wxButton(view_pane, wxID_ANY, kDirectionLabels[d], wxDefaultPosition,
                                wxSize(kViewButtonSide, kViewButtonSide), wxBU_EXACTFIT, wxDefaultValidator, "button");
    button->Bind(wxEVT_BUTTON, [this, d](wxCommandEvent&) { view_from_direction(renderer, d); });
    bar->Add(button);
  }
  bar->AddSpacer(kGroupSpacer);
  perspective_box = new wxCheckBox(view_pane, wxID_ANY, to_wx_string(tr(msg_perspective)), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, "check");
  perspective_box->SetValue(true);
  view_settings(services_).perspective_toggle = perspective_box;
  perspective_box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    set_perspective_view(view_settings(services_), renderer, event.IsChecked());
  });
  bar->Add(perspective_box, 0, wxALIGN_CENTER_VERTICAL);
  bar->AddSpacer(kGroupSpacer);
  auto add_button = [&](const char16_t* label, auto handler) {
    auto* button = new wxButton(view_pane, wxID_ANY, to_wx_string(label));
    button->Bind(wxEVT_BUTTON, handler);
    bar->Add(button);
    bar->AddSpacer(kGroupSpacer);
  };
  add_button(tr(msg_auto_centre), [this](wxCommandEvent&) { reset_camera_to_visible(renderer); });
  add_button(tr(msg_capture), [this](wxCommandEvent&) {
    capture_view_to_file(*services_.dialogs, view_settings(services_), renderer, this);
    if (full_screen_window && full_screen_window->IsFullScreen()) full_screen_window->Raise();
  });
  add_button(tr(msg_full_screen), [this](wxCommandEvent&) { toggle_full_screen(); });
  add_button(tr(msg_view_picker_settings), [this](wxCommandEvent&) {
    show_picker_settings_dialog(*services_.dialogs, view_settings(services_), renderer);
  });
  status_text = new wxStaticText(view_pane, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 "staticText");
  bar->Add(status_text, 0, wxEXPAND);

  auto* view_row = new wxBoxSizer(wxHORIZONTAL);
  pane_sizer->Add(view_row, 1, wxEXPAND);
  auto* view_panel = new wxPanel(view_pane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  view_row->Add(view_panel, 1, wxEXPAND);
  auto* view_panel_sizer = new wxBoxSizer(wxVERTICAL);
  view_panel->SetSizer(view_panel_sizer);
  view_interactor = new wxVTKRenderWindowInteractor(view_panel, "panel");
  view_panel_sizer->Add(view_interactor, 1, wxEXPAND);

  render_window = view_interactor->GetRenderWindow();
  renderer = set_up_scene_view(view_interactor, interactor_style);
  const ViewSettings& settings = view_settings(services_);
  if (picker_values_apply(settings.pick_mode, settings.pick_step)) {
    interactor_style->pick_mode = settings.pick_mode;
    interactor_style->plane_offset = settings.plane_offset;
    interactor_style->pick_step = settings.pick_step;
  }
}

void TormedaFrame::build_tree_column() {
  stored_size_info = static_cast<int>(read_setting(services_.settings.document, setting_size_info));
  wxPanel* node_area = nullptr;
  wxBoxSizer* tree_sizer = nullptr;
  wxBoxSizer* node_sizer = nullptr;
  build_splitter_panels(tree_splitter, -stored_size_info, tree_column, tree_column->GetSizer(), tree_pane, tree_sizer,
                        node_area, node_sizer, false);
  tree = new wxMyTreeCtrl(services_, tree_pane, wxID_ANY, "treeCtrl");
  tree_sizer->Add(tree, 1, wxEXPAND);
  // The node panels live in a pane that scrolls: a panel taller than the
  // pane keeps its lower controls within reach of the scroll bar and wheel.
  node_panel_pane = new NodePanelPane(tree_splitter);
  tree_splitter->ReplaceWindow(node_area, node_panel_pane);
  node_area->Destroy();
  // The placeholder of the node pane until the first node panel replaces it.
  node_pane = new wxButton(node_panel_pane, wxID_ANY, "DAFAULT");
  node_panel_pane->GetSizer()->Add(node_pane, 1, wxEXPAND);
  bind_tree_events();
}

void TormedaFrame::bind_tree_events() {
  tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
    auto* data = event.GetItem().IsOk() ? dynamic_cast<MyTreeClientData*>(tree->GetItemData(event.GetItem())) : nullptr;
    if (data && data->node) show_node_panel(data->node, data->title);
  });
  tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE && tree->GetSelection().IsOk()) toggle_item_visibility(tree->GetSelection());
    event.Skip();
  });
  // The window sets the box itself: the tree must not toggle it again.
  auto on_check = [this](wxCheckTreeCtrlEvent& event) {
    toggle_item_visibility(event.GetItem());
    event.Veto();
  };
  tree->Bind(EVT_CHECKTREE_CHECKING, on_check);
  tree->Bind(EVT_CHECKTREE_UNCHECKING, on_check);
  tree->Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent& event) {
    dv_GUIPanel* node = tree_item_node(tree, event.GetItem());
    if (!node) return;
    wxMenu menu;
    node->fill_context_menu(menu);
    if (menu.GetMenuItemCount() > 0) PopupMenu(&menu);
  });
}

TormedaFrame* main_window_of(wxWindow* window) {
  return window != nullptr ? dynamic_cast<TormedaFrame*>(wxGetTopLevelParent(window)) : nullptr;
}

void show_in_main_window(wxWindow* panel) {
  if (TormedaFrame* main = main_window_of(panel)) main->show_node_panel(panel, WString());
}

void TormedaFrame::show_node_panel(wxWindow* panel, const WString& title) {
  if (!panel || panel->GetParent() != node_panel_pane) return;
  if (panel != node_pane && !node_panel_pane->GetSizer()->Replace(node_pane, panel)) return;
  node_pane->Hide();
  node_pane = panel;
  node_pane->Show();
  if (!title.is_empty()) SetTitle(to_wx_string(title.view()) + " - powered by " + "Tormeda");
  // Each panel is seen from its top; the scroll range follows its height.
  node_panel_pane->Scroll(0, 0);
  node_panel_pane->FitInside();
  tree_column->Layout();
  node_pane->Layout();
  if (tree->GetRootItem().IsOk()) mark_shown_node(tree->GetRootItem());
}

void TormedaFrame::toggle_item_visibility(const wxTreeItemId& item) {
  if (!item.IsOk() || !image_has_check_box(tree->GetItemImage(item))) return;
  dv_GUIPanel* node = tree_item_node(tree, item);
  if (!node || !node->visible_widget) return;
  const bool visible = node->visible_widget->is_visible();
  node->visible_widget->set_value(!visible);
  tree->set_item_checked(item, !visible);
  node->busy = 1;
  node->update_timer.StartOnce(kVisibilityUpdateMs);
}

void TormedaFrame::mark_shown_node(const wxTreeItemId& item) {
  wxWindow* panel = tree_item_node(tree, item);
  tree->SetItemBold(item, panel != nullptr && panel == node_pane);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk(); child = tree->GetNextChild(item, cookie))
    mark_shown_node(child);
}

void TormedaFrame::toggle_full_screen() {
  if (!full_screen_window) {
    full_screen_window = new wxFrame(nullptr, wxID_ANY, to_wx_string(tr(msg_full_screen)), wxDefaultPosition,
                                     wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
    services_.session.at(kParentlessWindows).add(full_screen_window);
  }
  if (full_screen_window->IsFullScreen()) {
    view_pane->Reparent(view_pane_parent);
    main_splitter->SizeWindows();
    full_screen_window->ShowFullScreen(false, wxFULLSCREEN_ALL);
    full_screen_window->Hide();
    full_screen_window->Destroy();
    full_screen_window = nullptr;
    Layout();
  } else {
    view_pane_parent = view_pane->GetParent();
    view_pane->Reparent(full_screen_window);
    full_screen_window->Show();
    full_screen_window->ShowFullScreen(true, wxFULLSCREEN_ALL);
  }
}

void TormedaFrame::on_timer(wxTimerEvent&) {
  if (first_tick_done) return;
  first_tick_done = true;
  if (update_check_due(services_.settings.document, today_text())) MainWindowCalls::at<kUpdateCheckTool>(services_.tools)(this, true);
}

void TormedaFrame::on_memory_timer(wxTimerEvent&) {
  if (!services_.settings.beta_features || !status_text) return;
  uint64_t private_bytes = 0, working_set = 0;
  show_memory_percent(read_process_memory(private_bytes, working_set) ? memory_percent(private_bytes, working_set)
                                                                     : 0.0);
}

void TormedaFrame::show_memory_percent(double percent) {
  status_text->SetLabel(to_wx_string(memory_status_text(percent)));
  status_text->SetForegroundColour(memory_is_high(percent) ? wxColour(128, 0, 0) : *wxBLACK);
}

void TormedaFrame::save_window_layout() {
  store_layout();
  update_timer.Stop();
  memory_timer.Stop();
}

void TormedaFrame::follow_window_state() {
  // A hidden window (one that is closing) keeps what it was last shown as.
  if (!IsShown()) return;
  maximized = IsMaximized();
  if (maximized) shown_maximized = true;
  if (maximized || IsFullScreen() || IsIconized()) return;
  if (shown_maximized) {
    // Restored from maximised: the first place it reports is still the
    // maximised one, and the window manager may give back the size the
    // window was mapped with (a pixel or two when it opened maximised). It
    // returns to what the user saw last, by its client area: the border of
    // a maximised frame differs, and the toolkit would count that one.
    shown_maximized = false;
    if (GetClientSize() != normal_client) SetClientSize(normal_client);
    return;
  }
  const wxRect rect = GetRect();
  if (rect.width < kMinimumWindowWidth || rect.height < kMinimumWindowHeight) return;
  if (rect != normal_rect) {
    previous_normal_rect = normal_rect;
    previous_normal_client = normal_client;
    normal_rect = rect;
  }
  // Also when only the client changed: the window manager's border became
  // known.
  normal_client = GetClientSize();
}

void TormedaFrame::on_size(wxSizeEvent& event) {
  follow_window_state();
  const wxSize client = GetClientSize();
  if (client.x < kSmallestLaidOutSide || client.y < kSmallestLaidOutSide) return;
  if (!keeping_stored_panes) {
    event.Skip();
    return;
  }
  // The sizes the window passes through before it shows in the state it
  // opens in (the first layout guesses the window manager's frame; the
  // maximised size comes later) must not move the sashes by their gravity:
  // the panes keep their stored sizes until then.
  Layout();
  main_splitter->SetSashPosition(second_pane_sash_position(main_splitter, stored_size_3d), true);
  tree_splitter->SetSashPosition(second_pane_sash_position(tree_splitter, stored_size_info), true);
  if (IsShown() && IsMaximized() == opens_maximized) keeping_stored_panes = false;
}

void TormedaFrame::store_layout() {
  follow_window_state();
  const int position[4] = {normal_rect.x, normal_rect.y, normal_rect.width, normal_rect.height};
  store_window_layout(services_.settings.document, position, view_pane->GetSize().x,
                      node_panel_pane->GetSize().y);
  write_setting(services_.settings.document, setting_win_maximized, maximized);
}

void TormedaFrame::on_close(wxCloseEvent& event) {
  if (services_.settings.close_confirmation &&
      show_message_box(*services_.dialogs, tr(msg_do_you_really_want_to_close_tormeda), u"Message",
                       wxYES_NO | wxICON_QUESTION) != wxYES) {
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
  }
  memory_timer.Stop();
  // The full-screen view may hold the view pane: bring it home first.
  if (full_screen_window && full_screen_window->IsFullScreen()) toggle_full_screen();
  services_.session.at(kParentlessWindows).destroy_all();
  // The tool windows go with this one at the next idle time. Until then
  // a key or click in them must start nothing: a file chooser opened now
  // would outlive the window it belongs to.
  for (wxWindow* child : GetChildren()) {
    if (child->IsTopLevel()) child->Disable();
  }
  Destroy();
}
