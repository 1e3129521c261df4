#pragma once
// The fixture of the standing view nodes' display tests: the main window of
// main_view_fixture.h with the view nodes registered and one node of the
// tested type made by the factory below the Home node.
#include "code/view3d/main_view_fixture.h"
#include "code/view3d/ui/view_nodes.h"

template <class Node, int Type>
class ViewNodeTest : public MainView {
 protected:
  void SetUp() override {
    MainView::SetUp();
    if (HasFatalFailure()) return;
    register_view_nodes(services.node_types);
    if (make_at_start) {
      node = make_node();
      ASSERT_NE(node, nullptr);
    }
  }
  void TearDown() override {
    MainView::TearDown();
  }
  // A new node of the type, after its first update.
  Node* make_node() {
    auto* made = static_cast<Node*>(add(Type, home));
    pump_events(250);
    return made;
  }
  void update(BoxGUI* which = nullptr) {
    (which != nullptr ? which : node)->request_update(true, false);
    pump_events(250);
  }

  bool make_at_start = true;
  Node* node = nullptr;
};
