/*
 * Presents the electrode table of the project root as display points and turns work in the small
 * point grid into changes of that table. The node holds no electrodes itself: its getters look the
 * root up again and read through shown_rows, so coordinates, groups and labels agree index by
 * index. Grid edits, deletions and moves run on a copy inside edit_project_tables, while
 * set_last_point and mark_points_modified write to the table directly. Without a root above the
 * node, getters give empty results and edits do nothing.
 */
#include "code/ert/ui/electrode_node.h"

#include <wx/grid.h>

#include "code/ert/electrode_point_grid.h"
#include "code/ert/electrode_table_edits.h"
#include "code/ert/ui/electrode_table_tool.h"
#include "code/ert/electrode_view.h"
#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_tool_openers.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "ert/editing/electrode_editing.h"
#include "ert/model/electrode_table.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"

// What the node calls through the registry: its "Tools".
using ElectrodeNodeCalls = ToolCalls<kErtElectrodeTool>;

namespace {

WString key(const char16_t* text) { return wstring_from_utf16(text); }

const ElectrodeTable* table_of(dv_GUIPanel_ErtRoot* root) { return root != nullptr ? &root->data.electrodes : nullptr; }

// The palette as one number list; a record without one leaves it empty.
bool save_palette(dv_GUIPanel_ER_Elec& node, const WString& key, JsonValue& record, const WString&) {
  return write_number_array_text(record, key, palette_to_list(node.palette));
}
// The palette is emptied before reading, since the node may still hold one from earlier. The
// result is true whether or not the list was found, so a missing palette does not count as a
// failure.
bool load_palette(dv_GUIPanel_ER_Elec& node, const WString& key, JsonValue& record, const WString&) {
  DoubleArray list;
  uint64_t at = 0;
  node.palette.resize(0, 0);
  if (get_json_member_number_list(record, copy_wstring(key), list, at)) palette_from_list(list, node.palette);
  return true;
}

using ElectrodeField = RecordField<dv_GUIPanel_ER_Elec, dv_Tool>;
// Saving and loading both walk this one table, so a property added here is stored and restored
// alike. A changed key would no longer find the value in records saved before.
constexpr ElectrodeField kElectrodeFields[] = {
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::visible_widget>(scene_key_visible),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::transparency>(scene_key_transparency),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::colour>(scene_key_color),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::use_palette>(scene_key_usepalette),
    ElectrodeField::value(scene_key_palette, save_palette, load_palette),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::show_marker>(scene_key_showmarker),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::label_mode>(scene_key_showlabel),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::plane>(scene_key_plane),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::angle>(scene_key_angle),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::show_line>(scene_key_showline),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::size>(scene_key_size),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::auto_size>(scene_key_autosize),
    ElectrodeField::member<&dv_GUIPanel_ER_Elec::show_remote_poles>(scene_key_showremotepole)};
constexpr RecordTable<dv_GUIPanel_ER_Elec, dv_Tool> kElectrodeRecord{scene_key_electrodes, kElectrodeFields};

constexpr auto kElectrodePanel = [] {
  using N = dv_GUIPanel_ER_Elec;
  using P = PanelPart<N>;
  return P::panel(point_object_rows<N>(),
                  P::row(P::widget<&N::show_remote_poles>()),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

}  // namespace

dv_GUIPanel_ER_Elec::dv_GUIPanel_ER_Elec(wxWindow* parent_window) : dv_GUIPanel_SR_Obj(parent_window) {
  add_type_tag(key(tag_dv_GUIPanel_ER_Elec));
  point_table_editable = false;
  show_remote_poles.setup(key(tr(msg_show_remote_poles)), false);
}

void dv_GUIPanel_ER_Elec::define_properties() {
  setup_marker_colours(wxColour(255, 0, 0));
  show_remote_poles.setup(key(tr(msg_show_remote_poles)), false);
}

bool dv_GUIPanel_ER_Elec::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kElectrodeRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_ER_Elec::load_record(WString record_key, JsonValue& record, const WString& folder) {
  return kElectrodeRecord.load(*this, record_key, record, folder);
}

void dv_GUIPanel_ER_Elec::build_panel() { build_declared_panel(*this, kElectrodePanel); }

// Adds nothing to the menu it is given: asking for this node's context menu opens the electrode
// tool instead.
void dv_GUIPanel_ER_Elec::fill_context_menu(wxMenu&) { open_electrode_tool(); }

void dv_GUIPanel_ER_Elec::open_electrode_tool() {
  open_ert_tool<ElectrodeNodeCalls, kErtElectrodeTool>(this);
}

// Table rows in display order. A point index in the getters is a position in this list, not a
// table row: if row 0 is a hidden remote electrode and row 1 is shown, point 0 is row 1.
Int64Array dv_GUIPanel_ER_Elec::shown_rows() {
  const ElectrodeTable* table = table_of(find_ert_root(this));
  return table != nullptr ? shown_electrodes(*table, show_remote_poles.get_value()) : Int64Array();
}

void dv_GUIPanel_ER_Elec::set_last_point(double x, double y, double z) {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root == nullptr) return;
  ElectrodeTable& table = root->data.electrodes;
  if (!append_copy_of_last(table) || table.count == 0) return;
  // Read after the append, so this is the new row: a table that grew from 4 to 5 electrodes gives
  // 4. The columns are tested one by one because a column may be shorter than the table.
  const uint64_t last = table.count - 1;
  if (last < table.x.count) table.x.data[last] = x;
  if (last < table.y.count) table.y.data[last] = y;
  if (last < table.z.count) table.z.data[last] = z;
}

void dv_GUIPanel_ER_Elec::mark_points_modified() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root == nullptr) return;
  append_copy_of_last(root->data.electrodes);
  // The stamp is taken before the update is requested, so get_data_tick already reports the change
  // when the views refresh.
  take_change_stamp(root->data.electrode_stamp);
  root->request_update(true, false);
}

