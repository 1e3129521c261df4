#pragma once
// The base of every tool panel hosted in a tool frame or dialog, and the tool
// slot through which an owner node keeps one open tool of a kind.
//
// A tool is a BoxGUI whose node parent is its owner node (the node whose
// destruction closes the tool's frame) and which works on a root node
// (root_node, borrowed). A tool opened with a slot is recorded in it when the
// slot is empty; on an occupied slot the recorded tool is raised and focused
// and the new tool stays unrecorded (refused_by_slot), so its frame is
// destroyed without being shown. The slot is emptied by the recorded tool's
// destruction, or by hand_slot_to_successor; the slot's own destruction (the
// owner's) unhooks the recorded tool, so a tool whose frame waits for its
// deferred destruction never writes into a freed owner.
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class GlobEdActTool;

// A field of an owner node; null tool while no tool of the kind is open.
class ToolSlot {
 public:
  ToolSlot() = default;
  ToolSlot(const ToolSlot&) = delete;
  ToolSlot& operator=(const ToolSlot&) = delete;
  ~ToolSlot();

  GlobEdActTool* tool = nullptr;
};

class GlobEdActTool : public BoxGUI {
 public:
  // Builds the panel on parent_window; slot may be null (a tool without a slot).
  GlobEdActTool(wxWindow* parent_window, BoxGUI* owner, BoxGUI* root, ToolSlot* slot);
  ~GlobEdActTool() override;

  // A window that replaces itself by a successor on the same slot: empties
  // the slot it is recorded in and forgets it, so the successor, opened
  // next with the same slot, is recorded and this tool's destruction leaves
  // the new record alone.
  void hand_slot_to_successor();

  BoxGUI* root_node = nullptr;          // borrowed
  ToolSlot* tool_slot_ref = nullptr;    // the slot this tool is recorded in
  bool refused_by_slot = false;         // opened on a slot that held another tool
  wxSizer* row_sizer = nullptr;         // the current row of the tool's layout
};

class wxGlobEditTool : public GlobEdActTool {
 public:
  using GlobEdActTool::GlobEdActTool;
};
