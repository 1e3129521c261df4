/*
 * Builds a page whose controls edit the background values and the anomaly boxes held in a
 * project's run settings. Table rows are tied to the settings through the anomalies list, whose
 * entries give a type and a row in the resistivity or IP matrix. Edits, appends and deletes go
 * through helpers that take both the list and the settings, and then ask for an update.
 * update_view stores the background lists and brings the grid's row count in line with the list.
 * Methods that need the project return early when project() gives null.
 */
#include "code/ert/mesh_settings/ui/model_settings_page.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/column_labels.h"
#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "ert/model/data_columns.h"
#include "ert/model/run_settings.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/starting_model.h"
#include "generated/i18n/catalog/volume_analysis_and_anomalies.h"

namespace {

constexpr int kTableColumns = 10;
constexpr int kRadiusColumn = 9;
const wxColour kInvalidCell("#FFAAAA");
// The ids start above wxID_HIGHEST so that they cannot collide with the stock wxWidgets ids.
enum MenuId : int { kAppendId = wxID_HIGHEST + 1, kDeleteId };

// Cuts a stored list down to exactly one entry for the input field: {100, 50} gives {100}, and an
// empty list gives {0}.
DoubleArray first_value(const DoubleArray& list) {
  DoubleArray one;
  one.push_back(list.has_data() ? list.data[0] : 0.0);
  return one;
}

wxString choice(const char16_t* text) { return to_wx_string(wstring_from_utf16(text)); }

}  // namespace

ErtAt_CnfgPan_Model::ErtAt_CnfgPan_Model(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root,
                                         ToolSlot* slot)
    : wxErtEditTool_(parent_window, owner, root, slot) {
  // The defaults live as long as the constructor body, so s has a valid object to refer to when
  // there is no root.
  RunSettings defaults;
  const RunSettings& s = root != nullptr ? root->data.settings : defaults;
  background_res.setup(catalogue_text(msg_background_resistivity_ohm_m), first_value(s.background_res), 0,
                       kBackgroundMax);
  background_ip.setup(catalogue_text(msg_background_ip_mv_v), first_value(s.background_ip), 0, kBackgroundMax);
  wxSizer* row = row_sizer;
  attach_tool(&background_res, this, row);
  next_sizer_row(row);
  attach_tool(&background_ip, this, row);
  next_sizer_row(row);
  statistics_button = new wxButton(this, wxID_ANY, to_wx_string(catalogue_text(msg_show_measurements_statistics)));
  row->Add(statistics_button, label_layout());
  statistics_button->Bind(wxEVT_BUTTON, &ErtAt_CnfgPan_Model::on_show_statistics, this);
  next_sizer_row(row, true);
  table = new wxGrid(this, wxID_ANY);
  row->Add(table, expand_layout(true));
  table->Bind(wxEVT_GRID_CELL_CHANGED, &ErtAt_CnfgPan_Model::on_anomaly_cell_changed, this);
  table->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &ErtAt_CnfgPan_Model::on_anomaly_right_click, this);
  table->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &ErtAt_CnfgPan_Model::on_anomaly_right_click, this);
  Bind(wxEVT_MENU, &ErtAt_CnfgPan_Model::on_append_anomaly, this, kAppendId);
  Bind(wxEVT_MENU, &ErtAt_CnfgPan_Model::on_delete_anomaly, this, kDeleteId);
  // The list has to be read before the table is filled, because fill_anomaly_table sizes the grid
  // from it.
  if (root != nullptr) anomalies = anomaly_list_from_settings(root->data.settings);
  fill_anomaly_table();
}

ErtAt_CnfgPan_Model::~ErtAt_CnfgPan_Model() = default;

dv_GUIPanel_ErtRoot* ErtAt_CnfgPan_Model::project() const {
  return parent != nullptr ? static_cast<dv_GUIPanel_ErtRoot*>(root_node) : nullptr;
}

// Data flows from the controls to the settings here: the two background lists overwrite what the
// project holds, and are not reloaded from it.
void ErtAt_CnfgPan_Model::update_view() {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  RunSettings& s = root->data.settings;
  s.background_res.store(background_res.get_values());
  s.background_ip.store(background_ip.get_values());
  fill_anomaly_table();
}

