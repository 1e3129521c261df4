#pragma once
// The one scene fixture of the display tests, in two forms told apart by the
// frame that holds the scene:
//   SceneTest           the main window shown with its view bound and sized,
//                       a Home node at the tree's root (open_scene()).
//   OffscreenSceneTest  a plain frame with the scene tree and an off-screen
//                       render window of side x side pixels; the tree's root
//                       item "scene" holds no node (open_offscreen_scene()).
// A test registers its node kinds with `services`, opens the scene, adds
// nodes with add() (or create_scene_node with node_parent(), tree and
// renderer), and ends with close_scene(), which closes the frame without
// asking.
#include <gtest/gtest.h>

#include <type_traits>

#include <wx/frame.h>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/settings/app_settings.h"
#include "code/i18n/type_tags.h"
#include "code/app/ui/tormedaframe.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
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

// What a scene's Home node is: the tagged stand-in above, a plain panel, or
// whatever the test registered as type 0 itself.
enum class SceneHome { kTagged, kPlain, kRegistered };

template <class Frame>
class BasicSceneTest : public ::testing::Test {
  static_assert(std::is_base_of_v<wxFrame, Frame>);
  static constexpr bool kMainWindow = std::is_same_v<Frame, TormedaFrame>;

 protected:
  TestServices services;

  // The main window, shown; returns once its view is bound and sized.
  void open_scene(SceneHome kind = SceneHome::kTagged) requires kMainWindow {
    if (kind == SceneHome::kTagged) {
      services.node_types.add(0, [](wxWindow* p) -> dv_GUIPanel* { return new SceneHomeNode(p); });
    } else if (kind == SceneHome::kPlain) {
      services.node_types.add(0, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel(p); });
    }
    frame = new TormedaFrame(services, "Tormeda");
    frame->Show();
    ASSERT_TRUE(pump_events_until(
        [this] { return frame->view()->bound_handle() != 0 && frame->view()->GetClientSize().x > 100; }));
    tree = frame->scene_tree();
    renderer = frame->main_renderer();
    home = tree_item_node(tree, tree->GetRootItem());
    ASSERT_NE(home, nullptr);
  }
  // A plain frame holding the scene tree, and an off-screen render window
  // of side x side pixels with the renderer in it. Without the root item the
  // first node a test adds becomes the tree's root.
  void open_offscreen_scene(int side, bool root_item = true) requires(!kMainWindow) {
    frame = new wxFrame(nullptr, wxID_ANY, "scene");
    tree = new wxMyTreeCtrl(services, frame, wxID_ANY, "tree", "/nonexistent/TreeIcons.bmp");
    offscreen_renderer_ = vtkSmartPointer<vtkRenderer>::New();
    window = vtkSmartPointer<vtkRenderWindow>::New();
    window->SetOffScreenRendering(1);
    window->SetSize(side, side);
    window->AddRenderer(offscreen_renderer_);
    renderer = offscreen_renderer_;
    if (root_item) tree->AddRoot("scene");
  }
  void close_scene() {
    if constexpr (kMainWindow) {
      services.settings.close_confirmation = false;
      if (frame != nullptr) frame->Close(false);
      pump_events(50);
    } else {
      if (frame != nullptr) frame->Destroy();
      pump_events(20);
    }
    frame = nullptr;
  }
  // A node of the type below under (the tree's root item when null).
  dv_GUIPanel* add(int type, BoxGUI* under, void* source = nullptr) {
    const wxTreeItemId item = under != nullptr ? under->find_tree_item() : tree->GetRootItem();
    return create_scene_node(node_parent(), tree, renderer, type, item, source);
  }
  // The window node panels live in.
  wxWindow* node_parent() const {
    if constexpr (kMainWindow) {
      return home->GetParent();
    } else {
      return frame;
    }
  }

  Frame* frame = nullptr;
  wxMyTreeCtrl* tree = nullptr;
  vtkRenderer* renderer = nullptr;
  // The Home node of the main window; null off-screen.
  dv_GUIPanel* home = nullptr;
  // The off-screen render window; null in the main window.
  vtkSmartPointer<vtkRenderWindow> window;

 private:
  vtkSmartPointer<vtkRenderer> offscreen_renderer_;
};

using SceneTest = BasicSceneTest<TormedaFrame>;
using OffscreenSceneTest = BasicSceneTest<wxFrame>;
