#pragma once
// The fixture of the widget display tests: a node with a parent node on a
// frame; widgets are placed on the node's panel and their refresh requests
// are counted by update_view.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "gui_support/gui_test.h"

class CountingNode : public dv_GUIPanel {
 public:
  using dv_GUIPanel::dv_GUIPanel;
  void update_view() override { ++updates; }
  int updates = 0;
};

class NodeOnFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "widgets");
    parent = new CountingNode(frame);
    node = new CountingNode(frame);
    node->parent = parent;
    parent->add_child(node);
  }
  void TearDown() override {
    frame->Destroy();
    pump_events(20);
  }
  void place(dv_Tool* w) { attach_tool(w, node, get_current_sizer(node)); }

  wxFrame* frame = nullptr;
  CountingNode* parent = nullptr;
  CountingNode* node = nullptr;
};
