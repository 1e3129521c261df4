/*
 * Connects the point nodes of the seismic trees to the point sets held by their roots. Reading
 * goes through SeismicPointNode, which asks the derived class for the set and its stamp and hands
 * out copies. Edits in the project nodes run the other way: the table's selection or cell text is
 * applied to the set, a new stamp is taken, and the tree ancestor is asked to update. The nodes
 * below the lighter data root only show points and answer table operations with a refresh. Set and
 * stamp pointers lead into the root, so they are fetched for each operation and not kept.
 */
#include "code/seismic/ui/seismic_point_nodes.h"

#include <wx/grid.h>

#include "code/i18n/type_tags.h"
#include "code/seismic/seismic_point_table.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"

namespace {

// Makes the copy explicitly with copy_construct, so the caller gets an array of its own and the
// set in the root is only read.
template <class T>
DynArray<T> copy_of(const DynArray<T>& a) {
  DynArray<T> out;
  out.copy_construct(a);
  return out;
}

}  // namespace

// ---- shared by both kinds ----

SeismicPointNode::SeismicPointNode(wxWindow* parent_window, bool receivers)
    : dv_GUIPanel_SR_Obj(parent_window), is_receivers(receivers) {}

// Receivers get orange markers and sources pale yellow ones, which tells the two kinds apart where
// both are drawn.
void SeismicPointNode::define_properties() {
  setup_marker_colours(is_receivers ? wxColour(255, 128, 64) : wxColour(255, 255, 128));
}

// Replaces whatever out held. Without a root the result is an empty array, and the y, z and group
// getters do the same, so the arrays agree in length in that case too.
void SeismicPointNode::get_x_values(DoubleArray& out) {
  const SeismicPointSet* set = point_set();
  out = set != nullptr ? copy_of(set->x) : DoubleArray();
}
void SeismicPointNode::get_y_values(DoubleArray& out) {
  const SeismicPointSet* set = point_set();
  out = set != nullptr ? copy_of(set->y) : DoubleArray();
}
void SeismicPointNode::get_z_values(DoubleArray& out) {
  const SeismicPointSet* set = point_set();
  out = set != nullptr ? copy_of(set->z) : DoubleArray();
}
// Returns 0 when there is no root, otherwise the current stamp of the set. An edit that takes no
// new stamp therefore goes unnoticed by code that compares ticks.
uint32_t SeismicPointNode::get_data_tick() {
  const uint32_t* stamp = point_stamp();
  return stamp != nullptr ? *stamp : 0;
}
void SeismicPointNode::get_point_groups(Int64Array& out) {
  const SeismicPointSet* set = point_set();
  out = set != nullptr ? copy_of(set->group) : Int64Array();
}
void SeismicPointNode::get_point_labels(WStringArray& out) {
  const SeismicPointSet* set = point_set();
  out = set != nullptr ? seismic_point_labels(*set, static_cast<int>(label_mode.selection)) : WStringArray();
}
// Gives one name per entry of group_names, not one per point. The array is cleared first because
// the loop appends; otherwise a second call would add the names again.
void SeismicPointNode::get_point_names(WStringArray& out) {
  out.clear();
  const SeismicPointSet* set = point_set();
  if (set == nullptr) return;
  for (uint64_t i = 0; i < set->group_names.count; ++i) out.push_back_copy(copy_wstring(set->group_names.data[i]));
}

// ---- types 43 and 44 ----

SeismicPointSet* dv_GUIPanel_SR_RXTX::point_set() {
  // The root is looked up on each call, and is_receivers picks the set. point_stamp must make the
  // same choice, or an edit of one set would be announced under the other's stamp.
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr) return nullptr;
  return is_receivers ? &root->receivers : &root->sources;
}

uint32_t* dv_GUIPanel_SR_RXTX::point_stamp() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr) return nullptr;
  return is_receivers ? &root->receivers_stamp : &root->sources_stamp;
}

// Ends an edit of the set. The stamp is taken before the update is requested, so that nodes
// refreshed by the request already see a new value.
void dv_GUIPanel_SR_RXTX::changed_points() {
  if (uint32_t* stamp = point_stamp()) take_change_stamp(*stamp);
  if (BoxGUI* above = find_tree_ancestor()) above->request_update(true, false);
}

