// The beta switch as a user gives it: "BetaFeatures" in the settings file,
// read by start-up (read_settings_at_start) and the program composed and
// opened as start-up does. Without it the beta entries stay away; with it
// the memory status, the Action Tool's "Batch Processing", the Home
// node's test button, the seismic root's two trace tools and the
// topography group's "Add Layer" are there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "code/app/ui/my_app.h"
#include "code/app/ui/tormedaframe.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/home/ui/home_node.h"
#include "code/home/ui/root_tool_list.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "gui_support/gui_test.h"
#include "gui_support/scripted_dialogs.h"
#include "support/test_support.h"

namespace beta_switch_gui_test {

namespace {

WString W(const std::string& s) { return wstring_from_narrow(s.c_str()); }

// Fills a menu that is never shown, in the way a right click would, and collects the top-level
// entries. GetItemLabelText drops mnemonics and shortcut text, so plain labels can be compared.
std::vector<std::string> menu_labels(dv_GUIPanel* node) {
  wxMenu menu;
  node->fill_context_menu(menu);
  std::vector<std::string> labels;
  for (wxMenuItem* item : menu.GetMenuItems()) labels.push_back(item->GetItemLabelText().utf8_string());
  return labels;
}

bool has(const std::vector<std::string>& labels, const std::string& label) {
  for (const std::string& l : labels)
    if (l == label) return true;
  return false;
}

// Looks through the program's top-level windows, at their children and grandchildren and no
// deeper. Hidden windows and those already marked for deletion are skipped, so that a tool left
// from the previous case is not taken for the new one. Null means that it has not appeared yet.
wxRootListTool* shown_action_tool() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (!window->IsShown() || window->IsBeingDeleted()) continue;
    for (wxWindow* child : window->GetChildren()) {
      for (wxWindow* inner : child->GetChildren())
        if (auto* tool = dynamic_cast<wxRootListTool*>(inner)) return tool;
      if (auto* tool = dynamic_cast<wxRootListTool*>(child)) return tool;
    }
  }
  return nullptr;
}

// A row may hold null entries, which are passed over.
bool has_button(wxRootListTool* tool, const std::string& label) {
  for (const auto& row : tool->rows)
    for (wxButton* b : row)
      if (b != nullptr && b->GetLabel().utf8_string() == label) return true;
  return false;
}

}  // namespace

TEST(BetaSwitch, TheSettingsFileSwitchesTheBetaEntriesOn) {
  // The two settings texts differ in "BetaFeatures" alone, so a difference in the interface comes
  // from that switch.
  const struct {
    const char* settings;
    bool on;
  } kCases[] = {{"{\"AutoUpdate\": false}", false}, {"{\"AutoUpdate\": false, \"BetaFeatures\": true}", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.settings);
    testsupport::TempDir dir;
    testsupport::write_file_bytes(dir.file("Tormeda.json"), c.settings);
    ScriptedDialogs dialogs;
    ProgramServices services;
    compose_program(services, dialogs);
    // The paths have to be set after the program is composed and before the settings are read, so
    // that the file in the temporary folder is the one loaded. The frame comes last because it is
    // built from the finished settings.
    services.settings.paths.executable = W(dir.file("Tormeda"));
    services.settings.paths.data_folder = W(dir.path().string() + "/");
    services.settings.paths.settings_file = W(dir.file("Tormeda.json"));
    read_settings_at_start(services.settings);
    EXPECT_EQ(services.settings.beta_features, c.on);

    // A wxWidgets top-level window is given up through Destroy and not with delete, hence the bare
    // pointer.
    auto* frame = new TormedaFrame(services, "Tormeda");
    frame->Show();
    wxRootListTool* tool = nullptr;
    // The tool may appear only while events are handled, so the lambda stores it as soon as it is
    // found, with ten seconds as the limit.
    ASSERT_TRUE(pump_events_until([&] { return (tool = shown_action_tool()) != nullptr; }, 10000));
    EXPECT_EQ(has_button(tool, "Batch Processing"), c.on);
    // The memory status is written every second.
    pump_events(1300);
    ASSERT_NE(frame->memory_status(), nullptr);
    // Without the switch the label may hold other text; it just must not begin with the beta
    // prefix.
    EXPECT_EQ(frame->memory_status()->GetLabel().StartsWith("[BETA] Used Memory: "), c.on)
        << frame->memory_status()->GetLabel();

    auto* home = dynamic_cast<dv_GUIPanel_Root*>(tree_item_node(frame->scene_tree(), frame->scene_tree()->GetRootItem()));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->test_button != nullptr, c.on);
    // A fresh program has no seismic node to inspect, so one is made through the Home node and
    // then found by type among its children.
    home->create_seismic_project_node();
    dv_GUIPanel_SeismicRoot* root = nullptr;
    for (uint64_t i = 0; i < home->children.count && root == nullptr; ++i)
      root = dynamic_cast<dv_GUIPanel_SeismicRoot*>(home->children.data[i]);
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> root_menu = menu_labels(root);
    EXPECT_EQ(has(root_menu, "Beta Convert to SEG2"), c.on);
    EXPECT_EQ(has(root_menu, "Beta Filter And Stack"), c.on);
    dv_GUIPanel_SR_Topo* topography = nullptr;
    for (uint64_t i = 0; i < root->children.count && topography == nullptr; ++i)
      topography = dynamic_cast<dv_GUIPanel_SR_Topo*>(root->children.data[i]);
    ASSERT_NE(topography, nullptr);
    EXPECT_EQ(has(menu_labels(topography), "Add Layer"), c.on);
    // A dialog that the test did not expect, such as an error message, would be counted here.
    EXPECT_EQ(dialogs.unexpected, 0);
    // The Action Tool sits in a top-level window of its own, which is destroyed separately from
    // the frame. Destroy can put the deletion off until events are handled, so the pump lets both
    // windows go before the services and dialogs they use leave scope and the next case begins.
    wxGetTopLevelParent(tool)->Destroy();
    frame->Destroy();
    pump_events(50);
  }
}

}  // namespace beta_switch_gui_test
