/*
 * Shows a project's measurements in a virtual grid whose cells are computed when drawn. A fill
 * updates the derived values, builds the row map for the current sort, applies the column flags
 * and tells the grid how many rows came or went; the grid then asks the table object for texts and
 * the attribute provider for backgrounds. Both read the window's labels and row map and the live
 * project data. Clicks and menu commands change the sort, the flags or the data and request an
 * update, and selecting a cell highlights its electrodes in the project's nodes.
 */
#include "code/ert/measurements/ui/quad_table.h"

#include <thread>
#include <utility>

#include <wx/busyinfo.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/measurements/measurement_edits.h"
#include "code/ert/measurements/quad_table_model.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/change_stamp.h"
#include "ert/model/column_length.h"
#include "generated/i18n/catalog/columns_and_coordinate_systems.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/edit_tools.h"
#include "generated/i18n/catalog/electrode_coordinates_and_topography.h"
#include "generated/i18n/catalog/logging_waiting_and_threads.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"

namespace {

// Passed as a function, so the machine is asked only when a worker count is needed. The standard
// allows hardware_concurrency to return 0 when the number is unknown.
int machine_processors() { return static_cast<int>(std::thread::hardware_concurrency()); }

// Takes the first node with the tag; the dynamic_cast gives null if that node is of another class,
// so callers test a single pointer.
template <class Node>
Node* first_tagged(BoxGUI* root, const char16_t* tag) {
  DynArray<BoxGUI*> found = root->find_descendants_with_tag(wstring_from_utf16(tag));
  return found.count > 0 ? dynamic_cast<Node*>(found.data[0]) : nullptr;
}

// The new attribute starts with one reference, which belongs to the caller and is given back with
// DecRef.
wxGridCellAttr* background_attr(unsigned char grey) {
  auto* attr = new wxGridCellAttr();
  attr->SetBackgroundColour(wxColour(grey, grey, grey, 255));
  return attr;
}

}  // namespace

// ---- the virtual table ----

int HugeGridTable::GetNumberRows() {
  // This is the live count. The grid keeps its own, older count until fill_table sends it a
  // message, so cells past the end of the data can be asked for in between.
  dv_GUIPanel_ErtRoot* root = window_->project();
  return root != nullptr ? static_cast<int>(root->data.quadrupoles.count) : 0;
}

// Counts the labels, which therefore have to be set before the table is assigned to the grid.
int HugeGridTable::GetNumberCols() { return static_cast<int>(window_->labels.count); }

// The grid lets a long text run over empty neighbours; answering false keeps each text in its own
// cell, and does so without computing the cell's text.
bool HugeGridTable::IsEmptyCell(int, int) { return false; }

wxString HugeGridTable::GetValue(int row, int col) {
  dv_GUIPanel_ErtRoot* root = window_->project();
  if (root == nullptr || col < 0 || col >= kQuadTableColumnCount) return wxString();
  ErtProjectData& data = root->data;
  const int64_t q = quad_of_row(window_->row_map, data.quadrupoles.count, row);
  // The row is tested as well as q. After a deletion the old map may be longer than the data: with
  // 3 quadrupoles left and the map {1, 4, 0, 2, 3}, row 3 maps to the valid index 2 although the
  // table ends at row 2.
  if (q < 0 || static_cast<uint64_t>(row) >= data.quadrupoles.count) return wxString();
  // quad_table_cell_text does not refresh the derived values itself, so this must come first.
  table_derived_values(data, machine_processors);
  return to_wx_string(quad_table_cell_text(data, static_cast<uint64_t>(q), col));
}

// Values are changed through the menu and the double click, not by typing into cells.
void HugeGridTable::SetValue(int, int, const wxString&) {}

wxString HugeGridTable::GetColLabelValue(int col) {
  const WStringArray& labels = window_->labels;
  if (col < 0 || static_cast<uint64_t>(col) >= labels.count) return wxString();
  return to_wx_string(copy_wstring(labels.data[col]));
}

