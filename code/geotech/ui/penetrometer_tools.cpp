/*
 * Lets the user view and change the layer matrix of a penetrometer node through a small tool
 * window, a table and a text file. The tool's buttons open the table or the chart, or run the
 * import or export, and the tool then closes. In the table, the edit handlers change the node's
 * matrix through the functions of penetrometer_layers.h and then call request_update().
 * fill_table() goes the other way and makes the grid match the matrix, so a change made to the
 * grid alone does not last beyond the next fill.
 */
#include "code/geotech/ui/penetrometer_tools.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "code/geotech/ui/penetrometer_charts.h"
#include "code/geotech/penetrometer_layers.h"
#include "code/geotech/ui/penetrometer_node.h"
#include "code/geotech/ui/tool_windows.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/seismic_data.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"
#include "generated/i18n/catalog/value_checks.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }
void message(DialogService& dialogs, const MessageEntry& entry) {
  show_message(dialogs, std::u16string_view(tr(entry)));
}

const wxColour kReadOnlyGrey(192, 192, 192);

// The chosen file's path, cleaned; empty when the dialog was cancelled.
WString choose_text_file(DialogService& dialogs, wxWindow* parent, long style) {
  wxFileDialog dialog(parent, catalogue(msg_choose_the_file_name), wxEmptyString, wxEmptyString,
                      "Text file (*.txt)|*.txt", style);
  // An empty path is the one sign of a cancelled dialog, so the callers test only is_empty_text()
  // and leave without a message.
  if (dialogs.show_modal(dialog) != wxID_OK) return WString();
  return normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
}

}  // namespace

void open_penetrometer_tool(dv_GUIPanel_DPM* node) {
  auto* frame = new BoxIntoFrame<wxDPMEditTool, dv_GUIPanel_DPM>(node, node, wstring_from_utf16(tr(msg_tools)));
  show_tool_frame(frame, ScrollBarChoice::kNever);
}

