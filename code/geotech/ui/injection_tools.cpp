/*
 * Provides the windows and commands for injection points: the small tool menu, the editable table
 * of one node, the table of a whole job, and the CSV export. Edits go from a grid event or button
 * into the node's points, followed by an update request; the grid is a view that fill_grid writes
 * again from the points. Global numbers are not taken from a stored field but counted through the
 * nodes of the job in the order job_injection_nodes returns them, so table and export agree on
 * them. Handlers use the grid row as point index, which holds because the node's table shows a
 * single record.
 */
#include "code/geotech/ui/injection_tools.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "code/geotech/ui/injection_node.h"
#include "code/geotech/ui/pradel_node.h"
#include "code/geotech/ui/tool_windows.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/input_field_value.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"
#include "generated/i18n/catalog/value_checks.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// Searches upwards from the node by type tag. The result is null when no such ancestor is found or
// it is of another class.
dv_GUIPanel_Pradel* job_of(BoxGUI* node) {
  return dynamic_cast<dv_GUIPanel_Pradel*>(find_ancestor_with_tag(node, wstring_from_utf16(tag_dv_GUIPanel_Pradel)));
}

void request_node_update(BoxGUI* node) {
  if (node != nullptr) node->request_update(true, false);
}

// Turns the refusals of an edit into a message; other results pass silently.
void report_edit(DialogService& dialogs, InjectionEdit result) {
  if (result == InjectionEdit::kBadParameter) show_message(dialogs, std::u16string_view(tr(msg_error_bad_parameter)));
  if (result == InjectionEdit::kMustBePositive) {
    show_message(dialogs, std::u16string_view(tr(msg_the_value_must_be_positive)));
  }
}

}  // namespace

// The order of the result matters: first_global_index, the job table and the job export all count
// points along it. A null job gives an empty list.
DynArray<dv_GUIPanel_Inj*> job_injection_nodes(BoxGUI* job) {
  DynArray<dv_GUIPanel_Inj*> nodes;
  if (job == nullptr) return nodes;
  const DynArray<BoxGUI*> found = job->find_descendants_with_tag(wstring_from_utf16(tag_dv_GUIPanel_Inj));
  for (uint64_t i = 0; i < found.count; ++i)
    if (auto* node = dynamic_cast<dv_GUIPanel_Inj*>(found.data[i])) nodes.push_back(node);
  return nodes;
}

// Numbers start at 1 and run on from node to node. With nodes of 3, 5 and 4 points, the third
// starts at 1 + 3 + 5 = 9. Without a job the list is empty and the result is 1.
uint64_t first_global_index(dv_GUIPanel_Inj* node) {
  const DynArray<dv_GUIPanel_Inj*> nodes = job_injection_nodes(job_of(node));
  uint64_t first = 1;
  for (uint64_t i = 0; i < nodes.count && nodes.data[i] != node; ++i) first += nodes.data[i]->points.size();
  return first;
}

// Asks for the file, collects pointers to the point records, then builds the text and writes it. A
// cancelled dialog ends it without a message. For a whole job the node has to be the job itself
// and numbering starts at 1; otherwise it is one injection node, numbered from its place in the
// job.
void export_injections_csv(DialogService& dialogs, BoxGUI* node, bool whole_job) {
  wxFileDialog dialog(nullptr, catalogue(msg_choose_the_file_name), wxEmptyString, wxEmptyString,
                      "CSV files (*.csv)|*.csv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  const WString path = normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
  // Pointers into the nodes, not copies: the nodes must stay alive until the text is built.
  DynArray<const InjectionPoints*> records;
  uint64_t first = 1;
  if (whole_job) {
    const DynArray<dv_GUIPanel_Inj*> nodes = job_injection_nodes(dynamic_cast<dv_GUIPanel_Pradel*>(node));
    for (uint64_t i = 0; i < nodes.count; ++i) records.push_back(&nodes.data[i]->points);
  } else if (auto* injections = dynamic_cast<dv_GUIPanel_Inj*>(node)) {
    records.push_back(&injections->points);
    first = first_global_index(injections);
  }
  const WString text = injections_csv_text(records.data, records.count, first);
  // The test for an empty path comes first, so no write is tried with one; both cases end in the
  // same message.
  if (path.is_empty_text() || !write_injections_csv(text, path))
    show_message(dialogs, concat_wstring(wstring_from_utf16(tr(msg_error_can_not_save_the_file)), path));
}

void open_injection_tool(dv_GUIPanel_Inj* node) {
  auto* frame = new BoxIntoFrame<wxInjEditTool, dv_GUIPanel_Inj>(node, node, wstring_from_utf16(tr(msg_tools)));
  show_tool_frame(frame, ScrollBarChoice::kNever);
}

// ---- the injection node's tool ----

wxInjEditTool::wxInjEditTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Inj* owner)
    : wxErtEditToolInj(parent_window, parent, owner, nullptr), node(owner) {
  add_tool_buttons(this, {{&msg_table, [this] { on_table(); }},
                          {&msg_import, [this] { on_import(); }},
                          {&msg_export, [this] { on_export(); }}});
}

