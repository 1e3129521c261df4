// The edit tool with its own view: its size on the screen, the split
// between controls and view, the control panel's place under the owner
// node, and the order in which it is taken down.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/settings.h>

#include "code/ert/ui/edit_tool_view.h"
#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"
#include "gui_support/gui_test.h"

namespace edit_tool_view_gui_test {

namespace {

using ViewTool = wxErtET_VTK<wxGlobEditTool, dv_GUIPanel>;

// Filled in by the destroy handler, which holds a reference to it, so it has to outlive the
// deletion of the view.
struct DeleteWitness {
  ViewTool* tool = nullptr;
  bool deleted = false;
  bool combos_alive_then = false;
};


class EditToolView : public ::testing::Test {
 protected:
  // The tool sits in a frame of its own, while the owner panel lives in the main frame. The
  // requested size is read before the frame is fitted to it, as later layout may change it.
  // Pumping events lets the layout settle before a test measures anything.
  void SetUp() override {
    main = new wxFrame(nullptr, wxID_ANY, "main");
    owner = new dv_GUIPanel(main);
    frame = new wxFrame(main, wxID_ANY, "tool");
    tool = new ViewTool(frame, owner, owner);
    requested = tool->GetSize();
    frame->SetClientSize(requested);
    frame->Show();
    pump_events(100);
  }
  void TearDown() override {
    // Null when a test has already destroyed the frame. Frames are deleted later, from the event
    // loop, so events are pumped after the Destroy calls.
    if (frame != nullptr) frame->Destroy();
    main->Destroy();
    pump_events(50);
  }
  wxFrame* main = nullptr;
  dv_GUIPanel* owner = nullptr;
  wxFrame* frame = nullptr;
  ViewTool* tool = nullptr;
  wxSize requested;
};

}  // namespace

TEST_F(EditToolView, AsksForEightyPercentOfTheScreenAndKeepsTheMinimumSize) {
  const int screen_w = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
  const int screen_h = wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
  if (screen_w == 1920 && screen_h == 1080) {
    EXPECT_EQ(requested, wxSize(1536, 864));
  }
  // Holds on any screen, with fractions cut off by the cast; the fixed numbers above check the
  // same rule on one known size.
  EXPECT_EQ(requested, wxSize(static_cast<int>(screen_w * 0.8), static_cast<int>(screen_h * 0.8)));
  EXPECT_EQ(frame->GetMinSize(), wxSize(500, 400));
  frame->SetSize(100, 100);
  pump_events(50);
  EXPECT_GE(frame->GetSize().GetWidth(), 500);
  EXPECT_GE(frame->GetSize().GetHeight(), 400);
}

// The pane's share is allowed 0.03 either way, which leaves room for the sash and for whole
// pixels.
TEST_F(EditToolView, ViewTakesAboutSixtyPercentOfTheWidth) {
  ASSERT_NE(tool->splitter, nullptr);
  EXPECT_TRUE(tool->splitter->IsSplit());
  EXPECT_EQ(tool->splitter->GetSplitMode(), wxSPLIT_VERTICAL);
  ASSERT_NE(tool->view, nullptr);
  EXPECT_EQ(tool->view->GetName(), "panel");
  // The qualified call asks for the view's parent as a window, which must be the pane and not the
  // owner node.
  EXPECT_EQ(tool->view->wxGLCanvas::GetParent(), tool->view_pane);
  const double width = tool->splitter->GetClientSize().GetWidth();
  const double right = tool->view_pane->GetSize().GetWidth();
  EXPECT_NEAR(right / width, 0.6, 0.03) << "sash at " << tool->splitter->GetSashPosition();
}

// Checks the link in both directions: the control panel names the owner as its parent, and the
// owner lists it among its children.
TEST_F(EditToolView, ControlPanelIsAChildOfTheOwnerWithARowOpen) {
  ASSERT_NE(tool->control_panel, nullptr);
  EXPECT_EQ(tool->control_panel->parent, owner);
  bool listed = false;
  for (uint64_t i = 0; i < owner->children.count; ++i) listed = listed || owner->children.data[i] == tool->control_panel;
  EXPECT_TRUE(listed);
  EXPECT_NE(tool->control_panel->GetSizer(), nullptr);
  EXPECT_EQ(tool->parent, owner);
}

TEST_F(EditToolView, DeletesItsViewBeforeItsWidgets) {
  DeleteWitness witness;
  witness.tool = tool;
  tool->view->Bind(wxEVT_DESTROY, [&witness](wxWindowDestroyEvent& event) {
    witness.deleted = true;
    // Read while the view is being destroyed: the combos and the button must still be there, so
    // the tool has to delete its view first.
    witness.combos_alive_then = witness.tool->first_combo != nullptr && witness.tool->second_combo != nullptr &&
                                witness.tool->button != nullptr;
    event.Skip();
  });
  frame->Destroy();
  // Keeps TearDown from destroying the same frame again.
  frame = nullptr;
  pump_events(100);
  EXPECT_TRUE(witness.deleted);
  EXPECT_TRUE(witness.combos_alive_then);
}

}  // namespace edit_tool_view_gui_test