bool import_dpm_txt(DialogService& dialogs, dv_GUIPanel_DPM* node, wxWindow* parent) {
  if (node == nullptr) return false;
  // wxFD_CHANGE_DIR also makes the chosen folder the program's working directory, which relative
  // paths are resolved against. The export does not ask for this.
  const WString path = choose_text_file(dialogs, parent, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
  if (path.is_empty_text()) return false;
  // The reader works directly on the node's own matrix. Both failures return before
  // request_update(), so only a loaded file leads to an update.
  switch (read_penetrometer_file(path, node->layers)) {
    case PenetrometerImport::kCannotLoad: message(dialogs, msg_error_can_not_load_the_file); return false;
    case PenetrometerImport::kMustBePositive: message(dialogs, msg_the_value_must_be_positive); return false;
    case PenetrometerImport::kLoaded: break;
  }
  node->request_update(true, false);
  return true;
}

bool export_dpm_txt(DialogService& dialogs, dv_GUIPanel_DPM* node, wxWindow* parent) {
  if (node == nullptr) return false;
  // Tested before the file dialog, so that nobody has to choose a file name when there are no
  // layers to write.
  if (!node->layers.has_data()) {
    message(dialogs, msg_data_error);
    return false;
  }
  const WString path = choose_text_file(dialogs, parent, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (path.is_empty_text()) return false;
  // The whole text is built in memory and written in one call. A failed write returns false, which
  // keeps the tool open because on_export() closes it only on true.
  if (!write_text_file(penetrometer_file_text(node->layers), copy_wstring(path))) {
    message(dialogs, msg_error_can_not_save_the_file);
    return false;
  }
  return true;
}

// ---- the node's tool ----

wxDPMEditTool::wxDPMEditTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_DPM* owner)
    : wxErtEditToolDPM(parent_window, parent, owner, nullptr), node(owner) {
  add_tool_buttons(this, {{&msg_table, [this] { on_table(); }},
                          {&msg_plot, [this] { on_plot(); }},
                          {&msg_import, [this] { on_import(); }},
                          {&msg_export, [this] { on_export(); }}});
}

void wxDPMEditTool::on_table() {
  // The table is built over the node and not over this tool, which goes away as soon as the table
  // is shown. Closing comes last because it ends the window that this handler belongs to.
  auto* frame = new BoxIntoFrame<wxDPM_Table, dv_GUIPanel_DPM>(node, node, wstring_from_utf16(tr(msg_table)));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  close_own_frame(this);
}

void wxDPMEditTool::on_plot() {
  auto* frame = new BoxIntoFrame<wxDPM_Plot, dv_GUIPanel_DPM>(node, node, wstring_from_utf16(tr(msg_plot)));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  close_own_frame(this);
}

void wxDPMEditTool::on_import() {
  // A cancelled or refused import returns false and leaves the tool open, so another file can be
  // tried at once.
  if (import_dpm_txt(dialog_service(*this), node, this)) close_own_frame(this);
}

void wxDPMEditTool::on_export() {
  if (export_dpm_txt(dialog_service(*this), node, this)) close_own_frame(this);
}

// ---- the layer table ----

wxDPM_Table::wxDPM_Table(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_DPM* node)
    : wxErtEditToolDPM(parent_window, parent, node, nullptr), owner_node(node) {
  // Without a node no controls are built, and grid and append_count keep their null defaults,
  // which the handlers test before use.
  if (owner_node == nullptr) return;
  // The three buttons differ only in caption and handler. The inner lambda copies the handler,
  // since add_button's parameters are gone by the time a click arrives.
  auto add_button = [this](const wxString& caption, void (wxDPM_Table::*handler)()) {
    auto* button = new wxButton(this, wxID_ANY, caption);
    row_sizer->Add(button, wxSizerFlags(0).Border(wxALL, 5));
    button->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); });
  };
  add_button(catalogue(msg_append_item), &wxDPM_Table::on_append);
  // The range 1 to 100 bounds what one append can add, so on_append() never passes a zero or
  // negative count.
  append_count = new wxSpinCtrl(this, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 100, 1);
  row_sizer->Add(append_count, wxSizerFlags(0).Border(wxALL, 5));
  add_button("Clone current (F7)", &wxDPM_Table::on_clone);
  add_button(catalogue(msg_delete_selected), &wxDPM_Table::on_delete);
  // wxWANTS_CHARS lets the grid receive keys such as Enter, which would otherwise serve for moving
  // between controls. on_key() depends on it.
  grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  GetSizer()->Add(grid, wxSizerFlags(1).Expand());
  grid->Bind(wxEVT_GRID_CELL_CHANGED, &wxDPM_Table::on_cell_changed, this);
  grid->Bind(wxEVT_GRID_EDITOR_CREATED, &wxDPM_Table::on_editor_created, this);
  // Key events go to the focused window and do not climb to its parents as command events do. The
  // handler is therefore bound to the grid's cell window, to this panel and, in
  // on_editor_created(), to the cell editors.
  grid->GetGridWindow()->Bind(wxEVT_KEY_DOWN, &wxDPM_Table::on_key, this);
  Bind(wxEVT_KEY_DOWN, &wxDPM_Table::on_key, this);
  fill_table();
}

void wxDPM_Table::fill_table() {
  if (owner_node == nullptr || grid == nullptr) return;
  const Matrix& layers = owner_node->layers;
  // A matrix without data counts as zero layers, whatever its rows field holds, and leaves the
  // grid with its headings only.
  const int n = layers.has_data() ? static_cast<int>(layers.rows) : 0;
  // Holds back repainting until EndBatch(). The two calls must stay paired, so no return may be
  // put between them.
  grid->BeginBatch();
  // CreateGrid() may run only once on a wxGrid. A column count of zero marks the first fill, and
  // later fills only adjust the number of rows.
  if (grid->GetNumberCols() == 0) {
    grid->CreateGrid(n, kDpmColumnCount, wxGrid::wxGridSelectCells);
    const MessageEntry* labels[kDpmColumnCount] = {&msg_thickness_m, &msg_start_depth_m, &msg_end_depth_m,
                                                   &msg_shot_number};
    for (int c = 0; c < kDpmColumnCount; ++c) {
      grid->SetColLabelValue(c, catalogue(*labels[c]));
      grid->AutoSizeColLabelSize(c);
    }
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  } else {
    // With 5 rows and 3 layers, two rows are removed from the top. Which rows go does not matter,
    // because the loop below rewrites the text and colour of the remaining ones.
    if (grid->GetNumberRows() > n) grid->DeleteRows(0, grid->GetNumberRows() - n);
    if (grid->GetNumberRows() < n) grid->AppendRows(n - grid->GetNumberRows());
  }
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < kDpmColumnCount; ++c) {
      // SetCellValue() raises no cell-changed event, so a fill does not come back through
      // on_cell_changed().
      grid->SetCellValue(i, c, to_wx_string(penetrometer_cell_text(layers, static_cast<uint64_t>(i), c)));
      // The two depth columns are shown but not typed in. The state is set for each cell on every
      // fill, because newly appended rows start out editable and white.
      const bool computed = c == kDpmStartDepth || c == kDpmEndDepth;
      grid->SetReadOnly(i, c, computed);
      grid->SetCellBackgroundColour(i, c, computed ? kReadOnlyGrey : wxColour("#FFFFFF"));
    }
  }
  grid->EndBatch();
  grid->ForceRefresh();
}

