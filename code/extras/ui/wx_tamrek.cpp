/*
 * Shows a matrix of text cells in a grid and plots one column below it as two line plots, the data
 * line and a marker line for the selected row. The frame holds the cells, and the grid's table
 * reads them through a pointer and also carries the column roles. User events end in the same
 * redraw: a role change, an edit in the V column or a cell selection recomputes the chart points,
 * copies them into two VTK tables and fixes the axis ranges. Construction builds the widgets and
 * the chart with the grid still empty; loading the cells must follow, since that is what attaches
 * the table and shows the frame.
 */
#include "code/extras/ui/wx_tamrek.h"

#include <cstdio>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkContextInteractorStyle.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkFloatArray.h>
#include <vtkObjectFactory.h>
#include <vtkPlot.h>
#include <vtkPointPicker.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTable.h>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "code/wxvtkpanel/ui/wxvtkrenderwindowinteractor.h"
#include "generated/i18n/catalog/tabular_data_frame.h"

namespace {

constexpr int kGridMinimum = 300;
constexpr int kChartMinimum = 200;
// The grid and chart are stacked, so they need at least 300 + 200 = 500 pixels of height; 600
// leaves 100 for the title bar and borders.
constexpr int kFrameMinimum = 600;
// The three ids must stay consecutive, X first and V last, because the constructor binds the menu
// handler to that id range.
constexpr int kRoleMenuX = wxID_HIGHEST + 1;
constexpr int kRoleMenuY = wxID_HIGHEST + 2;
constexpr int kRoleMenuV = wxID_HIGHEST + 3;

// The plots find these columns by name while fill_table reaches them by position, so both the
// names and their order must be kept.
vtkSmartPointer<vtkTable> two_column_table() {
  auto table = vtkSmartPointer<vtkTable>::New();
  for (const char* name : {"ID", "V"}) {
    auto column = vtkSmartPointer<vtkFloatArray>::New();
    column->SetName(name);
    table->AddColumn(column);
  }
  table->SetNumberOfRows(2);  // placeholders until the first redraw
  return table;
}

// The two arrays must be equally long, as ids.count sizes both columns. Values are narrowed to
// float, so whole ids stay exact up to 16777216; 16777217 would be plotted as 16777216.
void fill_table(vtkTable* table, const DoubleArray& ids, const DoubleArray& values) {
  const vtkIdType n = static_cast<vtkIdType>(ids.count);
  table->SetNumberOfRows(n);
  auto* id_column = vtkFloatArray::SafeDownCast(table->GetColumn(0));
  auto* value_column = vtkFloatArray::SafeDownCast(table->GetColumn(1));
  for (vtkIdType i = 0; i < n; ++i) {
    id_column->SetValue(i, static_cast<float>(ids.data[i]));
    value_column->SetValue(i, static_cast<float>(values.data[i]));
  }
  // Writing column values directly does not update the table's modification time, so it is marked
  // here.
  table->Modified();
}

}  // namespace

// ---- the grid's table

int HugeTamrekTable::GetNumberRows() { return cells != nullptr ? static_cast<int>(cells->rows) : 0; }

int HugeTamrekTable::GetNumberCols() { return cells != nullptr ? static_cast<int>(cells->cols) : 0; }

// Indexes are checked for being negative before the cast to unsigned; out-of-range cells, or no
// cells at all, read as empty text.
wxString HugeTamrekTable::GetValue(int row, int col) {
  if (cells == nullptr || row < 0 || col < 0 || static_cast<uint64_t>(row) >= cells->rows ||
      static_cast<uint64_t>(col) >= cells->cols)
    return wxString();
  return to_wx_string(cells->at(static_cast<uint64_t>(row), static_cast<uint64_t>(col)).view());
}

// Labels are computed from the roles at each call, so a role change needs only a repaint of the
// grid.
wxString HugeTamrekTable::GetColLabelValue(int col) { return to_wx_string(tamrek_column_label(roles, col)); }

// ---- the click command

vtkStandardNewMacro(vtkClickCommand);

vtkClickCommand::vtkClickCommand() : picker(vtkSmartPointer<vtkPointPicker>::New()) {}
vtkClickCommand::~vtkClickCommand() = default;

