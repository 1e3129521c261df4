/*
 * Shows the seismic settings held by the root node as editable forms and carries the user's edits
 * back. On each update a form either re-reads the settings, when their stamp has moved on, or
 * writes back the widgets changed since its last reading, never both. The two grids work
 * differently: a cell edit goes into the settings at once, inside the cell event, and then an
 * update is requested from the tree node above. Forms made of a field table keep one widget per
 * table entry, matched by index. Without a root the forms show default settings and store nothing.
 */
#include "code/seismic/ui/seismic_config_nodes.h"

#include <array>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include "code/seismic/anomaly_form.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"

namespace {

WString text(const char16_t* t) { return wstring_from_utf16(t); }

wxColour invalid_colour() { return wxColour("#FFAAAA"); }
wxColour valid_colour() { return wxColour("#FFFFFF"); }

// The node whose update walk covers node: the first tree node above it.
void request_update_from_parent(BoxGUI* node) {
  if (BoxGUI* target = node->find_tree_ancestor()) target->request_update(true, false);
}

// The form's grid, its edits written at once, filled.
template <class Node, void (Node::*Fill)()>
void place_grid(Node& node, wxWindow*, wxSizer* row) {
  // The node is the grid's wx parent and therefore destroys it. No table is attached yet: the fill
  // function sees the missing table, calls CreateGrid for the first and only time, and on later
  // calls just adjusts the rows.
  node.grid = new wxGrid(&node, wxID_ANY);
  row->Add(node.grid, wxSizerFlags(1).Expand().Border(wxALL, 2));
  node.grid->Bind(wxEVT_GRID_CELL_CHANGED, &Node::on_grid_cell_changed, &node);
  (node.*Fill)();
}

// Number entries hold whole numbers as doubles; checks their flag.
double widget_value(dv_Tool* widget) {
  // Lets a form treat its mixed widgets as plain numbers: a check becomes 1 or 0, and a widget of
  // neither kind reads as 0.
  if (auto* check = dynamic_cast<dvt_Check*>(widget)) return check->get_value() ? 1.0 : 0.0;
  if (auto* value = dynamic_cast<dvt_Value*>(widget)) return value->get_value();
  return 0.0;
}

void set_widget_value(dv_Tool* widget, double v) {
  // The reverse of widget_value: any number other than 0 sets a check, and a widget of neither
  // kind is left alone.
  if (auto* check = dynamic_cast<dvt_Check*>(widget)) {
    check->set_value(v != 0.0);
  } else if (auto* value = dynamic_cast<dvt_Value*>(widget)) {
    value->set_value(v);
  }
}

// One check a row, the number of absorbing layers, the layer grid.
constexpr auto kMeshPanel = [] {
  using N = dv_GUIPanel_SR_CnfgMesh;
  using P = PanelPart<N>;
  return P::panel(P::one_a_row<&N::checks>(),
                  P::row(P::widget<&N::absorbing_layers>()),
                  P::row(P::step(place_grid<N, &N::fill_grid>)));
}();

// One background slider a row (Vs, Vp, density), the anomaly grid.
constexpr auto kModelPanel = [] {
  using N = dv_GUIPanel_SR_CnfgModel;
  using P = PanelPart<N>;
  return P::panel(P::one_a_row<&N::background>(), P::row(P::step(place_grid<N, &N::fill_anomaly_grid>)));
}();

}  // namespace

// ---- the update cycle ----

void SeismicSettingsForm::update_view() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr) return;
  if (reading.stale(root->settings_stamp)) {
    // Reading wins over writing: when the settings are newer than the form, the widgets are
    // overwritten and this pass writes nothing. The mark is set after the reading, so the values
    // just placed in the widgets count as read and not as edits by the user.
    read_settings(root->settings);
    reading.mark_read(root->settings_stamp);
    return;
  }
  // Reached only when the form has already seen the current settings, so the widgets cannot put
  // back values older than those in the root.
  write_changes(root->settings);
}

// ---- Mesh Configuration ----

void dv_GUIPanel_SR_CnfgMesh::define_properties() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  SeismicSettings defaults;
  const SeismicSettings& s = root != nullptr ? root->settings : defaults;
  const std::span<const FormField> fields = mesh_form_checks();
  // Check i belongs to field i here, in read_settings and in write_changes; all three rely on
  // mesh_form_checks giving the same order, and on the checks array being at least as long.
  for (size_t i = 0; i < fields.size(); ++i) checks[i].setup(text(fields[i].label), read_form_field(s, fields[i]) != 0);
  absorbing_layers.setup(text(u"Adsorbing Layer Number"), static_cast<double>(s.adsorbing_layer_num), 0,
                         kAbsorbingLayerMax, true, false, true, -1);
}

void dv_GUIPanel_SR_CnfgMesh::build_panel() { build_declared_panel(*this, kMeshPanel); }

