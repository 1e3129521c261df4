#pragma once
// wxTamrek: a free-standing frame that shows a table of imported text cells
// in a grid and the V column as a line chart below it. Columns are tagged X,
// Y or V from their label's menu; selecting a row puts the chart's
// cross-hair on its point; a left press in the chart prints one line on
// standard output. The grid reads its cells on demand from the frame's cell
// table (HugeTamrekTable), so a large table is held once. Roles and chart
// points are computed by tamrek_table.h.
#include <cstdint>

#include <wx/frame.h>
#include <wx/grid.h>
#include <vtkCallbackCommand.h>
#include <vtkSmartPointer.h>

#include "code/extras/tamrek_table.h"
#include "core/matrix.h"

class wxTamrek;
class wxVTKRenderWindowInteractor;
class vtkChartXY;
class vtkContextView;
class vtkPlot;
class vtkPointPicker;
class vtkRenderer;
class vtkTable;

class HugeTamrekTable : public wxGridTableBase {
 public:
  int GetNumberRows() override;
  int GetNumberCols() override;
  wxString GetValue(int row, int col) override;
  // Edits reach the cell table through the frame's cell-changing handler.
  void SetValue(int, int, const wxString&) override {}
  wxString GetColLabelValue(int col) override;

  const WStringMatrix* cells = nullptr;  // the frame's; null until the caller sets it
  TamrekRoles roles;
};

class vtkClickCommand : public vtkCallbackCommand {
 public:
  static vtkClickCommand* New();
  vtkTypeMacro(vtkClickCommand, vtkCallbackCommand);
  void Execute(vtkObject* caller, unsigned long event_id, void* call_data) override;

  vtkSmartPointer<vtkPointPicker> picker;
  wxTamrek* frame = nullptr;

 protected:
  vtkClickCommand();
  ~vtkClickCommand() override;
};

class wxTamrek : public wxFrame {
 public:
  explicit wxTamrek(wxWindow* parent);
  ~wxTamrek() override;

  // The caller's loading, in its order: the cells become the frame's table,
  // the grid is attached to it (centred cells), laid out and shown.
  void load_cells(WStringMatrix new_cells);
  // A column's role from its label menu; the chart and labels follow when
  // it changed.
  void set_column_role(TamrekRole role, int column);
  void redraw_chart();

  void on_label_right_click(wxGridEvent& event);
  void on_cell_changing(wxGridEvent& event);
  void on_select_cell(wxGridEvent& event);
  void on_role_menu(wxCommandEvent& event);

  WStringMatrix cells;
  wxGrid* grid = nullptr;
  HugeTamrekTable* table = nullptr;  // owned by the grid once attached
  uint64_t marked_row = 0;
  wxVTKRenderWindowInteractor* chart_window = nullptr;
  vtkSmartPointer<vtkRenderer> chart_renderer;
  vtkSmartPointer<vtkContextView> context_view;
  vtkSmartPointer<vtkChartXY> chart;
  vtkSmartPointer<vtkTable> point_table;
  vtkSmartPointer<vtkTable> marker_table;
  vtkPlot* point_line = nullptr;   // owned by the chart
  vtkPlot* marker_line = nullptr;
  vtkSmartPointer<vtkClickCommand> click_command;
  TamrekChart last_chart;  // what the chart shows

 private:
  void build_chart(wxWindow* parent);
  int menu_column_ = -1;
};

// The topography import's hook: a new frame showing the cells (rows x
// columns of texts, column by column); the caller keeps no pointer to it.
wxTamrek* show_tamrek_table(wxWindow* parent, WStringMatrix cells);
