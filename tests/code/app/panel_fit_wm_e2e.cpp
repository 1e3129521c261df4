// Node panels in the main window at its first-start size, under a real
// window manager (run by under_window_manager.sh): the program composed as
// start-up composes it, the Home panel's two pages and a new seismic
// project's panel. Every control shown has at least its own size, lies
// inside its parent (below a box's title), over no other control, and
// inside the part of the panel pane that is shown or that the pane
// scrolls to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>

#include "code/app/ui/my_app.h"
#include "code/app/ui/tormedaframe.h"
#include "code/home/ui/home_node.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/settings/app_settings.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace panel_fit_wm_e2e {

namespace {

constexpr int kSlack = 2;  // pixels

std::string name_of(wxWindow* w) {
  const wxRect r = w->GetScreenRect();
  return wxString::Format("%s \"%s\" (%d,%d %dx%d)", w->GetClassInfo()->GetClassName(), w->GetLabel(), r.x, r.y,
                          r.width, r.height)
      .utf8_string();
}

// The part of parent's client area its children may use, on the screen:
// not a box's title, nor the title's height above the box's bottom (the
// toolkit draws the frame that much inside the place it reports).
wxRect usable_area(wxWindow* parent) {
  const wxPoint origin = parent->ClientToScreen(wxPoint(0, 0));
  wxRect area(origin, parent->GetClientSize());
  if (auto* box = dynamic_cast<wxStaticBox*>(parent)) {
    int top = 0, other = 0;
    box->GetBordersForSizer(&top, &other);
    const wxRect whole = box->GetScreenRect();
    area = wxRect(whole.x, whole.y + top, whole.width, whole.height - 2 * top);
  }
  return area;
}

void collect_shown(wxWindow* window, std::vector<wxWindow*>& out) {
  for (wxWindow* child : window->GetChildren()) {
    if (!child->IsShown() || child->IsTopLevel()) continue;
    out.push_back(child);
    collect_shown(child, out);
  }
}

// The faults of the panel shown in pane, one line each.
std::vector<std::string> layout_faults(wxScrolledWindow* pane) {
  std::vector<std::string> faults;
  const wxSize virtual_size = pane->GetVirtualSize();
  int unit_x = 0, unit_y = 0, start_x = 0, start_y = 0;
  pane->GetScrollPixelsPerUnit(&unit_x, &unit_y);
  pane->GetViewStart(&start_x, &start_y);
  const wxPoint origin = pane->ClientToScreen(wxPoint(0, 0)) - wxPoint(start_x * unit_x, start_y * unit_y);
  // What the pane shows or scrolls to.
  wxRect reachable(origin, pane->GetClientSize());
  if (virtual_size.x > reachable.width && unit_x > 0) reachable.width = virtual_size.x;
  if (virtual_size.y > reachable.height && unit_y > 0) reachable.height = virtual_size.y;
  std::vector<wxWindow*> shown;
  collect_shown(pane, shown);
  for (wxWindow* w : shown) {
    // A frame's pixel or two beyond an edge cuts nothing.
    const wxRect r = w->GetScreenRect().Deflate(kSlack);
    if (!reachable.Contains(r)) faults.push_back(name_of(w) + " lies outside what the pane shows or scrolls to");
    if (w->GetParent() != pane && !usable_area(w->GetParent()).Contains(r))
      faults.push_back(name_of(w) + " is cut by its parent " + name_of(w->GetParent()));
    // Squeezed below its size: a button shown empty or cut.
    const wxSize least = w->GetEffectiveMinSize();
    if (w->GetSize().x + kSlack < least.x || w->GetSize().y + kSlack < least.y)
      faults.push_back(name_of(w) + " is squeezed below its size");
    // A box's own place is not what it draws (usable_area): its children
    // are checked against it instead.
    if (dynamic_cast<wxStaticBox*>(w) != nullptr) continue;
    for (wxWindow* other : w->GetParent()->GetChildren()) {
      if (other == w || !other->IsShown() || other->IsTopLevel() || dynamic_cast<wxStaticBox*>(other) != nullptr)
        continue;
      if (r.Intersects(other->GetScreenRect().Deflate(kSlack)) && w < other)
        faults.push_back(name_of(w) + " lies over " + name_of(other));
    }
  }
  return faults;
}

wxScrolledWindow* panel_pane(TormedaFrame* frame) {
  wxWindow* panel = frame->node_panel_window();
  return panel != nullptr ? dynamic_cast<wxScrolledWindow*>(panel->GetParent()) : nullptr;
}

// The panel's layout once its size has settled.
void settle(TormedaFrame* frame) {
  wxSize last;
  int still = 0;
  pump_events_until([&] {
    const wxSize now = frame->node_panel_window()->GetSize();
    still = now == last ? still + 1 : 0;
    last = now;
    return still >= 5;
  });
}

}  // namespace

TEST(PanelsAtTheFirstStartSize, HomeAndTheSeismicRootFitOrScroll) {
  testsupport::TempDir dir;
  ScriptedDialogs dialogs;
  ProgramServices services;
  compose_program(services, dialogs);
  services.settings.paths.executable = wstring_from_narrow(dir.file("Tormeda").c_str());
  services.settings.paths.data_folder = wstring_from_narrow((dir.path().string() + "/").c_str());
  services.session.at(kHomeStartState).pending_action_tool = false;
  auto* frame = new TormedaFrame(services, "Tormeda");
  frame->Show();
  ASSERT_TRUE(pump_events_until([&] { return frame->IsShownOnScreen() && panel_pane(frame) != nullptr; }, 10000));
  EXPECT_EQ(frame->GetSize(), wxSize(kDefaultWindowWidth, kDefaultWindowHeight));
  auto* home = dynamic_cast<dv_GUIPanel_Root*>(tree_item_node(frame->scene_tree(), frame->scene_tree()->GetRootItem()));
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(pump_events_until([&] { return frame->node_panel_window() == home; }, 10000));
  ASSERT_NE(home->pages.notebook, nullptr);
  for (size_t page = 0; page < home->pages.notebook->GetPageCount(); ++page) {
    home->pages.notebook->SetSelection(page);
    settle(frame);
    EXPECT_EQ(layout_faults(panel_pane(frame)), std::vector<std::string>{}) << "Home, page " << page;
  }

  home->pages.notebook->SetSelection(0);
  home->create_seismic_project_node();
  dv_GUIPanel_SeismicRoot* root = nullptr;
  for (uint64_t i = 0; i < home->children.count && root == nullptr; ++i)
    root = dynamic_cast<dv_GUIPanel_SeismicRoot*>(home->children.data[i]);
  ASSERT_NE(root, nullptr);
  frame->show_node_panel(root, WString());
  settle(frame);
  EXPECT_EQ(layout_faults(panel_pane(frame)), std::vector<std::string>{}) << "seismic root";
  EXPECT_EQ(dialogs.unexpected, 0);
  frame->Destroy();
  pump_events(50);
}

}  // namespace panel_fit_wm_e2e
