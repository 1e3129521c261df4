#pragma once
// wxErtET_ElecTable: the spreadsheet of an ERT project's electrodes, one
// row per electrode in twelve columns, sortable, with typed coordinates,
// toggled flags, a context menu of electrode edits and the highlight of the
// selected row's electrode in the 3D view. Opened from the electrode tool
// in a "Table" frame with the project root as owner and root, without a
// slot: several tables may be open. Every refresh rewrites every cell from
// the project; every edit goes through electrode_table_edits.h on work
// copies and ends with new stamps and a root update.
#include <cstdint>

#include "code/ert/electrode_table_edits.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/tool_frame_size.h"

class DialogService;
class dv_GUIPanel_ErtRoot;
class wxCloseEvent;
class wxGrid;
class wxGridEvent;
class wxMenu;

// Context-menu commands.
enum ElectrodeTableCommand : int {
  kCmdAppendRow = 7100,
  kCmdDelete,
  kCmdUpdateFromPicker,
  kCmdAppendFromPicker,
  kCmdSetTo,
  kCmdRototranslation,
  kCmdSkipMeasurements,
  kCmdFreezeSort,
  kCmdAutomaticSort,
  kCmdShowAllColumns,
  kCmdColumnFirst,  // + column index: toggles that column's visibility
};

class wxErtET_ElecTable : public wxErtEditTool_ {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;

  wxErtET_ElecTable(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root);
  ~wxErtET_ElecTable() override;

  void update_view() override;
  void fill_table();

  // The context menu for the current selection (entries by
  // electrode_table_menu) and the command of one of its entries.
  void fill_context_menu(wxMenu& menu);
  void run_command(int command);
  // A click on a column label (sorting) and a double click on a cell.
  void click_column_label(int column);
  void double_click_cell(int row, int column);
  // Highlights the electrode of a grid row in the electrode node.
  void highlight_row(int row);
  // Empties the highlights of the electrode and quadrupole nodes.
  void clear_highlights();

  wxGrid* grid = nullptr;
  Int64Array row_map;    // grid row -> electrode
  Int64Array inverse;    // electrode -> grid row
  DynArray<uint8_t> column_shown;
  WStringArray titles;
  TableSort sort;

 private:
  // The root while its owner lives; null once the project has gone.
  dv_GUIPanel_ErtRoot* project() const;
  TableSelection selection(Int64Array& electrodes) const;
  bool picked_point(double p[3]) const;
  // Installs a done edit: stamps are renewed by the session; the root
  // refreshes. kTooMany is told to the user.
  void finish(EditOutcome outcome);
  void set_to();
  void on_close(wxCloseEvent& event);
  void on_label_click(wxGridEvent& event);
  void on_right_click(wxGridEvent& event);
  void on_double_click(wxGridEvent& event);
  void on_select_cell(wxGridEvent& event);
  void on_cell_changed(wxGridEvent& event);

  wxWindow* frame_ = nullptr;  // the top-level window whose close clears the highlights
  bool filling_ = false;
  bool closing_ = false;
};

// Opens a table on the root (a new frame titled "Table").
wxErtET_ElecTable* open_electrode_table(BoxGUI* owner, dv_GUIPanel_ErtRoot* root);

// Deletes the listed electrodes of the project and the measurements that
// use them, after asking whether measurements may go when some would; the
// project stays as it was on No.
EditOutcome delete_electrodes_asking(DialogService& dialogs, ErtProjectData& data, Int64Array electrodes);

// Tells the user an edit asked for more electrodes than one edit may add.
void tell_too_many_electrodes(DialogService& dialogs);