void wxInjEditTool::on_table() {
  if (node == nullptr) return;
  auto* frame = new BoxIntoFrame<wxInj_Table, dv_GUIPanel_Inj>(node, node, wstring_from_utf16(tr(msg_table)));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  // Closing comes last: this tool sits in the frame being closed, so nothing after it may use the
  // members.
  close_own_frame(this);
}

void wxInjEditTool::on_import() {
  show_message_box(dialog_service(*this), std::u16string_view(u"TODO"), std::u16string_view(u"Message"),
                   wxOK | wxCENTRE);
  close_own_frame(this);
}

void wxInjEditTool::on_export() {
  if (node == nullptr) return;
  // The export finishes, dialogs included, before the frame closes, because it works through this
  // window's dialog service.
  export_injections_csv(dialog_service(*this), node, false);
  close_own_frame(this);
}

// ---- the tables ----

namespace {

// Used twice in shape_grid: as the limit for later resizing and to widen columns whose heading
// alone is narrower.
constexpr int kMinColumnWidth = 50;

// The grid's columns and layout on first use, then its row count.
void shape_grid(wxGrid* grid, uint64_t total) {
  const int rows = static_cast<int>(total);
  // No columns means the grid has not been created yet. CreateGrid may run only once per grid, so
  // later calls skip this block and adjust just the rows.
  if (grid->GetNumberCols() == 0) {
    // Sized before the rows exist: the cells are empty yet, and measuring
    // thousands of them costs seconds.
    grid->CreateGrid(0, kInjectionColumnCount, wxGrid::wxGridSelectCells);
    for (int c = 0; c < kInjectionColumnCount; ++c) {
      grid->SetColLabelValue(c, to_wx_string(injection_column_heading(c)));
      grid->AutoSizeColumn(c);
      grid->SetColMinimalWidth(c, kMinColumnWidth);
      if (grid->GetColSize(c) < kMinColumnWidth) grid->SetColSize(c, kMinColumnWidth);
    }
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    // Read-only state, colours, renderers and editors hold for whole
    // columns: one attribute each instead of one per cell.
    for (int c = 0; c < kInjectionColumnCount; ++c) {
      auto* attr = new wxGridCellAttr;
      // These two columns show derived values: grey and read-only, while the others are white and
      // open to editing.
      const bool computed = c == kColGlobalIndex || c == kColKgResin;
      attr->SetReadOnly(computed);
      attr->SetBackgroundColour(computed ? wxColour(192, 192, 192) : wxColour("#FFFFFF"));
      if (c == kColSequence) attr->SetEditor(new wxGridCellChoiceEditor(wxSplit("A,B,C,D", ',')));
      if (c == kColLevel)
        attr->SetEditor(new wxGridCellChoiceEditor(wxSplit(" ,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", ',')));
      // The check box editor hands its state back as text, by default "1" or empty, and
      // on_cell_changed passes that on like any other cell text.
      if (c == kColMaxSubsidence) {
        attr->SetRenderer(new wxGridCellBoolRenderer);
        attr->SetEditor(new wxGridCellBoolEditor);
      }
      // The grid takes over the attribute, so each column needs its own and none is deleted here.
      grid->SetColAttr(c, attr);
    }
    if (rows > 0) grid->AppendRows(rows);
    return;
  }
  // A selection left in place would now cover rows that show other points.
  grid->ClearSelection();
  // Surplus rows go from the end: with 10 rows and 7 points, DeleteRows(7, 3). The column
  // attributes and widths stay as they are.
  if (grid->GetNumberRows() > rows) grid->DeleteRows(rows, grid->GetNumberRows() - rows);
  if (grid->GetNumberRows() < rows) grid->AppendRows(rows - grid->GetNumberRows());
}

}  // namespace

