#pragma once
// The fixture of the scene nodes' display tests: the main window shown with
// its view bound, a Home node tagged as the scene's home, and a helper that
// adds a node below another. A test registers its node kinds, then calls
// open_scene(); close_scene() closes the window without asking.
#include <gtest/gtest.h>

#include "code/wxvtkpanel/app_settings.h"
#include "code/i18n/type_tags.h"
#include "code/app/ui/tormedaframe.h"
#include "code/wxvtkpanel/ui/box_gui.h"
#include "code/wxvtkpanel/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "core/json.h"
#include "gui_support/gui_test.h"
#include "gui_support/test_services.h"

class SceneHomeNode : public dv_GUIPanel {
 public:
  explicit SceneHomeNode(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
    add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_HomeRoot));
  }
};

class SceneTest : public ::testing::Test {
 protected:
  TestServices services;
  void open_scene() {
    services.node_types.add(0, [](wxWindow* p) -> dv_GUIPanel* { return new SceneHomeNode(p); });
    frame = new TormedaFrame(services, "Tormeda");
    frame->Show();
    ASSERT_TRUE(pump_events_until([this] { return frame->view()->bound_handle() != 0; }));
    tree = frame->scene_tree();
    renderer = frame->main_renderer();
    home = tree_item_node(tree, tree->GetRootItem());
    ASSERT_NE(home, nullptr);
  }
  void close_scene() {
    services.settings.close_confirmation = false;
    if (frame != nullptr) frame->Close(false);
    pump_events(50);
  }
  dv_GUIPanel* add(int type, BoxGUI* under, void* source = nullptr) {
    return create_scene_node(home->GetParent(), tree, renderer, type, under->find_tree_item(), source);
  }

  TormedaFrame* frame = nullptr;
  wxMyTreeCtrl* tree = nullptr;
  vtkRenderer* renderer = nullptr;
  dv_GUIPanel* home = nullptr;
};