void wxDPM_Table::add_layers(int64_t at, uint64_t count) {
  if (owner_node == nullptr) return;
  // The matrix has to change before the update is requested, since the fill takes its row count
  // from the matrix.
  append_penetrometer_layers(owner_node->layers, at, count);
  owner_node->request_update(true, false);
}

void wxDPM_Table::on_append() { add_layers(-1, append_count != nullptr ? append_count->GetValue() : 1); }

void wxDPM_Table::on_clone() {
  if (grid == nullptr) return;
  const int row = grid->GetGridCursorRow();
  const int column = grid->GetGridCursorCol();
  if (row < 0 || column < 0 || column > kDpmColumnCount) return;
  add_layers(row, 1);
  // The grid gets its row at once so that the cursor can move onto it; the
  // update pass fills it.
  grid->AppendRows(1);
  // With 4 layers and the cursor on row 1, the copy becomes layer 4 (counted from 0) and the
  // cursor moves to row 4 in the same column. The next fill finds 5 rows for 5 layers and adds
  // none.
  grid->SetGridCursor(grid->GetNumberRows() - 1, column);
}

void wxDPM_Table::on_key(wxKeyEvent& event) {
  // Lets the key go on to its normal handling by default. The branches that clone a layer take
  // this back with Skip(false), so that the grid does not also act on the key.
  event.Skip();
  if (grid == nullptr || owner_node == nullptr) return;
  const int key = event.GetKeyCode();
  if (key == WXK_F7) {
    on_clone();
    event.Skip(false);
    return;
  }
  // Enter clones only from the last row and only while no cell is being edited. With 5 rows that
  // means row 4; on rows 0 to 3, or inside an editor, Enter keeps its usual meaning.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !grid->IsCellEditControlShown() &&
      grid->GetGridCursorRow() >= 0 && grid->GetGridCursorRow() == grid->GetNumberRows() - 1) {
    on_clone();
    event.Skip(false);
  }
}

void wxDPM_Table::on_editor_created(wxGridEditorCreatedEvent& event) {
  // While a cell is edited its editor control has the focus, so F7 would not reach the other
  // bindings.
  if (wxWindow* control = event.GetWindow()) control->Bind(wxEVT_KEY_DOWN, &wxDPM_Table::on_key, this);
  event.Skip();
}

void wxDPM_Table::on_delete() {
  if (owner_node == nullptr || grid == nullptr) return;
  // The selected rows serve directly as layer indices, which holds because fill_table() shows
  // layer i in row i.
  delete_penetrometer_layers(owner_node->layers, selected_grid_rows(grid));
  owner_node->request_update(true, false);
}

void wxDPM_Table::on_cell_changed(wxGridEvent& event) {
  const int row = event.GetRow();
  const int column = event.GetCol();
  if (grid == nullptr || owner_node == nullptr || row < 0 || column > kDpmColumnCount ||
      column >= grid->GetNumberCols())
    return;
  const WString text = from_wx_string(grid->GetCellValue(row, column));
  // The typed text is handed over unparsed, and the result tells whether it was accepted. Only the
  // two refusals shown here bring up a message.
  switch (store_penetrometer_cell(owner_node->layers, static_cast<uint64_t>(row), column, text)) {
    case LayerEdit::kBadParameter: message(dialog_service(*this), msg_error_bad_parameter); break;
    case LayerEdit::kMustBePositive: message(dialog_service(*this), msg_the_value_must_be_positive); break;
    default: break;
  }
  // Requested after a refusal too, so that the refill replaces the rejected text with the stored
  // value. After an accepted edit it also refreshes the computed depths.
  owner_node->request_update(true, false);
}