// Shows one or more records below each other in one grid. The first pass counts the rows and the
// second fills them; both skip null and inconsistent records by the same test, which must stay the
// same, or the row counter k would run past the rows made by shape_grid.
void wxInj_Table::fill_grid(wxGrid* grid, const InjectionPoints* const* records, uint64_t record_count,
                            uint64_t first_index) {
  if (grid == nullptr) return;
  // Holds back repainting until EndBatch. A return between the two would leave the grid frozen.
  grid->BeginBatch();
  uint64_t total = 0;
  for (uint64_t r = 0; r < record_count; ++r)
    if (records[r] != nullptr && records[r]->is_consistent()) total += records[r]->size();
  shape_grid(grid, total);
  if (total > 0) {
    const wxColour grey(192, 192, 192);
    const bool several = record_count >= 2;
    int k = 0;
    for (uint64_t r = 0; r < record_count; ++r) {
      const InjectionPoints* p = records[r];
      if (p == nullptr || !p->is_consistent()) continue;
      uint8_t rgb[3];
      global_index_colour(r, rgb);
      // With several records the index cell takes a colour per record, so the points of one node
      // can be told apart from the next; a single record keeps the grey of computed cells.
      const wxColour index_colour = several ? wxColour(rgb[0], rgb[1], rgb[2]) : grey;
      for (uint64_t i = 0; i < p->size(); ++i, ++k) {
        // The last argument is the global number of the record's first point, not of this row. If
        // a first record has 3 points and numbering starts at 1, the second record's point i = 2
        // is in row k = 5, giving 1 + 5 - 2 = 4.
        for (int c = 0; c < kInjectionColumnCount; ++c)
          grid->SetCellValue(k, c, to_wx_string(injection_cell_text(*p, i, c, first_index + k - i)));
        // SetAttr, unlike SetCellBackgroundColour, drops the grid's cached
        // attribute of the cell.
        auto* attr = new wxGridCellAttr;
        // Sets the background only; read-only still comes from the column's attribute, since
        // wxGrid merges the two.
        attr->SetBackgroundColour(index_colour);
        grid->SetAttr(k, kColGlobalIndex, attr);
      }
    }
  }
  grid->EndBatch();
  if (grid->GetNumberRows() > 0) grid->ForceRefresh();
}

wxInj_Table::wxInj_Table(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Inj* node)
    : wxGlobEditTool(parent_window, parent, node, nullptr), owner_node(node) {
  // Without an owner the table stays empty and grid keeps no window, which is why the methods test
  // both pointers.
  if (owner_node == nullptr) return;
  auto add_button = [this](const wxString& caption, auto handler) {
    auto* button = new wxButton(this, wxID_ANY, caption);
    row_sizer->Add(button, wxSizerFlags(0).Border(wxALL, 5));
    button->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
  };
  add_button(catalogue(msg_append_item), &wxInj_Table::on_append_item);
  append_count = new wxSpinCtrl(this, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 100, 1);
  row_sizer->Add(append_count, wxSizerFlags(0).Border(wxALL, 5));
  add_button("Clone current (F7)", &wxInj_Table::on_clone_current);
  add_button(catalogue(msg_delete_selected), &wxInj_Table::on_delete_selected);
  add_button(catalogue(msg_export), &wxInj_Table::on_export);
  grid = new wxGrid(this, wxID_ANY);
  GetSizer()->Add(grid, wxSizerFlags(1).Expand());
  grid->Bind(wxEVT_GRID_CELL_CHANGED, &wxInj_Table::on_cell_changed, this);
  grid->Bind(wxEVT_GRID_EDITOR_CREATED, &wxInj_Table::on_editor_created, this);
  grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &wxInj_Table::on_cell_right_click, this);
  // Key events go to the window with the focus and do not travel up to its parent, so the handler
  // is bound to the cell area, to the table and, in on_editor_created, to each cell editor.
  grid->GetGridWindow()->Bind(wxEVT_KEY_DOWN, &wxInj_Table::on_key_down, this);
  Bind(wxEVT_KEY_DOWN, &wxInj_Table::on_key_down, this);
  refresh();
}

void wxInj_Table::refresh() {
  if (owner_node == nullptr || grid == nullptr) return;
  const InjectionPoints* records[] = {&owner_node->points};
  fill_grid(grid, records, 1, first_global_index(owner_node));
}

// Each entry of rows makes one new point: a row number to clone, or -1 when there is no row to
// copy from. The vehicle factor comes from the job, so a node outside a job gets nothing appended.
void wxInj_Table::append_injections(const Int64Array& rows) {
  dv_GUIPanel_Pradel* job = job_of(owner_node);
  if (owner_node == nullptr || job == nullptr) return;
  append_injection_points(owner_node->points, rows, operating_vehicle_factor(*job));
  request_node_update(owner_node);
}

