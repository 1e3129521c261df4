#pragma once
// The windows over injection points: the injection node's tool (table,
// import placeholder, CSV export), the table of one node's points and the
// global table of a whole job. Neither table keeps a copy of the points:
// every edit writes the node's record and requests the node's update, whose
// pass rebuilds the grid from the record.
#include <cstdint>

#include "code/geotech/injection_points.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class DialogService;
class wxGrid;
class wxGridEvent;
class wxKeyEvent;
class wxSpinCtrl;
class wxGridEditorCreatedEvent;
class dv_GUIPanel_Inj;
class dv_GUIPanel_Pradel;

// The injection nodes of a job, in the order of find_descendants_with_tag.
DynArray<dv_GUIPanel_Inj*> job_injection_nodes(BoxGUI* job);
// 1 plus the points of the injection nodes before node in its job (1
// without a job).
uint64_t first_global_index(dv_GUIPanel_Inj* node);

// Asks for a file and writes the points of the injection node (whole_job
// false) or of every injection node below the job node (whole_job true).
// A failed write shows "Error: Can not save the file " and the path. Asks
// and tells through dialogs.
void export_injections_csv(DialogService& dialogs, BoxGUI* node, bool whole_job);

// The tool of an injection node in a frame titled "Tools".
void open_injection_tool(dv_GUIPanel_Inj* node);

class wxInjEditTool : public wxErtEditToolInj {
 public:
  wxInjEditTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Inj* node);

  void on_table();
  void on_import();
  void on_export();

  dv_GUIPanel_Inj* node;
};

// The grid columns' rules shared by both tables.
class wxInj_Table : public wxGlobEditTool {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxInj_Table(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Inj* node);

  void update_view() override { refresh(); }
  void refresh();
  // Fills a grid from the records, numbering from first_index; with two or
  // more records the "Global index" cells take their record's colour.
  static void fill_grid(wxGrid* grid, const InjectionPoints* const* records, uint64_t record_count,
                        uint64_t first_index);

  // Appends one point per entry (-1: a copy of the last point); nothing
  // without a job node.
  void append_injections(const Int64Array& rows);
  void on_append_item();
  void on_clone_current();
  void on_delete_selected();
  void on_export();
  void on_cell_changed(wxGridEvent& event);
  void on_key_down(wxKeyEvent& event);
  void on_editor_created(wxGridEditorCreatedEvent& event);
  void on_cell_right_click(wxGridEvent& event);
  // The column that "Set to ..." would fill for the current selection, -1
  // when the menu is not offered.
  int set_to_column() const;
  void on_set_to();

  dv_GUIPanel_Inj* owner_node;
  wxSpinCtrl* append_count = nullptr;
  wxGrid* grid = nullptr;

 private:
  // The rows whose copies a clone appends: the selected rows when there
  // are two or more, else the cursor row.
  Int64Array rows_to_clone() const;
  void clone_rows(const Int64Array& rows);
};

class wxInj_GlobTable : public wxGlobEditTool {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxInj_GlobTable(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Pradel* job);

  void update_view() override { refresh(); }
  void refresh();
  void on_export();

  dv_GUIPanel_Pradel* job;
  wxGrid* grid = nullptr;
};