// In this grid the row number is the electrode number, with no sort in between. Typing in the
// empty last row passes an index equal to the electrode count to set_point_grid_cell.
void dv_GUIPanel_ER_Elec::on_table_cell_changed(wxGridEvent& event) {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  const int r = event.GetRow(), c = event.GetCol();
  if (point_grid == nullptr || root == nullptr || r < 0 || c < 0) return;
  const WString text = from_wx_string(point_grid->GetCellValue(r, c));
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return set_point_grid_cell(copy.electrodes, static_cast<uint64_t>(r), c, text, parts);
  });
  // White marks an accepted entry and light red any other outcome, including one that changed
  // nothing. The update is requested in both cases.
  point_grid->SetCellBackgroundColour(r, c, wxColour(outcome == EditOutcome::kDone ? "#FFFFFF" : "#FFAAAA"));
  root->request_update(true, false);
}

void dv_GUIPanel_ER_Elec::delete_selected_points() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (point_grid == nullptr || root == nullptr) return;
  const Int64Array selected = selected_point_rows();
  Int64Array rows;
  // With 5 electrodes the grid has rows 0 to 5, and a selected row 5 is dropped. The cast also
  // turns a negative row into a huge number, which fails the same test.
  for (uint64_t i = 0; i < selected.count; ++i) {
    // The empty row below the electrodes holds nothing to delete.
    if (static_cast<uint64_t>(selected.data[i]) < root->data.electrodes.count) rows.push_back(selected.data[i]);
  }
  if (delete_electrodes_asking(dialog_service(*this), root->data, std::move(rows)) == EditOutcome::kDone) {
    root->request_update(true, false);
  }
}

void dv_GUIPanel_ER_Elec::move_selected_points(bool up) {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (point_grid == nullptr || root == nullptr) return;
  Int64Array order = moved_rows_order(root->data.electrodes.count, selected_point_rows(), up);
  // An empty order means that nothing is to move, so no edit is started and no update requested.
  if (order.count == 0) return;
  // The measurements follow their electrodes to the new rows.
  const EditOutcome outcome = edit_project_tables(root->data, [&](ElectrodeEditCopy& copy, EditedParts& parts) {
    return freeze_row_order(copy.electrodes, copy.quadrupoles, std::move(order), parts);
  });
  if (outcome == EditOutcome::kDone) root->request_update(true, false);
}

void dv_GUIPanel_ER_Elec::move_selected_points_up() { move_selected_points(true); }
void dv_GUIPanel_ER_Elec::move_selected_points_down() { move_selected_points(false); }