void wxInj_Table::on_append_item() {
  Int64Array rows;
  // A count of 3 gives three entries of -1.
  rows.push_n(-1, static_cast<uint64_t>(append_count != nullptr ? append_count->GetValue() : 1));
  append_injections(rows);
}

// Collects the rows touched by any kind of selection, sorted and without repeats. A block over
// rows 2 to 4 plus a single cell in row 3 gives 2, 3, 4. With fewer than two rows picked, the
// cursor's row is taken instead.
Int64Array wxInj_Table::rows_to_clone() const {
  Int64Array rows;
  if (grid == nullptr) return rows;
  // Whole rows, single cells and blocks; the cursor alone does not count.
  std::vector<int> picked;
  for (int r : grid->GetSelectedRows()) picked.push_back(r);
  const wxGridCellCoordsArray cells = grid->GetSelectedCells();
  for (size_t c = 0; c < cells.size(); ++c) picked.push_back(cells[c].GetRow());
  const wxGridCellCoordsArray tops = grid->GetSelectionBlockTopLeft();
  const wxGridCellCoordsArray bottoms = grid->GetSelectionBlockBottomRight();
  for (size_t b = 0; b < tops.size() && b < bottoms.size(); ++b)
    for (int r = tops[b].GetRow(); r <= bottoms[b].GetRow(); ++r) picked.push_back(r);
  // unique drops only neighbouring repeats, so the sort has to come first.
  std::sort(picked.begin(), picked.end());
  picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
  if (picked.size() >= 2) {
    for (int r : picked) rows.push_back(r);
  } else if (grid->GetGridCursorRow() >= 0) {
    rows.push_back(grid->GetGridCursorRow());
  }
  return rows;
}

void wxInj_Table::clone_rows(const Int64Array& rows) {
  if (rows.count == 0 || grid == nullptr) return;
  // Read before anything is appended: the old row count is also the index of the first new row,
  // where the cursor goes.
  const int old_rows = grid->GetNumberRows();
  const int column = grid->GetGridCursorCol();
  append_injections(rows);
  // The grid gets its row at once so that the cursor can move onto it; the
  // update pass fills it.
  grid->AppendRows(1);
  grid->SetGridCursor(old_rows, column < 0 ? 0 : column);
}

void wxInj_Table::on_clone_current() {
  if (grid == nullptr || grid->GetGridCursorRow() < 0) return;
  clone_rows(rows_to_clone());
}

void wxInj_Table::on_key_down(wxKeyEvent& event) {
  // Keys not handled below go on to the grid or editor. The branches that use a key take this back
  // with Skip(false), so that it does not act twice.
  event.Skip();
  if (grid == nullptr || owner_node == nullptr || grid->GetGridCursorRow() < 0) return;
  if (grid->GetGridCursorCol() > kColMaxSubsidence) return;
  const int key = event.GetKeyCode();
  // Tested before the check for an open editor, so F7 also works while a cell is being edited.
  if (key == WXK_F7) {
    clone_rows(rows_to_clone());
    event.Skip(false);
    return;
  }
  if (grid->IsCellEditControlShown()) return;
  // Enter on the last row extends the table: with 5 rows and the cursor in row 4, that row is
  // cloned and the cursor moves to row 5. On other rows, and in an open editor, Enter keeps its
  // usual effect.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && grid->GetGridCursorRow() == grid->GetNumberRows() - 1) {
    Int64Array rows;
    rows.push_back(grid->GetGridCursorRow());
    clone_rows(rows);
    event.Skip(false);
  }
}

void wxInj_Table::on_editor_created(wxGridEditorCreatedEvent& event) {
  // Editor controls are created on demand, so the constructor has none to bind to.
  if (wxWindow* control = event.GetWindow()) control->Bind(wxEVT_KEY_DOWN, &wxInj_Table::on_key_down, this);
  event.Skip();
}

void wxInj_Table::on_delete_selected() {
  if (owner_node == nullptr || grid == nullptr) return;
  // Only the points change here; the surplus grid rows go when the grid is next filled.
  delete_injection_points(owner_node->points, selected_grid_rows(grid));
  request_node_update(owner_node);
}

void wxInj_Table::on_export() {
  if (owner_node != nullptr) export_injections_csv(dialog_service(*this), owner_node, false);
}

// Reads the committed text back from the grid and stores it in the points. Filling the grid with
// SetCellValue does not raise this event, so a refill cannot call back into it.
void wxInj_Table::on_cell_changed(wxGridEvent& event) {
  const int row = event.GetRow();
  const int column = event.GetCol();
  if (grid == nullptr || owner_node == nullptr || row < 0 || column > kColMaxSubsidence ||
      column >= grid->GetNumberCols())
    return;
  const WString text = from_wx_string(grid->GetCellValue(row, column));
  report_edit(dialog_service(*this),
              store_injection_cell(owner_node->points, static_cast<uint64_t>(row), column, text));
  // Requested after a refused value too, so that the refill shows what the points really hold.
  request_node_update(owner_node);
}

