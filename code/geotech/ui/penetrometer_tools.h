#pragma once
// The windows over a penetrometer test's layers: the node's tool (table,
// chart, text import and export) and the layer table. The table keeps no
// copy of the layers: every edit writes the node's layer matrix and requests
// the node's update, whose pass refills the grid.
#include <cstdint>

#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class wxGrid;
class wxGridEvent;
class wxGridEditorCreatedEvent;
class wxKeyEvent;
class wxSpinCtrl;
class DialogService;
class dv_GUIPanel_DPM;

// The tool of a penetrometer node in a further frame titled "Tools".
void open_penetrometer_tool(dv_GUIPanel_DPM* node);

// "Import": asks for a text file and replaces the node's layers by it; true
// when it did. Refusals are shown as messages and leave the layers alone.
// Both ask and tell through dialogs.
bool import_dpm_txt(DialogService& dialogs, dv_GUIPanel_DPM* node, wxWindow* parent);
// "Export": asks for a file and writes the layers; true when written.
bool export_dpm_txt(DialogService& dialogs, dv_GUIPanel_DPM* node, wxWindow* parent);

class wxDPMEditTool : public wxErtEditToolDPM {
 public:
  wxDPMEditTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_DPM* node);

  void on_table();
  void on_plot();
  void on_import();
  void on_export();

  dv_GUIPanel_DPM* node;
};

class wxDPM_Table : public wxErtEditToolDPM {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxDPM_Table(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_DPM* node);

  void update_view() override { fill_table(); }
  void fill_table();

  // count layers like layer at (-1: the last), appended at the end.
  void add_layers(int64_t at, uint64_t count);
  void on_append();
  void on_clone();
  void on_delete();
  void on_cell_changed(wxGridEvent& event);
  void on_key(wxKeyEvent& event);
  void on_editor_created(wxGridEditorCreatedEvent& event);

  dv_GUIPanel_DPM* owner_node;
  wxSpinCtrl* append_count = nullptr;
  wxGrid* grid = nullptr;
};