// Takes a new stamp only if append_point_at reports success. Unlike the table operations it
// requests no update itself, so showing the new point is left to the caller or to a later refresh.
void dv_GUIPanel_SR_RXTX::set_last_point(double x, double y, double z) {
  SeismicPointSet* set = point_set();
  if (set == nullptr || !append_point_at(*set, is_receivers, x, y, z)) return;
  if (uint32_t* stamp = point_stamp()) take_change_stamp(*stamp);
}

// Despite its name this adds a point: the last one is duplicated, and the set then counts as
// changed.
void dv_GUIPanel_SR_RXTX::mark_points_modified() {
  SeismicPointSet* set = point_set();
  if (set == nullptr) return;
  set->append_copy_of_last(is_receivers);
  changed_points();
}

// The old selection is cleared first, and the true argument adds each row to the selection; with
// false, each call would drop the row selected before it.
void dv_GUIPanel_SR_RXTX::select_table_rows(const Int64Array& rows) {
  if (point_grid == nullptr) return;
  point_grid->ClearSelection();
  for (uint64_t i = 0; i < rows.count; ++i) point_grid->SelectRow(static_cast<int>(rows.data[i]), true);
}

void dv_GUIPanel_SR_RXTX::delete_selected_points() {
  SeismicPointSet* set = point_set();
  if (set == nullptr || point_grid == nullptr) return;
  // The selected rows serve directly as point indexes, so they are read from the grid before the
  // set shrinks and before the update can touch the table.
  delete_points(*set, is_receivers, selected_point_rows());
  changed_points();
}

void dv_GUIPanel_SR_RXTX::move_selected_points_up() {
  SeismicPointSet* set = point_set();
  if (set == nullptr || point_grid == nullptr) return;
  // The move returns the rows where the points ended up. They are selected after the update has
  // been requested, so the selection follows the points and repeated clicks keep moving the same
  // ones.
  const Int64Array moved = move_points_up(*set, is_receivers, selected_point_rows());
  changed_points();
  select_table_rows(moved);
}

void dv_GUIPanel_SR_RXTX::move_selected_points_down() {
  SeismicPointSet* set = point_set();
  if (set == nullptr || point_grid == nullptr) return;
  const Int64Array moved = move_points_down(*set, is_receivers, selected_point_rows());
  changed_points();
  select_table_rows(moved);
}

// Takes the new text from the grid, using the event only for the row and column. An accepted edit
// gets a new stamp and a white cell, which also clears the mark of an earlier refusal. A refused
// one takes no stamp and turns the cell pink. The update is requested in both cases.
void dv_GUIPanel_SR_RXTX::on_table_cell_changed(wxGridEvent& event) {
  SeismicPointSet* set = point_set();
  if (set == nullptr || point_grid == nullptr) return;
  const int row = event.GetRow(), column = event.GetCol();
  const bool accepted = edit_point_cell(*set, is_receivers, static_cast<uint64_t>(row), static_cast<uint64_t>(column),
                                        from_wx_string(point_grid->GetCellValue(row, column)));
  if (accepted) {
    if (uint32_t* stamp = point_stamp()) take_change_stamp(*stamp);
    point_grid->SetCellBackgroundColour(row, column, wxColour("#FFFFFF"));
  } else {
    point_grid->SetCellBackgroundColour(row, column, wxColour("#FFAAAA"));
  }
  if (BoxGUI* above = find_tree_ancestor()) above->request_update(true, false);
}