// Two attributes are created once and shared by the cells they colour.
HugeGridAttr::HugeGridAttr(const wxErtET_QuadTable* window)
    : window_(window), skipped_(background_attr(192)), group_(background_attr(231)) {}

HugeGridAttr::~HugeGridAttr() {
  // Gives back only this object's reference; an attribute that the grid still holds lives on until
  // it is released there.
  skipped_->DecRef();
  group_->DecRef();
}

wxGridCellAttr* HugeGridAttr::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) const {
  // The result may be null; otherwise it carries a reference that must be returned or released
  // here.
  wxGridCellAttr* base = wxGridCellAttrProvider::GetAttr(row, col, kind);
  dv_GUIPanel_ErtRoot* root = window_->project();
  const QuadRowShade shade = root != nullptr
                                 ? quad_cell_shade(root->data.quadrupoles, window_->row_map, row, col)
                                 : QuadRowShade::kNone;
  if (shade == QuadRowShade::kNone) return base;
  wxGridCellAttr* own = shade == QuadRowShade::kSkipped ? skipped_ : group_;
  if (base == nullptr) {
    // The grid releases the attribute it receives, so the shared one needs an extra reference for
    // each cell handed out.
    own->IncRef();
    return own;
  }
  // A background set explicitly for the cell, row or column wins over the shade.
  if (base->HasBackgroundColour()) return base;
  // The base attribute may be shared with other cells, so the colour goes on a clone. The base's
  // reference is released and the clone's passes to the grid.
  wxGridCellAttr* copy = base->Clone();
  base->DecRef();
  copy->SetBackgroundColour(own->GetBackgroundColour());
  return copy;
}

// ---- the window ----

wxErtET_QuadTable::wxErtET_QuadTable(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root)
    : wxErtEditTool_(parent_window, owner, root, nullptr) {
  // The launcher searches for this tag to disable its "Table" button while a table is open.
  add_type_tag(wstring_from_utf16(tag_wxErtET_QuadTable));
  if (root == nullptr) return;
  // Must precede fill_table, because the column count is the number of labels.
  labels = quad_table_labels(root->data.quadrupoles);
  grid = new wxGrid(this, wxWindow::NewControlId(), wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  // Called for its effect, not its result: the next line needs the window to have a sizer.
  get_current_sizer(this);
  GetSizer()->Add(grid, 1, wxEXPAND);
  grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &wxErtET_QuadTable::on_label_click, this);
  grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &wxErtET_QuadTable::on_right_click, this);
  grid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &wxErtET_QuadTable::on_right_click, this);
  grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &wxErtET_QuadTable::on_double_click, this);
  grid->Bind(wxEVT_GRID_SELECT_CELL, &wxErtET_QuadTable::on_select_cell, this);
  // The frame is remembered so that the destructor can undo the binding on the same object.
  frame_ = wxGetTopLevelParent(parent_window);
  if (frame_ != nullptr) frame_->Bind(wxEVT_CLOSE_WINDOW, &wxErtET_QuadTable::on_close, this);
  fill_table();
}

wxErtET_QuadTable::~wxErtET_QuadTable() {
  // Leaves the frame without a handler that points to a destroyed window.
  if (frame_ != nullptr) frame_->Unbind(wxEVT_CLOSE_WINDOW, &wxErtET_QuadTable::on_close, this);
}