// The first call creates the grid and its headings; later calls only add or remove rows. When the
// row count already matches, the cells are not rewritten, so text typed by the user stays visible,
// including an entry that was refused and coloured.
void ErtAt_CnfgPan_Model::fill_anomaly_table() {
  if (project() == nullptr || table == nullptr) return;
  const int n = static_cast<int>(anomalies.size());
  // wxGrid allows CreateGrid only once per grid; a column count of 0 shows that it has not run
  // yet.
  if (table->GetNumberCols() == 0) {
    table->CreateGrid(n, kTableColumns, wxGrid::wxGridSelectCells);
    const char16_t* fixed[] = {u"X min", u"X max", u"Y min", u"Y max", u"Z min", u"Z max"};
    table->SetColLabelValue(0, to_wx_string(catalogue_text(msg_type)));
    table->SetColLabelValue(1, to_wx_string(catalogue_text(msg_kind)));
    for (int c = 0; c < 6; ++c) table->SetColLabelValue(2 + c, choice(fixed[c]));
    table->SetColLabelValue(8, to_wx_string(catalogue_text(msg_value)));
    table->SetColLabelValue(kRadiusColumn, to_wx_string(catalogue_text(msg_radius)));
    for (int c = 2; c < kTableColumns; ++c) table->SetColFormatFloat(c, -1, 2);
    table->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    fill_rows();
    table->SetColSize(kRadiusColumn, 0);
    return;
  }
  const int had = table->GetNumberRows();
  // Rows are cut from the end whichever anomaly was deleted: with 5 rows and 3 anomalies, rows 3
  // and 4 go. fill_rows then writes the remaining entries into the rows that are left.
  if (had > n) table->DeleteRows(n, had - n);
  if (had < n) table->AppendRows(n - had);
  if (had == n) return;
  fill_rows();
}

void ErtAt_CnfgPan_Model::fill_rows() {
  const RunSettings& s = project()->data.settings;
  table->AutoSize();
  // Width 0 hides the radius column. AutoSize gives it a width again, so this has to follow both
  // AutoSize calls.
  table->SetColSize(kRadiusColumn, 0);
  Layout();
  wxArrayString types, kinds;
  types.Add(choice(u"Res"));
  types.Add(choice(u"IP"));
  kinds.Add(choice(u"Anomaly"));
  kinds.Add(choice(u"Anomaly to Flat Grid"));
  for (size_t i = 0; i < anomalies.size(); ++i) {
    const int r = static_cast<int>(i);
    const Matrix& m = anomalies.types[i] == 1 ? s.res_anomaly.get() : s.ip_anomaly.get();
    // The list may point at a matrix row that does not exist; such an entry is passed over and its
    // table row keeps its present content.
    if (m.is_empty() || anomalies.rows[i] >= m.row_count()) continue;
    const DoubleArray values = m.get_row(anomalies.rows[i]);
    // The grid takes ownership of the editor, so a new one is made per cell and not deleted here.
    table->SetCellEditor(r, 0, new wxGridCellChoiceEditor(types, false));
    table->SetCellValue(r, 0, types[anomalies.types[i] == 1 ? 0 : 1]);
    table->SetCellEditor(r, 1, new wxGridCellChoiceEditor(kinds, false));
    // The first matrix value acts as a flag: above 0 selects the flat-grid kind, while 0, a
    // negative value or an empty row selects the plain anomaly.
    table->SetCellValue(r, 1, kinds[values.count > 0 && values.data[0] > 0 ? 1 : 0]);
    for (int c = 2; c <= 8; ++c) {
      // The type is not stored in the matrix row, so table column c reads matrix column c - 1: X
      // min in column 2 comes from values[1], and the value in column 8 from values[7]. A shorter
      // matrix row leaves blank cells.
      const uint64_t k = static_cast<uint64_t>(c - 1);
      table->SetCellValue(r, c, k < values.count ? to_wx_string(format_double(values.data[k])) : wxString());
    }
  }
  table->AutoSize();
  table->SetColSize(kRadiusColumn, 0);
  Layout();
}