// The line is printed even when no frame is set; picking needs the frame, its window and its
// renderer. The picker is installed on the interactor at the first press and kept afterwards.
void vtkClickCommand::Execute(vtkObject*, unsigned long, void*) {
  std::fputs("Pressed left mouse button.\n", stdout);
  std::fflush(stdout);
  if (frame == nullptr || frame->chart_window == nullptr || frame->chart_renderer == nullptr) return;
  vtkRenderWindowInteractor* interactor = frame->chart_window;
  if (interactor->GetPicker() != picker) interactor->SetPicker(picker);
  const int* position = interactor->GetEventPosition();
  picker->Pick(position[0], position[1], 0, frame->chart_renderer);
}

// ---- the frame

wxTamrek::wxTamrek(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_tamrek))), wxDefaultPosition, wxDefaultSize,
              kToolFrameStyle, "frame") {
  auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
  auto* panel = new wxPanel(this, wxID_ANY);
  frame_sizer->Add(panel, 1, wxEXPAND);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  grid = new wxGrid(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  grid->SetMinSize(wxSize(kGridMinimum, kGridMinimum));
  top->Add(grid, 1, wxEXPAND);
  // The table belongs to the frame until load_cells hands it to the grid; the destructor relies on
  // that distinction.
  table = new HugeTamrekTable();
  build_chart(panel);
  chart_window->SetMinSize(wxSize(kChartMinimum, kChartMinimum));
  bottom->Add(chart_window, 1, wxEXPAND);
  column->Add(top, 1, wxEXPAND);
  column->Add(bottom, 1, wxEXPAND);
  panel->SetSizer(column);
  SetSizer(frame_sizer);

  grid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &wxTamrek::on_label_right_click, this);
  grid->Bind(wxEVT_GRID_CELL_CHANGING, &wxTamrek::on_cell_changing, this);
  grid->Bind(wxEVT_GRID_SELECT_CELL, &wxTamrek::on_select_cell, this);
  Bind(wxEVT_MENU, &wxTamrek::on_role_menu, this, kRoleMenuX, kRoleMenuV);
  SetMinSize(wxSize(kFrameMinimum, kFrameMinimum));
  SetSize(wxSize(kFrameMinimum, kFrameMinimum));
  Centre();
}

// Runs while the child windows still exist, since the base class destroys them afterwards. The
// command is reference counted and may outlive the frame, so its back pointer is cleared first.
wxTamrek::~wxTamrek() {
  if (click_command != nullptr) {
    click_command->frame = nullptr;
    if (chart_window != nullptr) chart_window->RemoveObserver(click_command);
  }
  // A table never attached to the grid is still the frame's.
  if (table != nullptr && grid != nullptr && grid->GetTable() != table) delete table;
}

void wxTamrek::build_chart(wxWindow* parent) {
  chart_window = new wxVTKRenderWindowInteractor(parent, "panel");
  context_view = vtkSmartPointer<vtkContextView>::New();
  // The view must adopt the widget's render window, and the style below must know the view's
  // scene, for the chart to be drawn there and receive its mouse events.
  context_view->SetRenderWindow(chart_window->GetRenderWindow());
  auto style = vtkSmartPointer<vtkContextInteractorStyle>::New();
  style->SetScene(context_view->GetScene());
  chart_window->SetInteractorStyle(style);
  chart_renderer = context_view->GetRenderer();
  chart = vtkSmartPointer<vtkChartXY>::New();
  context_view->GetScene()->AddItem(chart);
  point_table = two_column_table();
  marker_table = two_column_table();
  point_line = chart->AddPlot(vtkChart::LINE);
  point_line->SetInputData(point_table, "ID", "V");
  point_line->SetColor(252, 78, 42, 255);
  point_line->SetWidth(2);
  marker_line = chart->AddPlot(vtkChart::LINE);
  marker_line->SetInputData(marker_table, "ID", "V");
  marker_line->SetColor(3, 177, 213, 255);
  marker_line->SetWidth(2);
  // Button -1 matches no mouse button, so dragging cannot pan, zoom or select.
  for (int action : {vtkChart::PAN, vtkChart::ZOOM, vtkChart::ZOOM_AXIS, vtkChart::SELECT})
    chart->SetActionToButton(action, -1);
  chart->GetAxis(vtkAxis::BOTTOM)->SetTitle("ID");
  chart->GetAxis(vtkAxis::LEFT)->SetTitle("V");
  click_command = vtkSmartPointer<vtkClickCommand>::New();
  click_command->frame = this;
  chart_window->AddObserver(vtkCommand::LeftButtonPressEvent, click_command);
}