// Brings the grid to the table's size and rewrites its cells. For 3 electrodes rows is 4; a grid
// that had 6 rows loses 2, starting at row 4.
void dv_GUIPanel_ER_Elec::fill_point_table() {
  const ElectrodeTable* t = table_of(find_ert_root(this));
  if (point_grid == nullptr || t == nullptr) return;
  wxGrid& grid = *point_grid;
  // One row per electrode and an empty one for a new electrode.
  const int rows = static_cast<int>(t->count + 1);
  // wxGrid accepts CreateGrid once, so it is called just for a grid that has no table yet; columns
  // and rows are then added below.
  if (grid.GetTable() == nullptr) grid.CreateGrid(0, 0);
  grid.SetSelectionMode(wxGrid::wxGridSelectRows);
  if (grid.GetNumberCols() < kPointGridColumnCount) grid.AppendCols(kPointGridColumnCount - grid.GetNumberCols());
  if (grid.GetNumberRows() < rows) grid.AppendRows(rows - grid.GetNumberRows());
  if (grid.GetNumberRows() > rows) grid.DeleteRows(rows, grid.GetNumberRows() - rows);
  for (int c = 0; c < kPointGridColumnCount; ++c) grid.SetColLabelValue(c, to_wx_string(point_grid_heading(c)));
  const wxString flag_choices[] = {"false", "true"};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kPointGridColumnCount; ++c) {
      // The last pass asks for row t->count, one past the last electrode, so electrode_cell_text
      // has to accept that index.
      grid.SetCellValue(r, c, to_wx_string(electrode_cell_text(*t, static_cast<uint64_t>(r), c)));
      grid.SetReadOnly(r, c, !point_table_editable || c == kColId);
      // SetCellEditor takes over the editor it is given, so each flag cell gets a new one.
      if (is_flag_column(c)) grid.SetCellEditor(r, c, new wxGridCellChoiceEditor(2, flag_choices));
    }
  }
}

// Follows the order of shown_rows, as the y and z getters do; the three lists need the same length
// and order to form points.
void dv_GUIPanel_ER_Elec::get_x_values(DoubleArray& out) {
  const ElectrodeTable* t = table_of(find_ert_root(this));
  out = t != nullptr ? values_at_rows(t->x, shown_rows()) : DoubleArray();
}

void dv_GUIPanel_ER_Elec::get_y_values(DoubleArray& out) {
  const ElectrodeTable* t = table_of(find_ert_root(this));
  out = t != nullptr ? values_at_rows(t->y, shown_rows()) : DoubleArray();
}

void dv_GUIPanel_ER_Elec::get_z_values(DoubleArray& out) {
  const ElectrodeTable* t = table_of(find_ert_root(this));
  out = t != nullptr ? values_at_rows(t->z, shown_rows()) : DoubleArray();
}

// Returns the root's stamp, moving it on first if the remote pole check box changed after it. The
// signed difference still works when the 32-bit counter wraps: a change stamp of 2 against
// 0xFFFFFFFE gives 4, which counts as newer, where a plain comparison would say older.
uint32_t dv_GUIPanel_ER_Elec::get_data_tick() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root == nullptr) return 0;
  // Showing or hiding the remote poles changes the shown points for every view.
  if (static_cast<int32_t>(show_remote_poles.change_stamp - root->data.electrode_stamp) > 0) {
    // With the newer stamp in the root the test above fails on the next call, so this runs once
    // per change. Highlights are dropped because they hold point indexes, which shift when rows
    // appear or disappear.
    take_change_stamp(root->data.electrode_stamp);
    highlight.clear();
    quadrupole_highlight = false;
  }
  return root->data.electrode_stamp;
}

void dv_GUIPanel_ER_Elec::get_point_groups(Int64Array& out) {
  const ElectrodeTable* t = table_of(find_ert_root(this));
  out = t != nullptr ? values_at_rows(t->cable_index, shown_rows()) : Int64Array();
}

void dv_GUIPanel_ER_Elec::get_point_labels(WStringArray& out) {
  const ElectrodeTable* t = table_of(find_ert_root(this));
  out = t != nullptr ? electrode_labels(*t, shown_rows(), static_cast<int>(label_mode.selection)) : WStringArray();
}

// These are the names of the cables, not of the points, so shown_rows plays no part: hiding
// electrodes must not shift the positions that the group numbers refer to.
void dv_GUIPanel_ER_Elec::get_point_names(WStringArray& out) {
  out.clear();
  const ElectrodeTable* t = table_of(find_ert_root(this));
  if (t == nullptr) return;
  for (uint64_t i = 0; i < t->cable_names.count; ++i) out.push_back_copy(copy_wstring(t->cable_names.data[i]));
}

double dv_GUIPanel_ER_Elec::marker_radius(uint64_t i) {
  return electrode_marker_radius(size.get_value(), is_highlighted(&highlight, i));
}

void register_electrode_node(NodeTypeRegistry& node_types) {
  node_types.add(kElectrodeNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ER_Elec(parent); },
                 ElectrodeNodeCalls{});
}
