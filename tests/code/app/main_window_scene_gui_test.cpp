// The main window with a scene: the Home node made at start, the node panel
// shown on selection (bold item, title), and the visibility toggle of an
// item by its box or the space key, with the parent's visibility in mind.
#include <gtest/gtest.h>

#include <wx/bmpcbox.h>
#include <wx/scrolwin.h>

#include "code/app/ui/my_app.h"
#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/app/ui/tormedaframe.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/test_services.h"

namespace main_window_scene_gui_test {

namespace {

class PlainNode : public dv_GUIPanel {
 public:
  explicit PlainNode(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}
};

dv_GUIPanel* make_plain_node(wxWindow* parent) { return new PlainNode(parent); }

constexpr int kTypes[] = {0, 6, 7};

class MainWindowScene : public SceneTest {
 protected:
  void SetUp() override {
    for (int type : kTypes) services.node_types.add(type, &make_plain_node);
    open_scene(SceneHome::kRegistered);
  }
  void TearDown() override { close_scene(); }
};

TEST_F(MainWindowScene, HomeNodeIsTheRootAndItsPanelIsShownOnSelection) {
  ASSERT_NE(home, nullptr);
  dv_GUIPanel* child = add(6, home);
  ASSERT_NE(child, nullptr);
  tree->SelectItem(child->tree_item);
  pump_events(20);
  EXPECT_EQ(frame->node_panel_window(), child);
  EXPECT_TRUE(child->IsShown());
  EXPECT_TRUE(tree->IsBold(child->tree_item));
  EXPECT_FALSE(tree->IsBold(home->tree_item));
}

TEST_F(MainWindowScene, SpaceTogglesOwnValueFromEffectiveVisibility) {
  dv_GUIPanel* parent = add(6, home);
  dv_GUIPanel* child = add(7, parent);
  ASSERT_TRUE(parent && child && parent->visible_widget && child->visible_widget);
  if (!image_has_check_box(tree->GetItemImage(child->tree_item))) GTEST_SKIP() << "type 7 has no box";
  // Parent hidden: the child is not effectively visible, so its own value becomes true.
  parent->visible_widget->set_value(false);
  child->visible_widget->set_value(true);
  frame->toggle_item_visibility(child->tree_item);
  EXPECT_TRUE(child->visible_widget->get_value());
  EXPECT_TRUE(image_is_checked(tree->GetItemImage(child->tree_item)));
  EXPECT_TRUE(child->busy);
  EXPECT_TRUE(child->update_timer.IsRunning());
  // Parent shown: the visible child turns hidden.
  parent->visible_widget->set_value(true);
  frame->toggle_item_visibility(child->tree_item);
  EXPECT_FALSE(child->visible_widget->get_value());
  EXPECT_FALSE(image_is_checked(tree->GetItemImage(child->tree_item)));
}

// The program's own node kinds in the main window.
class MainWindowPanels : public SceneTest {
 protected:
  void SetUp() override {
    register_program_parts(services.node_types);
    // The whole screen, the panes as a first start has them.
    const int screen[4] = {0, 0, 1920, 1080};
    store_window_layout(services.settings.document, screen, read_setting(services.settings.document, setting_size_3d),
                        read_setting(services.settings.document, setting_size_info));
    open_scene(SceneHome::kRegistered);
  }
  void TearDown() override { close_scene(); }
};

template <class Control>
Control* first_control_in(wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* found = wxDynamicCast(child, Control)) return found;
    if (Control* inner = first_control_in<Control>(child)) return inner;
  }
  return nullptr;
}

// In a maximised window with the default sash, the colour scale's panel is
// taller than the node panel pane: its "LUT:" chooser, below the pane's
// edge, is reached with the pane's scroll bar.
TEST_F(MainWindowPanels, APanelTallerThanItsPaneScrollsToItsLastControl) {
  dv_GUIPanel* scale = add(kColourScaleNodeType, home);
  ASSERT_NE(scale, nullptr);
  scale->update_timer.Stop();
  tree->SelectItem(scale->tree_item);
  pump_events(50);
  ASSERT_EQ(frame->node_panel_window(), scale);
  auto* chooser = first_control_in<wxBitmapComboBox>(scale);
  ASSERT_NE(chooser, nullptr);
  auto* pane = wxDynamicCast(scale->GetParent(), wxScrolledWindow);
  ASSERT_NE(pane, nullptr) << "the node panel pane does not scroll";
  const auto chooser_in_pane = [&] {
    return wxRect(pane->ScreenToClient(chooser->GetScreenPosition()), chooser->GetSize());
  };
  ASSERT_GT(chooser_in_pane().GetBottom(), pane->GetClientSize().y) << "the panel fits: nothing to scroll";
  EXPECT_GT(pane->GetScrollRange(wxVERTICAL), pane->GetScrollThumb(wxVERTICAL));
  wxScrollWinEvent to_end(wxEVT_SCROLLWIN_BOTTOM, 0, wxVERTICAL);
  to_end.SetEventObject(pane);
  pane->GetEventHandler()->ProcessEvent(to_end);
  pump_events(20);
  EXPECT_GE(chooser_in_pane().GetTop(), 0);
  EXPECT_LE(chooser_in_pane().GetBottom(), pane->GetClientSize().y);
}

}  // namespace

}  // namespace main_window_scene_gui_test