void wxTamrek::load_cells(WStringMatrix new_cells) {
  cells = std::move(new_cells);
  // Set before SetTable, because the grid asks the table for its row and column counts while
  // attaching.
  table->cells = &cells;
  grid->SetTable(table, true, wxGrid::wxGridSelectCells);
  grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  grid->Layout();
  grid->GetParent()->Layout();
  Show();
}

void wxTamrek::set_column_role(TamrekRole role, int column) {
  if (!tamrek_assign_role(table->roles, role, column)) return;
  redraw_chart();
  grid->ForceRefresh();
  Refresh();
}

// Recomputes everything from the cells, roles and marked row, so callers change those first and
// then call this.
void wxTamrek::redraw_chart() {
  last_chart = tamrek_chart(cells, table->roles, marked_row);
  fill_table(point_table, last_chart.ids, last_chart.values);
  fill_table(marker_table, last_chart.cross_ids, last_chart.cross_values);
  vtkAxis* bottom = chart->GetAxis(vtkAxis::BOTTOM);
  vtkAxis* left = chart->GetAxis(vtkAxis::LEFT);
  // Fixed axes keep the ranges set below; otherwise the chart would fit them to the data itself.
  bottom->SetBehavior(vtkAxis::FIXED);
  left->SetBehavior(vtkAxis::FIXED);
  bottom->SetRange(last_chart.id_min, last_chart.id_max);
  left->SetRange(last_chart.value_min, last_chart.value_max);
  point_line->SetInputData(point_table, "ID", "V");
  marker_line->SetInputData(marker_table, "ID", "V");
  point_line->Modified();
  marker_line->Modified();
  chart->Modified();
  // A hidden frame still gets its new data but is not rendered.
  if (IsShownOnScreen()) chart_window->Render();
}

void wxTamrek::on_label_right_click(wxGridEvent& event) {
  // Column labels arrive with row -1 and a column of 0 or more; row labels and the corner have
  // column -1 and get no menu.
  if (event.GetRow() != -1 || event.GetCol() < 0) return;
  // The menu event carries only the item id, so the clicked column is remembered for on_role_menu.
  menu_column_ = event.GetCol();
  wxMenu menu;
  menu.Append(kRoleMenuX, to_wx_string(std::u16string_view(tr(msg_set_as_x))));
  menu.Append(kRoleMenuY, to_wx_string(std::u16string_view(tr(msg_set_as_y))));
  menu.Append(kRoleMenuV, to_wx_string(std::u16string_view(tr(msg_set_as_v))));
  PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void wxTamrek::on_role_menu(wxCommandEvent& event) {
  const int id = event.GetId();
  const TamrekRole role = id == kRoleMenuX ? TamrekRole::kX : id == kRoleMenuY ? TamrekRole::kY : TamrekRole::kV;
  if (menu_column_ >= 0) set_column_role(role, menu_column_);
}

// The table's SetValue is empty, so this handler is what stores an edit, taking the new text from
// the event. With V on column 2, an edit there also redraws the chart, while one in column 1 is
// only stored.
void wxTamrek::on_cell_changing(wxGridEvent& event) {
  const int row = event.GetRow(), col = event.GetCol();
  if (row < 0 || col < 0 || static_cast<uint64_t>(row) >= cells.rows || static_cast<uint64_t>(col) >= cells.cols)
    return;
  cells.at(static_cast<uint64_t>(row), static_cast<uint64_t>(col)) = from_wx_string(event.GetString());
  if (col == table->roles.v) redraw_chart();
}

void wxTamrek::on_select_cell(wxGridEvent& event) {
  event.Skip();
  // A negative row would become a huge number in the unsigned marked_row.
  if (event.GetRow() < 0) return;
  marked_row = static_cast<uint64_t>(event.GetRow());
  redraw_chart();
}

// The cells are moved through to the frame, which is already shown on return. The frame destroys
// itself when closed, so the returned pointer is valid only until then.
wxTamrek* show_tamrek_table(wxWindow* parent, WStringMatrix cells) {
  auto* frame = new wxTamrek(parent);
  frame->load_cells(std::move(cells));
  return frame;
}