dv_GUIPanel_ErtRoot* wxErtET_QuadTable::project() const {
  // The owner's destruction cuts the parent link before its frame closes.
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

void wxErtET_QuadTable::update_view() {
  if (closing_) return;
  fill_table();
  // After a new sort the cursor's row can hold another measurement, so the highlight is worked out
  // again from the row.
  if (grid != nullptr) highlight_row(grid->GetGridCursorRow());
}

void wxErtET_QuadTable::fill_table() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || grid == nullptr) return;
  // Comes before the row map, since sorting by a value column reads the derived values as they
  // stand.
  table_derived_values(root->data, machine_processors);
  if (column_shown.count == 0) column_shown = initial_quad_columns_shown();
  // The result can be ignored: on failure the map is in data order or empty, and with an empty map
  // quad_of_row takes each row as its own quadrupole.
  build_quad_row_map(root->data, sort, row_map);
  grid->BeginBatch();
  // Done at the first fill only. The grid takes ownership of the table and the table of the
  // attribute provider, so neither is deleted here.
  if (table == nullptr) {
    table = new HugeGridTable(this);
    table->SetAttrProvider(new HugeGridAttr(this));
    grid->AssignTable(table, wxGrid::wxGridSelectRows);
    grid->SetRowLabelSize(0);
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid->EnableEditing(false);
  }
  // The flags are applied again at each fill, which is how a change made in the menu reaches the
  // grid.
  for (int c = 0; c < grid->GetNumberCols(); ++c) {
    const bool shown = static_cast<uint64_t>(c) < column_shown.count && column_shown.data[c] != 0;
    if (shown) {
      grid->ShowCol(c);
    } else {
      grid->HideCol(c);
    }
  }
  // The grid learns of a new row count only through these messages. With 120 rows known and 100
  // left, it is told that 20 were removed. Removing them at position 0 is enough, because the
  // table stores no cell texts that could be shifted.
  const int have = grid->GetNumberRows(), want = table->GetNumberRows();
  if (want > have) {
    wxGridTableMessage message(table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, want - have);
    grid->ProcessTableMessage(message);
  } else if (want < have) {
    wxGridTableMessage message(table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, have - want);
    grid->ProcessTableMessage(message);
  }
  grid->EndBatch();
  grid->Refresh(true);
}

// For callers that have already found the root. The stamp is renewed before the update is
// requested.
void wxErtET_QuadTable::measurements_changed() {
  dv_GUIPanel_ErtRoot* root = project();
  take_change_stamp(root->data.quadrupole_stamp);
  root->request_update(false, false);
}

uint64_t wxErtET_QuadTable::selected_rows() const {
  UInt64Array rows, columns;
  get_grid_selection(grid, rows, columns);
  return rows.count;
}

// Translates rows through the current map, so it must be called before an edit leads to a new map.
Int64Array wxErtET_QuadTable::selected_quads() const {
  UInt64Array rows, columns;
  get_grid_selection(grid, rows, columns);
  return quads_of_rows(row_map, rows);
}

void wxErtET_QuadTable::fill_context_menu(wxMenu& menu) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || grid == nullptr) return;
  // The offered entries depend on the selection and on the data, so the menu is built anew at each
  // right click.
  const QuadTableMenu m =
      quad_table_menu(selected_rows(), root->data.quadrupoles, table_derived_values(root->data, machine_processors));
  if (m.skip_entries) {
    menu.Append(kQuadCmdSkipTrue, "Set Skip to 'true'");
    menu.Append(kQuadCmdSkipFalse, "Set Skip to 'false'");
  }
  if (m.delete_rows) menu.Append(kQuadCmdDelete, to_wx_string(catalogue_text(msg_delete)));
  if (m.make_positive) menu.Append(kQuadCmdMakePositive, to_wx_string(catalogue_text(msg_make_appres_not_negative)));
  auto* columns = new wxMenu();
  for (int c = 0; c < kQuadTableColumnCount; ++c) {
    // The command is the first column command plus the column index, which run_command subtracts
    // again. The loop reads one label for each of the 35 columns.
    columns->AppendCheckItem(kQuadCmdColumnFirst + c, to_wx_string(copy_wstring(labels.data[c])));
    columns->Check(kQuadCmdColumnFirst + c, static_cast<uint64_t>(c) < column_shown.count && column_shown.data[c] != 0);
  }
  columns->AppendSeparator();
  columns->Append(kQuadCmdShowAll, to_wx_string(catalogue_text(msg_show_all)));
  menu.AppendSubMenu(columns, to_wx_string(catalogue_text(msg_select_visible_columns)));
}