void dv_GUIPanel_SR_CnfgMesh::fill_grid() {
  if (grid == nullptr) return;
  // CreateGrid may run only once per grid, so a missing table marks the first fill. Size,
  // alignment and labels are set then; later fills only bring the row count back to the fixed
  // number.
  if (grid->GetTable() == nullptr) {
    grid->CreateGrid(kMeshGridRows, kMeshGridColumns);
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    for (int c = 0; c < kMeshGridColumns; ++c) grid->SetColLabelValue(c, to_wx_string(text(kMeshGridColumnLabels[c])));
    for (int r = 0; r < kMeshGridRows; ++r) grid->SetRowLabelValue(r, to_wx_string(text(kMeshGridRowLabels[r])));
  } else if (grid->GetNumberRows() != kMeshGridRows) {
    if (grid->GetNumberRows() > kMeshGridRows) {
      grid->DeleteRows(kMeshGridRows, grid->GetNumberRows() - kMeshGridRows);
    } else {
      grid->AppendRows(kMeshGridRows - grid->GetNumberRows());
    }
  }
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  SeismicSettings defaults;
  const SeismicSettings& s = root != nullptr ? root->settings : defaults;
  for (int r = 0; r < kMeshGridRows; ++r) {
    for (int c = 0; c < kMeshGridColumns; ++c) {
      // Text and colour both come from the settings, so a rejected entry and its warning colour
      // disappear at the next fill.
      grid->SetCellValue(r, c, to_wx_string(mesh_grid_cell_text(s, r, c)));
      grid->SetCellBackgroundColour(r, c, valid_colour());
    }
  }
  grid->AutoSizeColumns();
  Layout();
}

void dv_GUIPanel_SR_CnfgMesh::on_grid_cell_changed(wxGridEvent& event) {
  const int r = event.GetRow(), c = event.GetCol();
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root != nullptr && grid != nullptr) {
    // The cell is written straight to the settings. If the text is refused, the cell turns pink
    // and keeps what was typed, so the user can correct it.
    const bool stored = edit_mesh_grid_cell(root->settings, r, c, from_wx_string(grid->GetCellValue(r, c)));
    grid->SetCellBackgroundColour(r, c, stored ? valid_colour() : invalid_colour());
    grid->ForceRefresh();
  }
  request_update_from_parent(this);
}

void dv_GUIPanel_SR_CnfgMesh::read_settings(const SeismicSettings& s) {
  const std::span<const FormField> fields = mesh_form_checks();
  for (size_t i = 0; i < fields.size(); ++i) checks[i].set_value(read_form_field(s, fields[i]) != 0);
  absorbing_layers.set_value(static_cast<double>(s.adsorbing_layer_num));
  fill_grid();
}

void dv_GUIPanel_SR_CnfgMesh::write_changes(SeismicSettings& s) {
  const std::span<const FormField> fields = mesh_form_checks();
  for (size_t i = 0; i < fields.size(); ++i) {
    // Skipping untouched checks matters: writing all of them would overwrite settings that this
    // form was not asked to change.
    if (!reading.changed_since(checks[i].change_stamp)) continue;
    write_form_field(s, fields[i], checks[i].get_value() ? 1.0 : 0.0);
  }
  if (reading.changed_since(absorbing_layers.change_stamp)) {
    s.adsorbing_layer_num = absorbing_layers_from_slider(absorbing_layers.get_value());
  }
}

// ---- Model Configuration ----

namespace {

// The index into this table is shared with the labels below and with the background sliders, so
// all three must keep the order Vs, Vp, density.
DoubleArray SeismicSettings::* const kBackgroundLists[3] = {&SeismicSettings::background_vs,
                                                            &SeismicSettings::background_vp,
                                                            &SeismicSettings::background_dens};
const char16_t* const kBackgroundLabels[3] = {u"Background Vs", u"Background Vp", u"Background Density"};

}  // namespace

void dv_GUIPanel_SR_CnfgModel::define_properties() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  SeismicSettings defaults;
  const SeismicSettings& s = root != nullptr ? root->settings : defaults;
  for (int p = 0; p < 3; ++p) {
    background[p].setup(text(kBackgroundLabels[p]), background_slider_start(s.*kBackgroundLists[p]), kBackgroundMin,
                        kBackgroundMax, true, false, true, kBackgroundSteps);
  }
  // The grid is filled from anomaly_table rather than from the settings, so the table has to be
  // loaded before the panel is built.
  load_anomalies();
}

void dv_GUIPanel_SR_CnfgModel::build_panel() { build_declared_panel(*this, kModelPanel); }

void dv_GUIPanel_SR_CnfgModel::load_anomalies() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr) {
    // With no root there is nothing to show, so a table left from an earlier load is dropped.
    anomaly_table.release();
    return;
  }
  load_anomaly_table(root->settings, anomaly_table);
}

