#pragma once
// wxErtET_VTK: an edit tool with a view of its own beside its controls. The
// tool is split into a control panel on the left, where the derived tool
// places its widgets, and a VTK view on the right taking 60 % of the width.
// Base is the tool base it derives from (a GlobEdActTool), Owner the class
// of the node owning the tool. It keeps no slot: any number may be open.
//
// The view is deleted first when the tool goes, before the widgets that the
// derived tool may have wired to it. It goes through the toolkit, which owns
// the window (see wxvtkrenderwindowinteractor.h): a VTK Delete would free
// it behind the toolkit's back.
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/view3d/ui/view_export.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "code/view3d/view_settings.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"

inline constexpr int kEditToolMinWidth = 500;
inline constexpr int kEditToolMinHeight = 400;
inline constexpr double kEditToolScreenShare = 0.8;
inline constexpr double kEditToolViewShare = 0.6;

template <class Base, class Owner>
class wxErtET_VTK : public Base {
 public:
  wxErtET_VTK(wxWindow* parent_window, Owner* owner, BoxGUI* lent_data)
      : Base(parent_window, owner, lent_data, nullptr) {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND | wxALL, 0);
    this->SetSizer(outer);
    parent_window->SetMinSize(wxSize(kEditToolMinWidth, kEditToolMinHeight));
    this->SetSize(static_cast<int>(wxSystemSettings::GetMetric(wxSYS_SCREEN_X) * kEditToolScreenShare),
                  static_cast<int>(wxSystemSettings::GetMetric(wxSYS_SCREEN_Y) * kEditToolScreenShare));
    const int width = this->GetClientSize().GetWidth();
    wxPanel* left = nullptr;
    wxBoxSizer* left_sizer = nullptr;
    wxBoxSizer* right_sizer = nullptr;
    build_splitter_panels(splitter, -static_cast<int>(kEditToolViewShare * width), this, inner, left, left_sizer,
                          view_pane, right_sizer, true);
    control_panel = new dv_GUIPanel_Base(left);
    left_sizer->Add(control_panel, 0, wxEXPAND | wxLEFT | wxTOP, 5);
    control_panel->parent = owner;
    if (owner != nullptr) owner->add_child(control_panel);
    control_panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    wxSizer* row = control_panel->GetSizer();
    next_sizer_row(row);
    view = new wxVTKRenderWindowInteractor(view_pane, "panel");
    right_sizer->Add(view, 1, wxEXPAND);
    // The split is placed at the size asked for, whatever the host does next.
    this->Layout();
  }

  ~wxErtET_VTK() override {
    if (view != nullptr) {
      view->wxGLCanvas::Destroy();  // the toolkit side deletes it at once
      view = nullptr;
    }
    delete button;
    button = nullptr;
    delete second_combo;
    second_combo = nullptr;
    delete first_combo;
    first_combo = nullptr;
    main_object = nullptr;
  }

  // The action of a "Capture" button a derived tool sets up: the picture of
  // its view to a file the user chooses.
  void on_capture() {
    on_chart_capture(dialog_service(*this), view_settings(program_services(*this)), this, this->renderer);
  }

  wxVTKRenderWindowInteractor* view = nullptr;
  vtkSmartPointer<vtkObject> main_object;  // the derived tool's chart or scene
  wxSplitterWindow* splitter = nullptr;
  dv_GUIPanel_Base* control_panel = nullptr;
  wxPanel* view_pane = nullptr;
  dvt_Combo* first_combo = new dvt_Combo;
  dvt_Combo* second_combo = new dvt_Combo;
  dvt_Button* button = new dvt_Button;
};