// Passes the texts of the whole row, not just the changed cell, to the edit helper. The columns it
// returns as marked turn white when the edit was accepted and take the invalid colour otherwise,
// so a corrected entry can lose its earlier colour.
void ErtAt_CnfgPan_Model::on_anomaly_cell_changed(wxGridEvent& event) {
  dv_GUIPanel_ErtRoot* root = project();
  const int r = event.GetRow(), c = event.GetCol();
  // The list can be shorter than the grid between updates, so the row is checked against the list
  // before it is used as an index.
  if (root == nullptr || r < 0 || c < 0 || static_cast<size_t>(r) >= anomalies.size()) return;
  std::vector<WString> texts;
  for (int k = 0; k < table->GetNumberCols(); ++k) texts.push_back(from_wx_string(table->GetCellValue(r, k)));
  const AnomalyCellEdit edit = apply_anomaly_cell_edit(anomalies, root->data.settings, static_cast<size_t>(r), c, texts);
  for (int k : edit.marked) table->SetCellBackgroundColour(r, k, edit.accepted ? *wxWHITE : kInvalidCell);
  fill_anomaly_table();
  table->ForceRefresh();
  root->request_update(true, false);
}

void ErtAt_CnfgPan_Model::on_anomaly_right_click(wxGridEvent& event) {
  const bool on_cell = event.GetRow() >= 0 && event.GetCol() >= 0;
  // on_delete_anomaly takes its row from the grid cursor, so the cursor must move to the clicked
  // cell first. A click on a label has a row or column of -1 and offers only the append command.
  if (on_cell) table->SetGridCursor(event.GetRow(), event.GetCol());
  table->ClearSelection();
  table->HideCellEditControl();
  wxMenu menu;
  menu.Append(kAppendId, to_wx_string(catalogue_text(msg_append_anomaly)));
  if (on_cell) menu.Append(kDeleteId, to_wx_string(catalogue_text(msg_delete_anomaly)));
  // PopupMenu returns only once the menu is closed, so the local menu object outlives its use.
  PopupMenu(&menu);
}

void ErtAt_CnfgPan_Model::on_append_anomaly(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  append_anomaly(anomalies, root->data.settings);
  request_update(true, false);
}

void ErtAt_CnfgPan_Model::on_delete_anomaly(wxCommandEvent&) {
  if (project() == nullptr || table == nullptr) return;
  const int r = table->GetGridCursorRow();
  // The cursor row is -1 when no cell is current; the test keeps that from turning into a huge
  // unsigned row number.
  if (r >= 0) delete_anomaly(static_cast<size_t>(r));
}

// The call below needs its leading :: to reach the free function, since the plain name would find
// this method instead.
void ErtAt_CnfgPan_Model::delete_anomaly(size_t table_row) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  ::delete_anomaly(anomalies, root->data.settings, table_row);
  request_update(true, false);
}

void ErtAt_CnfgPan_Model::on_show_statistics(wxCommandEvent&) {
  dv_GUIPanel_ErtRoot* root = project();
  if (root == nullptr) return;
  // The derived values are refreshed first because the column lookup below takes them as an input.
  const DerivedDataCache& derived = refresh_quad_derived_values(root);
  ErtProjectData& d = root->data;
  KeptValueStatistics stats[2];
  const MessageEntry* labels[2] = {&msg_app_res_ohm_m, &msg_ip_mv_v};
  for (int k = 0; k < 2; ++k) {
    DoubleArray values;
    column_values_by_label(catalogue_text(*labels[k]), d.settings, d.electrodes, d.quadrupoles, derived, values,
                           translated_column_label);
    stats[k] = kept_value_statistics(values, d.quadrupoles.skip);
  }
  show_message_box(dialog_service(*root), data_statistics_text(stats[0], stats[1]), wstring_from_utf16(u"Message"),
                   wxOK | wxCENTRE);
}

BoxGUI* create_model_settings_page(wxWindow* notebook, BoxGUI* window, dv_GUIPanel_ErtRoot* root) {
  return new ErtAt_CnfgPan_Model(notebook, window, root, nullptr);
}