void dv_GUIPanel_SR_CnfgModel::store_anomalies() {
  if (dv_GUIPanel_SeismicRoot* root = find_seismic_root(this)) store_anomaly_table(anomaly_table, root->settings);
}

void dv_GUIPanel_SR_CnfgModel::fill_anomaly_grid() {
  if (grid == nullptr) return;
  // One row more than the table holds, for entering a new anomaly: 3 anomalies give 4 grid rows,
  // and row index 3 is the entry row. An empty table still shows one row.
  const int rows = static_cast<int>(anomaly_table.rows) + 1;
  if (grid->GetTable() == nullptr) {
    grid->CreateGrid(rows, static_cast<int>(kAnomalyFormColumns));
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    for (uint64_t c = 0; c < kAnomalyFormColumns; ++c) {
      grid->SetColLabelValue(static_cast<int>(c), to_wx_string(text(kAnomalyColumnLabels[c])));
    }
  } else if (grid->GetNumberRows() > rows) {
    grid->DeleteRows(rows, grid->GetNumberRows() - rows);
  } else if (grid->GetNumberRows() < rows) {
    grid->AppendRows(rows - grid->GetNumberRows());
  }
  wxArrayString types;
  for (const char16_t* name : kAnomalyTypeNames) types.Add(to_wx_string(text(name)));
  for (int r = 0; r < rows; ++r) {
    // Each row needs its own editor object because the grid takes ownership of the one it is
    // given. The false argument limits the type column to the listed names.
    grid->SetCellEditor(r, 0, new wxGridCellChoiceEditor(types, false));
    for (uint64_t c = 0; c < kAnomalyFormColumns; ++c) {
      grid->SetCellValue(r, static_cast<int>(c),
                         to_wx_string(anomaly_cell_text(anomaly_table, static_cast<uint64_t>(r), c)));
    }
  }
  colour_anomaly_grid();
  grid->AutoSizeColumns();
  Layout();
}

// Checks every cell again instead of only the edited one. The loop follows the grid's present row
// count, so it can also run while the grid is still a row short of the table.
void dv_GUIPanel_SR_CnfgModel::colour_anomaly_grid() {
  if (grid == nullptr) return;
  for (int r = 0; r < grid->GetNumberRows(); ++r) {
    for (uint64_t c = 0; c < kAnomalyFormColumns; ++c) {
      const bool valid = anomaly_cell_valid(anomaly_table, static_cast<uint64_t>(r), c);
      grid->SetCellBackgroundColour(r, static_cast<int>(c), valid ? valid_colour() : invalid_colour());
    }
  }
  grid->ForceRefresh();
}

void dv_GUIPanel_SR_CnfgModel::on_grid_cell_changed(wxGridEvent& event) {
  const int r = event.GetRow(), c = event.GetCol();
  // A negative index would turn into a huge number in the unsigned casts below, so it is turned
  // away first.
  if (grid == nullptr || r < 0 || c < 0) return;
  bool appended = false;
  edit_anomaly_cell(anomaly_table, static_cast<uint64_t>(r), static_cast<uint64_t>(c),
                    from_wx_string(grid->GetCellValue(r, c)), appended);
  // The edit lands in anomaly_table, and the whole table is then copied to the settings, before
  // the update request below lets other nodes look at them.
  store_anomalies();
  // The grid may not be rebuilt inside its own cell event.
  if (appended) CallAfter([this] { fill_anomaly_grid(); });
  // After an append the grid still has its old rows at this point; the new entry row and its
  // colours come with the deferred fill.
  colour_anomaly_grid();
  request_update_from_parent(this);
}

void dv_GUIPanel_SR_CnfgModel::read_settings(const SeismicSettings& s) {
  for (int p = 0; p < 3; ++p) background[p].set_value(background_slider_start(s.*kBackgroundLists[p]));
  // The order counts: the table is reloaded from the settings first, then the grid is redrawn from
  // the table.
  load_anomalies();
  fill_anomaly_grid();
}

void dv_GUIPanel_SR_CnfgModel::write_changes(SeismicSettings& s) {
  for (int p = 0; p < 3; ++p) {
    // A background list may hold several values while the slider shows a single number. As long as
    // the user leaves the slider alone, the list stays as it is.
    if (!reading.changed_since(background[p].change_stamp)) continue;
    DoubleArray& list = s.*kBackgroundLists[p];
    const double v = background[p].get_value();
    // A list that already consists of just this value is not rewritten. A list of two values is
    // replaced even if one of them equals the slider's, since moving the slider means one value
    // for the whole background.
    if (list.count == 1 && list.data[0] == v) continue;
    set_single_element_list(list, v);
  }
}

// ---- forms of a field table ----

