#pragma once
// The scene of the ERT display tests: a frame holding the scene tree, an
// off-screen render window of 200 x 200 pixels with a black background, and
// a project root made from a dataset. A test class names the node types it
// uses in register_nodes, into the test's own services.
#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>

#include <vtkNew.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "code/ert/data_in/ui/ert_data_dialogs.h"
#include "code/ert/ert_dataset.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "gui_support/gui_test.h"
#include "gui_support/scene_test.h"
#include "gui_support/test_services.h"

// Every node of type Node below root, depth first.
template <class Node>
std::vector<Node*> nodes_below(BoxGUI* root) {
  std::vector<Node*> found;
  for (uint64_t i = 0; i < root->children.count; ++i) {
    if (auto* node = dynamic_cast<Node*>(root->children.data[i])) found.push_back(node);
    for (Node* below : nodes_below<Node>(root->children.data[i])) found.push_back(below);
  }
  return found;
}

template <class Node>
Node* first_node(BoxGUI* root) {
  const std::vector<Node*> found = nodes_below<Node>(root);
  return found.empty() ? nullptr : found.front();
}

inline bool in_renderer(vtkRenderer* renderer, vtkProp* prop) {
  return renderer->GetViewProps()->IsItemPresent(prop) != 0;
}

class ErtScene : public OffscreenSceneTest {
 protected:
  // Registers the node types the test builds (the root registers itself).
  virtual void register_nodes() = 0;

  void SetUp() override {
    register_ert_root_node(services.node_types);
    register_ert_root_tools(services.tools);
    register_nodes();
    open_offscreen_scene(200);
    renderer->SetBackground(0, 0, 0);
  }
  void TearDown() override { close_scene(); }

  // A root made from data; returned once its first update and its
  // children's have run.
  dv_GUIPanel_ErtRoot* make_root(ErtDataset& data) {
    auto* node = add(kErtRootNodeType, nullptr, &data);
    EXPECT_TRUE(wait_for_update(node));
    return dynamic_cast<dv_GUIPanel_ErtRoot*>(node);
  }
  // Runs the node's update now, then whatever it requested.
  static void update(BoxGUI* node) {
    node->update_tree();
    EXPECT_TRUE(wait_for_update(node));
  }

};
