/*
 * Ties a tool panel to the slot that records it, through a pointer on each side. Whichever side
 * goes first clears the other's pointer, so neither is left dangling.
 */
#include "code/wxvtkpanel/nodes/ui/glob_ed_act_tool.h"

#include <wx/toplevel.h>

#include "code/wxvtkpanel/ui/layout_helpers.h"

namespace {

void raise_tool(GlobEdActTool* tool) {
  if (wxWindow* top = wxGetTopLevelParent(tool)) {
    // A minimized window is restored first, since raising alone would not bring it back.
    if (auto* frame = wxDynamicCast(top, wxTopLevelWindow); frame && frame->IsIconized()) frame->Iconize(false);
    top->Raise();
  }
  tool->SetFocus();
}

}  // namespace

ToolSlot::~ToolSlot() {
  if (tool != nullptr) tool->tool_slot_ref = nullptr;
}

GlobEdActTool::GlobEdActTool(wxWindow* parent_window, BoxGUI* owner, BoxGUI* root, ToolSlot* slot)
    : BoxGUI(parent_window), root_node(root) {
  if (slot != nullptr) {
    if (slot->tool != nullptr) {
      raise_tool(slot->tool);
      refused_by_slot = true;
    } else {
      slot->tool = this;
      tool_slot_ref = slot;
    }
  }
  row_sizer = get_current_sizer(this);
  // A refused tool is also added to its owner.
  if (owner != nullptr) {
    parent = owner;
    owner->add_child(this);
  }
}

GlobEdActTool::~GlobEdActTool() {
  // The slot may by now record a successor, so it is emptied only while it still names this tool.
  if (tool_slot_ref != nullptr && tool_slot_ref->tool == this) tool_slot_ref->tool = nullptr;
}

void GlobEdActTool::hand_slot_to_successor() {
  if (tool_slot_ref != nullptr && tool_slot_ref->tool == this) tool_slot_ref->tool = nullptr;
  tool_slot_ref = nullptr;
}