SeismicFieldForm::SeismicFieldForm(wxWindow* parent_window, std::span<const FormField> fields_in)
    : SeismicSettingsForm(parent_window), fields(fields_in) {
  // Makes the widgets already in the constructor, one per field and in table order, because the
  // other methods index both lists with the same number. The span does not copy the table, so the
  // table must outlive the form. Flags get a check, all other kinds a number entry.
  for (const FormField& f : fields) {
    if (f.kind == FormFieldKind::kFlag) {
      widgets.push_back(std::make_unique<dvt_Check>());
    } else {
      widgets.push_back(std::make_unique<dvt_Value>());
    }
  }
}

void SeismicFieldForm::define_properties() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  SeismicSettings defaults;
  const SeismicSettings& s = root != nullptr ? root->settings : defaults;
  for (size_t i = 0; i < fields.size(); ++i) {
    const double v = read_form_field(s, fields[i]);
    // Each widget is either a check or a number entry, so one of the two casts yields null and its
    // setup is skipped.
    if (auto* check = dynamic_cast<dvt_Check*>(widgets[i].get())) check->setup(text(fields[i].label), v != 0);
    if (auto* value = dynamic_cast<dvt_Value*>(widgets[i].get())) value->setup(text(fields[i].label), v);
  }
}

void SeismicFieldForm::build_panel() {
  wxSizer* row = get_current_sizer(this);
  // Starts a new row whenever the row number changes. Row numbers 1, 1, 2, 0, 0 put the first two
  // fields side by side and the other three on rows of their own. Only neighbours are compared, so
  // fields meant to share a row must be adjacent in the table.
  for (size_t i = 0; i < fields.size(); ++i) {
    // Fields of one numbered row share it; row 0 gives every field its own.
    if (i != 0 && (fields[i].row == 0 || fields[i].row != fields[i - 1].row)) next_sizer_row(row);
    attach_tool(widgets[i].get(), this, row);
  }
  // Closes the last row, so that whatever a derived form adds begins on a fresh one.
  next_sizer_row(row);
}

void SeismicFieldForm::read_settings(const SeismicSettings& s) {
  for (size_t i = 0; i < fields.size(); ++i) set_widget_value(widgets[i].get(), read_form_field(s, fields[i]));
}

void SeismicFieldForm::write_changes(SeismicSettings& s) {
  for (size_t i = 0; i < fields.size(); ++i) {
    // Only fields edited since the last reading go back, which keeps a form from rewriting
    // settings it merely displays.
    if (!reading.changed_since(widgets[i]->change_stamp)) continue;
    const double v = widget_value(widgets[i].get());
    // A value the member cannot hold (a negative whole number) is not written.
    write_form_field(s, fields[i], v);
  }
}

// The three forms from here on differ in the field table they pass; reading, writing and the
// change check come from SeismicFieldForm.
dv_GUIPanel_SR_CnfgForwMod::dv_GUIPanel_SR_CnfgForwMod(wxWindow* parent_window)
    : SeismicFieldForm(parent_window, forward_form_fields()) {}

dv_GUIPanel_SR_CnfgPrivate::dv_GUIPanel_SR_CnfgPrivate(wxWindow* parent_window)
    : SeismicFieldForm(parent_window, private_form_fields()) {}

dv_GUIPanel_SR_CnfgInverse::dv_GUIPanel_SR_CnfgInverse(wxWindow* parent_window)
    : SeismicFieldForm(parent_window, inverse_form_fields()) {}

void dv_GUIPanel_SR_CnfgInverse::build_panel() {
  // The base form places its fields first and ends with an empty row. Its row pointer is local to
  // it, so the current sizer is fetched again for the button.
  SeismicFieldForm::build_panel();
  wxSizer* row = get_current_sizer(this);
  auto* button = new wxButton(this, wxID_ANY, "Full Waveform Inversion");
  row->Add(button, wxSizerFlags().Border(wxALL, 2));
  button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_full_waveform_inversion(); });
  // The base method does not lay the panel out, so this is done here once the button is in place.
  Layout();
}

void dv_GUIPanel_SR_CnfgInverse::on_full_waveform_inversion() {
  // The computation belongs to the root; on a form without one the click does nothing.
  if (dv_GUIPanel_SeismicRoot* root = find_seismic_root(this)) root->RunFullWaveformInversion();
}

// Ties each node type number to a function that builds its form on the given parent window. A new
// form needs an entry here before the registry can create it.
void register_seismic_config_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kSeismicMeshConfigNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_CnfgMesh(p); });
  node_types.add(kSeismicModelConfigNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_CnfgModel(p); });
  node_types.add(kSeismicForwardConfigNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_CnfgForwMod(p); });
  node_types.add(kSeismicInverseConfigNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_CnfgInverse(p); });
  node_types.add(kSeismicPrivateConfigNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_CnfgPrivate(p); });
}
