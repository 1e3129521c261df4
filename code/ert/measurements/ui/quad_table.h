#pragma once
// wxErtET_QuadTable: the spreadsheet of an ERT project's measurements, one
// row per quadrupole in 35 columns. The grid is virtual: HugeGridTable
// computes each visible cell's text from the project when the grid draws
// it, HugeGridAttr colours skipped rows and the group columns. Sorting by a
// column label, skip toggles by double click, a context menu of skip,
// delete, sign and column choices, and the highlight of the selected
// measurement in the electrode and quadrupole nodes. What it computes is
// in quad_table_model.h and measurement_edits.h.
#include <cstdint>

#include <wx/grid.h>

#include "code/ert/electrode_table_edits.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"
#include "code/wxvtkpanel/tool_frame_size.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

class dv_GUIPanel_ErtRoot;
class wxCloseEvent;
class wxErtET_QuadTable;
class wxMenu;

// Context-menu commands.
enum QuadTableCommand : int {
  kQuadCmdSkipTrue = 7300,
  kQuadCmdSkipFalse,
  kQuadCmdDelete,
  kQuadCmdMakePositive,
  kQuadCmdShowAll,
  kQuadCmdColumnFirst,  // + column: toggles that column's visibility
};

class HugeGridTable : public wxGridTableBase {
 public:
  explicit HugeGridTable(const wxErtET_QuadTable* window) : window_(window) {}

  int GetNumberRows() override;
  int GetNumberCols() override;
  bool IsEmptyCell(int row, int col) override;
  wxString GetValue(int row, int col) override;
  void SetValue(int row, int col, const wxString& value) override;
  wxString GetColLabelValue(int col) override;

 private:
  const wxErtET_QuadTable* window_;  // the labels, the row map and the root
};

class HugeGridAttr : public wxGridCellAttrProvider {
 public:
  explicit HugeGridAttr(const wxErtET_QuadTable* window);
  ~HugeGridAttr() override;

  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const override;

 private:
  const wxErtET_QuadTable* window_;
  wxGridCellAttr* skipped_;  // 192, 192, 192
  wxGridCellAttr* group_;    // 231, 231, 231
};

class wxErtET_QuadTable : public wxErtEditTool_ {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;

  wxErtET_QuadTable(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root);
  ~wxErtET_QuadTable() override;

  void update_view() override;
  void fill_table();

  void fill_context_menu(wxMenu& menu);
  void run_command(int command);
  void click_column_label(int column);
  void double_click_cell(int row);
  void highlight_row(int row);
  void clear_highlights();

  // The root while its owner lives; null once the project has gone.
  dv_GUIPanel_ErtRoot* project() const;

  wxGrid* grid = nullptr;
  HugeGridTable* table = nullptr;  // owned by the grid
  Int64Array row_map;              // grid row -> quadrupole
  ByteArray column_shown;
  WStringArray labels;
  TableSort sort;

 private:
  Int64Array selected_quads() const;
  uint64_t selected_rows() const;
  void measurements_changed();
  void on_close(wxCloseEvent& event);
  void on_label_click(wxGridEvent& event);
  void on_right_click(wxGridEvent& event);
  void on_double_click(wxGridEvent& event);
  void on_select_cell(wxGridEvent& event);

  wxWindow* frame_ = nullptr;
  bool closing_ = false;
};

// Opens a table on the root in a new frame titled "Table", its panel
// without scroll bars (the grid scrolls itself).
wxErtET_QuadTable* open_quad_table(dv_GUIPanel_ErtRoot* root);