void wxErtET_QuadTable::run_command(int command) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || grid == nullptr) return;
  ErtProjectData& data = root->data;
  switch (command) {
    case kQuadCmdSkipTrue:
    case kQuadCmdSkipFalse:
      // The stamp is renewed only if a skip flag changed; the update is requested either way.
      if (set_measurements_skip(data.quadrupoles, selected_quads(), command == kQuadCmdSkipTrue ? 1 : 0)) {
        take_change_stamp(data.quadrupole_stamp);
      }
      root->request_update(false, false);
      return;
    case kQuadCmdDelete: {
      if (show_message_box(dialog_service(*this), tr(msg_continue_editing_quadrupoles_also), u"Message",
                           wxYES_NO | wxICON_QUESTION) != wxYES) {
        return;
      }
      // Read before the selection is cleared and before the deletion, since both would change what
      // the selected rows stand for.
      const Int64Array quads = selected_quads();
      delete_listed_measurements(data.quadrupoles, quads);
      // The selected row numbers would otherwise pass to the measurements that move up.
      grid->ClearSelection();
      measurements_changed();
      return;
    }
    case kQuadCmdMakePositive: {
      if (show_message_box(dialog_service(*this), tr(msg_do_you_really_want_to_continue), u"Message",
                           wxYES_NO | wxICON_QUESTION) != wxYES) {
        return;
      }
      DoubleArray app_res;
      // A copy, so the edit works on fixed values while the quadrupole table, from which the cache
      // is derived, is being changed.
      app_res.assign(table_derived_values(data, machine_processors).app_res);
      uint64_t changed = 0;
      {
        // The notice lasts as long as this object, so the inner block takes it down before the
        // update is requested.
        wxBusyInfo busy(to_wx_string(catalogue_text(msg_please_wait_working)));
        changed = make_app_res_not_negative(data.quadrupoles, app_res);
      }
      if (changed > 0) measurements_changed();
      return;
    }
    case kQuadCmdShowAll:
      // Requests an update of this window and not of the root, because visibility is no project
      // data; the stamp stays as it is.
      column_shown.fill(1);
      request_update(false, false);
      return;
    default:
      if (command >= kQuadCmdColumnFirst && command < kQuadCmdColumnFirst + kQuadTableColumnCount) {
        // kQuadCmdColumnFirst + 9, for instance, gives 9 and toggles "X [m]".
        const uint64_t c = static_cast<uint64_t>(command - kQuadCmdColumnFirst);
        if (c < column_shown.count) column_shown.data[c] = column_shown.data[c] != 0 ? 0 : 1;
        request_update(false, false);
      }
  }
}

void wxErtET_QuadTable::click_column_label(int column) {
  if (column < 0 || column >= kQuadTableColumnCount) return;
  click_sort_column(sort, column);
  // The grid only draws the arrow, and its argument means ascending, hence the negation. The rows
  // themselves are reordered by the next fill.
  if (grid != nullptr) grid->SetSortingColumn(column, !sort.descending);
  request_update(false, false);
}

void wxErtET_QuadTable::double_click_cell(int row) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || row < 0) return;
  QuadrupoleTable& quadrupoles = root->data.quadrupoles;
  const int64_t q = quad_of_row(row_map, quadrupoles.count, row);
  // Keeps a row beyond the shrunken table from toggling a measurement through an old map entry.
  if (static_cast<uint64_t>(row) >= quadrupoles.count) return;
  if (q >= 0) toggle_measurement_skip(quadrupoles, static_cast<uint64_t>(q));
  measurements_changed();
}

