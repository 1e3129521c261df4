#pragma once
// wxErtQuadEditTool: the launcher of an ERT project's measurement views, a
// column of seven buttons. "Table", "Histogram", "Scatter Plot" and
// "Pseudosection" open their window in a new frame owned by the project
// root; "Remove Duplicated" runs the duplicate and reciprocal analysis;
// "Delete" deletes measurements after showing their counts; "Export" writes
// an acquisition sequence. The launcher closes its frame after a view has
// opened or an operation has run to its end; a cancelled dialog leaves it
// open. Opened from the quadrupole node's "Tools" entry, one per project
// (the root's measurements slot).
#include <wx/button.h>

#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class ToolRegistry;
class dv_GUIPanel;
class dv_GUIPanel_ErtRoot;

class wxErtQuadEditTool : public wxErtEditTool_ {
 public:
  // The buttons, top to bottom.
  enum Button : int { kTable, kRemoveDuplicated, kHistogram, kScatterPlot, kPseudosection, kDelete, kExport,
                      kButtonCount };

  // One button: which it is, its look and its action (the rows are in
  // quad_edit_tool.cpp).
  struct ButtonRow;

  wxErtQuadEditTool(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);

  void update_view() override {}

  wxButton* button(Button which) const { return buttons_[which]; }

  void on_table();
  void on_remove_duplicated();
  // A view that another part of the program builds, the registry's Key.
  template <const auto& Key>
  void open();
  void on_delete();
  void on_export();

 private:
  // The root while its owner lives; null once the project has gone.
  dv_GUIPanel_ErtRoot* ert_root() const;
  void add_button(wxSizer*& row, const ButtonRow& button);
  // The end of an edit of the measurements: new stamp, root update.
  void measurements_changed();
  void close_launcher();

  wxButton* buttons_[kButtonCount] = {};
};

// The quadrupole node's "Tools": the launcher in a frame titled
// "Measurements - Tools".
void open_measurements_tool(dv_GUIPanel* node, dv_GUIPanel_ErtRoot* root);
// Registers open_measurements_tool as the tool of the quadrupole node.
void register_measurements_tool(ToolRegistry& tools);