void dv_GUIPanel_SR_RXTX::fill_point_table() {
  SeismicPointSet* set = point_set();
  if (set == nullptr || point_grid == nullptr) return;
  // Numbers the points before any cell text is made, so the texts below come from the renumbered
  // set.
  set->number_within_groups();
  const WStringArray titles = point_table_titles(is_receivers);
  const int columns = static_cast<int>(titles.count);
  // The table has one row more than there are points: with 5 points it has 6 rows, and row 5 has
  // no point behind it. point_cell_text is called for that row as well.
  const int rows = static_cast<int>(set->point_count() + 1);
  if (point_grid->GetNumberCols() != columns) {
    point_grid->DeleteCols(0, point_grid->GetNumberCols());
    point_grid->AppendCols(columns);
  }
  // Only the difference is added or removed. With 10 rows present and 6 needed, the 4 rows from
  // index 6 on are deleted.
  if (point_grid->GetNumberRows() < rows) point_grid->AppendRows(rows - point_grid->GetNumberRows());
  if (point_grid->GetNumberRows() > rows) point_grid->DeleteRows(rows, point_grid->GetNumberRows() - rows);
  point_grid->SetSelectionMode(wxGrid::wxGridSelectRows);
  point_grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  for (int c = 0; c < columns; ++c) point_grid->SetColLabelValue(c, to_wx_string(titles.data[c].view()));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Setting a value from code sends no cell-changed event in wxGrid, so filling the table does
      // not run the edit handler.
      point_grid->SetCellValue(r, c, to_wx_string(point_cell_text(*set, is_receivers, r, c)));
      // Set for each cell on every fill, because newly appended rows start out editable. Only
      // column 1 is locked.
      point_grid->SetReadOnly(r, c, c == 1);
    }
  }
}

// ---- type 41 ----

dv_GUIPanel_STRoot::dv_GUIPanel_STRoot(wxWindow* parent_window) : dv_GUIPanel_RootTemplate(parent_window) {}

// The children are windows beside this panel, under the same parent, and become its children only
// in the tree. They get no source data, since they look up the root's sets themselves.
void dv_GUIPanel_STRoot::build_panel() {
  dv_GUIPanel_RootTemplate::build_panel();
  for (int type : kSeismicPointRootChildTypes) {
    create_scene_node(GetParent(), find_tree(), renderer, type, find_tree_item(), nullptr);
  }
}

// This root has no mesh, so it reports a grid of size zero, and the two lookups below return plain
// zeros for whatever index they are given.
void dv_GUIPanel_STRoot::get_grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) { ni = nj = nk = 0; }
uint64_t dv_GUIPanel_STRoot::get_grid_point_index(uint64_t, uint64_t, uint64_t) { return 0; }
void dv_GUIPanel_STRoot::get_grid_point(uint64_t, double& x, double& y, double& z) { x = y = z = 0; }

// ---- types 72 and 73 ----

namespace {

// The tag searched for is the one find_seismic_root uses too, so the cast decides whether the
// ancestor is this kind of root. Another kind, or no ancestor at all, gives null.
dv_GUIPanel_STRoot* find_data_root(BoxGUI* node) {
  return dynamic_cast<dv_GUIPanel_STRoot*>(find_ancestor_with_tag(node, wstring_from_utf16(tag_dv_GUIPanel_RootCommon)));
}

}  // namespace

SeismicPointSet* dv_GUIPanel_ST_RXTX::point_set() {
  dv_GUIPanel_STRoot* root = find_data_root(this);
  if (root == nullptr) return nullptr;
  return is_receivers ? &root->receivers : &root->sources;
}

uint32_t* dv_GUIPanel_ST_RXTX::point_stamp() {
  dv_GUIPanel_STRoot* root = find_data_root(this);
  if (root == nullptr) return nullptr;
  return is_receivers ? &root->receivers_stamp : &root->sources_stamp;
}

// The typed text is not stored; the event is ignored and only the refresh is requested.
void dv_GUIPanel_ST_RXTX::on_table_cell_changed(wxGridEvent&) { refresh_root(); }

void dv_GUIPanel_ST_RXTX::refresh_root() {
  if (BoxGUI* above = find_tree_ancestor()) above->request_update(true, false);
}

// Each creator allocates a panel under the given parent window, which, as usual in wxWidgets,
// destroys it along with its other children.
void register_seismic_point_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kSeismicReceiversNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_RX(p); });
  node_types.add(kSeismicSourcesNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_TX(p); });
  node_types.add(kSeismicDataRootNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_STRoot(p); });
  node_types.add(kSeismicDataReceiversNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_ST_RX(p); });
  node_types.add(kSeismicDataSourcesNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_ST_TX(p); });
}