void wxErtET_QuadTable::highlight_row(int row) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr || closing_ || row < 0) return;
  const ErtProjectData& data = root->data;
  const int64_t q = quad_of_row(row_map, data.quadrupoles.count, row);
  if (q < 0 || static_cast<uint64_t>(row) >= data.quadrupoles.count) return;
  auto* electrodes = first_tagged<dv_GUIPanel_ER_Elec>(root, tag_dv_GUIPanel_ER_Elec);
  if (electrodes == nullptr) return;
  Int64Array list = measurement_highlight_list(data.electrodes, data.quadrupoles, static_cast<uint64_t>(q),
                                               electrodes->show_remote_poles.get_value());
  // An unchanged list ends the call. Without this the update requested below would lead through
  // update_view back to here and request another one.
  if (list.equals(electrodes->highlight)) return;
  electrodes->highlight = std::move(list);
  // Marks the highlight as coming from a measurement; clear_highlights resets it together with the
  // list.
  electrodes->quadrupole_highlight = true;
  root->request_update(false, false);
  auto* quads = first_tagged<dv_GUIPanel_ER_Quad>(root, tag_dv_GUIPanel_ER_Quad);
  // The same guard for the quadrupole node, whose highlight holds the single index q.
  if (quads == nullptr || (quads->highlight.count == 1 && quads->highlight.data[0] == q)) return;
  quads->highlight.clear();
  quads->highlight.push_back(q);
  root->request_update(false, false);
}

// Empties what highlight_row has set in both nodes; either node may be absent.
void wxErtET_QuadTable::clear_highlights() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  if (auto* node = first_tagged<dv_GUIPanel_ER_Elec>(root, tag_dv_GUIPanel_ER_Elec)) {
    node->highlight.clear();
    node->quadrupole_highlight = false;
  }
  if (auto* node = first_tagged<dv_GUIPanel_ER_Quad>(root, tag_dv_GUIPanel_ER_Quad)) node->highlight.clear();
  root->request_update(false, false);
}

void wxErtET_QuadTable::on_close(wxCloseEvent& event) {
  // The frame goes at the next idle time: a root update before that must
  // not highlight again.
  closing_ = true;
  // Has to follow the flag: the update requested in here could otherwise set the highlight again
  // through update_view.
  clear_highlights();
  // Passes the event on, so that the frame's own close handling still runs.
  event.Skip();
}

// A click on a column label arrives with a row of -1, and a row label with a column of -1. The
// event is not skipped.
void wxErtET_QuadTable::on_label_click(wxGridEvent& event) {
  // The toolkit's own label handling does not run.
  if (event.GetCol() >= 0 && event.GetRow() < 0) click_column_label(event.GetCol());
}

void wxErtET_QuadTable::on_right_click(wxGridEvent&) {
  if (grid == nullptr) return;
  wxMenu menu;
  fill_context_menu(menu);
  if (menu.GetMenuItemCount() == 0) return;
  // The binding is on the menu itself and ends with it. PopupMenu returns after the choice has
  // been handled, so a local menu lives long enough.
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent& chosen) { run_command(chosen.GetId()); });
  PopupMenu(&menu);
}

void wxErtET_QuadTable::on_double_click(wxGridEvent& event) {
  double_click_cell(event.GetRow());
  // Skipped so that the grid also handles the double click itself.
  event.Skip();
}

void wxErtET_QuadTable::on_select_cell(wxGridEvent& event) {
  highlight_row(event.GetRow());
  // Lets the grid go on with its own handling of the selection.
  event.Skip();
}

wxErtET_QuadTable* open_quad_table(dv_GUIPanel_ErtRoot* root) {
  if (root == nullptr) return nullptr;
  // No slot is passed, unlike for the launcher, so this function does not limit the number of open
  // tables.
  auto* frame = new BoxIntoFrame<wxErtET_QuadTable, dv_GUIPanel_ErtRoot>(root, root, catalogue_text(msg_table));
  // The grid scrolls its own cells, so the frame adds no scroll bars.
  show_tool_frame(frame, ScrollBarChoice::kNever);
  return frame->tool;
}