// Returns the column that "set to" may fill, or -1. The selection must lie in one fillable column
// and its rows must follow each other without a gap, because set_injection_range takes a first row
// and a count: rows 3, 4, 5 pass, rows 3, 5 do not.
int wxInj_Table::set_to_column() const {
  UInt64Array rows, columns;
  get_grid_selection(grid, rows, columns);
  if (columns.count != 1 || rows.count == 0 || !is_range_fill_column(static_cast<int>(columns.data[0]))) return -1;
  for (uint64_t i = 1; i < rows.count; ++i)
    if (rows.data[i] != rows.data[i - 1] + 1) return -1;
  return static_cast<int>(columns.data[0]);
}

void wxInj_Table::on_cell_right_click(wxGridEvent& event) {
  if (set_to_column() < 0) return;
  wxMenu menu;
  const int id = wxWindow::NewControlId();
  menu.Append(id, catalogue(msg_set_to));
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { on_set_to(); }, id);
  // PopupMenu returns only after the menu is closed, so the menu can live on the stack.
  PopupMenu(&menu, event.GetPosition());
}

void wxInj_Table::on_set_to() {
  if (owner_node == nullptr || grid == nullptr) return;
  UInt64Array rows, columns;
  get_grid_selection(grid, rows, columns);
  if (rows.count == 0 || columns.count == 0) return;
  const int column = static_cast<int>(columns.data[0]);
  // Updates are only requested, so the grid can lag behind the points. Rows are used as point
  // indices only while both counts agree.
  if (static_cast<uint64_t>(grid->GetNumberRows()) != owner_node->points.size() || !is_range_fill_column(column))
    return;
  const uint64_t a = rows.count;
  InputFieldArray fields;
  // One row asks for a single value, more rows for a start and a stop value, prefilled from the
  // first and last selected cell. Rows 4 to 8 give a = 5 and read the cells of rows 4 and 8.
  fields.resize(a == 1 ? 1 : 2);
  const MessageEntry* labels[2] = {a == 1 ? &msg_value : &msg_start_value, &msg_stop_value};
  const uint64_t source_rows[2] = {rows.data[0], rows.data[a - 1]};
  for (uint64_t f = 0; f < fields.count; ++f) {
    fields.data[f].set_kind_real();
    fields.data[f].set_text(wstring_from_utf16(tr(*labels[f])));
    fields.data[f].parse_text(from_wx_string(grid->GetCellValue(static_cast<int>(source_rows[f]), column)));
  }
  wxInputDialog dialog(this, dialog_service(*this), catalogue(msg_set_to), &fields, WString(), false);
  if (dialog_service(*this).show_modal(dialog) != wxID_OK) return;
  const double start = fields.data[0].get_double();
  // For a single row start and stop are equal, so the same range call serves both cases.
  const double stop = a == 1 ? start : fields.data[1].get_double();
  report_edit(dialog_service(*this), set_injection_range(owner_node->points, rows.data[0], a, column, start, stop));
  request_node_update(owner_node);
}

wxInj_GlobTable::wxInj_GlobTable(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_Pradel* owner)
    : wxGlobEditTool(parent_window, parent, owner, nullptr), job(owner) {
  auto* button = new wxButton(this, wxID_ANY, catalogue(msg_export));
  row_sizer->Add(button, wxSizerFlags(0).Border(wxALL, 5));
  button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_export(); });
  grid = new wxGrid(this, wxID_ANY);
  GetSizer()->Add(grid, wxSizerFlags(1).Expand());
  refresh();
}

// Gathers the points of all injection nodes of the job, looked up from this window on each call,
// so added or removed nodes are picked up. Numbering starts at 1, and without nodes the grid has
// its headings but no rows.
void wxInj_GlobTable::refresh() {
  if (grid == nullptr) return;
  const DynArray<dv_GUIPanel_Inj*> nodes = job_injection_nodes(job_of(this));
  DynArray<const InjectionPoints*> records;
  for (uint64_t i = 0; i < nodes.count; ++i) records.push_back(&nodes.data[i]->points);
  wxInj_Table::fill_grid(grid, records.data, records.count, 1);
}

void wxInj_GlobTable::on_export() {
  if (job != nullptr) export_injections_csv(dialog_service(*this), job, true);
}
