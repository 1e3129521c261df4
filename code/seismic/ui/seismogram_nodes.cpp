/*
 * Edits the project's seismogram entries in a grid and draws the traces of one entry as VTK
 * wiggles. Neither node keeps the samples itself: both reach the lists held by the seismic root
 * node, and the plot learns which entry to draw from the selected rows of its tree ancestor's
 * grid. Change stamps carry news between them, since a load or an edit takes a new stamp in the
 * root and a reader compares that with its own before redoing work. For the plot, build_plot turns
 * samples into geometry, then update_view sets colours, turn and scale; the lookup table must
 * exist before the first build.
 */
#include "code/seismic/ui/seismogram_nodes.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCoordinate.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkFollower.h>
#include <vtkLookupTable.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkTransformFilter.h>
#include <vtkUnstructuredGrid.h>

#include "code/i18n/message_catalog.h"
#include "code/seismic/engine/project_seismograms.h"
#include "code/seismic/seismic_plot_geometry.h"
#include "code/seismic/seismic_point_table.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/desktop_log.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/progress_node.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/seismic_data.h"
#include "generated/i18n/catalog/seismic_panels_and_pre_run_prompts.h"

namespace {

WString text(const char16_t* t) { return wstring_from_utf16(t); }
wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }
// Tells whether stamp a was taken after stamp b, even across a wrap of the 32-bit counter, by
// reading the unsigned difference as signed. With a = 2 and b = 0xFFFFFFFF the difference is 3, so
// a is later; equal stamps give 0 and false. The two must lie less than 2^31 apart.
bool later(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

const wxColour kWhite("#FFFFFF");
const wxColour kRed("#FFAAAA");

wxArrayString choices_of(const WStringArray& names) {
  wxArrayString out;
  for (uint64_t i = 0; i < names.count; ++i) out.Add(to_wx_string(names.data[i].view()));
  return out;
}

WStringArray texts_of(std::initializer_list<const char16_t*> list) {
  WStringArray out;
  for (const char16_t* t : list) out.push_back_copy(text(t));
  return out;
}

constexpr auto kListPanel = [] {
  using N = dv_GUIPanel_SR_Seism;
  using P = PanelPart<N>;
  return P::panel(P::row(P::step([](N& node, wxWindow*, wxSizer* row) {
                    auto* button = new wxButton(&node, wxID_ANY, catalogue(msg_load_file_s));
                    row->Add(button, wxSizerFlags().Border(wxALL, 2));
                    // The handlers hold the node by reference, which is sound because the button
                    // and the grid are its child windows and do not outlive it.
                    button->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) { node.on_load_files(); });
                  })),
                  P::row(P::step([](N& node, wxWindow*, wxSizer* row) {
                    node.table = new wxGrid(&node, wxID_ANY);
                    row->Add(node.table, wxSizerFlags(1).Expand().Border(wxALL, 2));
                    node.table->Bind(wxEVT_GRID_CELL_CHANGED, [&node](wxGridEvent& event) {
                      node.on_seismogram_cell_changed(event.GetRow(), event.GetCol());
                    });
                    // This must follow the assignment of node.table, because fill_table returns at
                    // once while the table is null.
                    node.fill_table();
                  })));
}();

constexpr auto kPlotPanel = [] {
  using N = dv_GUIPanel_SR_SeismPlot;
  using P = PanelPart<N>;
  return P::panel(P::row(P::step([](N& node, wxWindow*, wxSizer*) {
                           // The order of both lists is part of the code: direction.selection
                           // indexes kTurn in update_view, and area_mode.selection goes to the
                           // wiggle functions as the mode number. define_properties holds the same
                           // lists, so a change belongs in both places.
                           node.direction.set_items(texts_of({u"Bottom", u"Top", u"Left", u"Right"}), 0);
                           node.area_mode.set_items(texts_of({u"Positive", u"Negative", u"Both", u"Null"}), 0);
                         }),
                         P::widget<&N::transparency>()),
                  P::row(P::widget<&N::plot_3d>()),
                  P::row(P::widget<&N::direction>()),
                  P::row(P::widget<&N::area_mode>(), P::widget<&N::colour>()),
                  P::row(P::widget<&N::time_scale>()),
                  P::row(P::widget<&N::amplitude>()),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

}  // namespace

// ---- the seismogram list ----

dv_GUIPanel_SR_Seism::dv_GUIPanel_SR_Seism(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

void dv_GUIPanel_SR_Seism::build_panel() { build_declared_panel(*this, kListPanel); }

void dv_GUIPanel_SR_Seism::update_view() { fill_table(); }

void dv_GUIPanel_SR_Seism::fill_context_menu(wxMenu& menu) {
  // A fresh id keeps this handler from answering for another item of the same menu.
  const int id = wxWindow::NewControlId();
  menu.Append(id, catalogue(msg_plot));
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { on_plot(); }, id);
}

// Looks for the first plot among the node's children and redraws it, or creates one if there is
// none. build_plot comes before the update request because it resets the 3D transforms, which
// update_view then sets again.
void dv_GUIPanel_SR_Seism::on_plot() {
  dv_GUIPanel_SR_SeismPlot* plot = nullptr;
  for (uint64_t i = 0; i < children.count && plot == nullptr; ++i) {
    plot = dynamic_cast<dv_GUIPanel_SR_SeismPlot*>(children.data[i]);
  }
  if (plot != nullptr) {
    plot->build_plot();
    plot->request_update(true, false);
  } else {
    // After the loop, plot holds the node made for the last type, or null if that one is not a
    // seismogram plot.
    for (int type : kSeismogramPlotTypes) {
      plot = dynamic_cast<dv_GUIPanel_SR_SeismPlot*>(
          create_scene_node(GetParent(), find_tree(), find_renderer(), type, find_tree_item(), nullptr));
    }
  }
  if (plot != nullptr && tree != nullptr && plot->tree_item.IsOk()) tree->SelectItem(plot->tree_item);
}

void dv_GUIPanel_SR_Seism::on_load_files() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr) return;
  ProgressNode progress;
  if (load_project_seismograms(progress, root->project_path, root->settings, root->receivers, root->seismograms)) {
    // Only a successful load takes a new stamp. It makes the root's stamp later than list_stamp,
    // so the next fill_table refills the grid.
    take_change_stamp(root->seismograms_stamp);
  } else {
    log_error(text(u"Error: Can not load the seismogram(s)"));
  }
}

// Brings the grid in line with the root's lists. It does nothing when neither the seismograms nor
// the root's change_stamp moved since the last fill, so it is cheap to call on every view update.
void dv_GUIPanel_SR_Seism::fill_table() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (table == nullptr || root == nullptr) return;
  // The first fill builds the table whatever the stamps say.
  const bool first = table->GetNumberCols() == 0;
  const bool list_newer = root->seismograms_stamp != list_stamp && later(root->seismograms_stamp, list_stamp);
  if (!first && !list_newer && !later(root->change_stamp, folder_stamp)) return;
  // Taking both stamps now makes them later than the root's, so further calls return early until
  // the root takes a newer one.
  take_change_stamp(list_stamp);
  take_change_stamp(folder_stamp);

  const SeismogramList& list = root->seismograms;
  // One blank row follows the entries: three entries give four rows, and an empty list still shows
  // one.
  const int rows = static_cast<int>(list.names.count + 1);
  if (table->GetNumberCols() == 0) {
    // CreateGrid may run only once for a wxGrid, so later fills just add or drop rows at the end.
    // Going from 5 rows to 3 calls DeleteRows(3, 2).
    table->CreateGrid(rows, 3);
    table->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    table->SetColLabelValue(0, "File Name");
    table->SetColLabelValue(1, "Src Group - ID");
    table->SetColLabelValue(2, "Rec Group");
    table->SetSelectionMode(wxGrid::wxGridSelectRows);
  } else if (table->GetNumberRows() < rows) {
    table->AppendRows(rows - table->GetNumberRows());
  } else if (table->GetNumberRows() > rows) {
    table->DeleteRows(rows, table->GetNumberRows() - rows);
  }

  const WStringArray files = seismogram_file_candidates(root->project_path);
  WStringArray sources;
  for (uint64_t j = 0; j < root->sources.point_count(); ++j) sources.push_back_copy(source_label(root->sources, j));
  const wxArrayString file_choices = choices_of(files);
  const wxArrayString source_choices = choices_of(sources);
  const wxArrayString group_choices = choices_of(root->receivers.group_names);
  const wxArrayString* column_choices[3] = {&file_choices, &source_choices, &group_choices};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 3; ++c) {
      // The grid takes over the new editor. Passing false limits input to the listed choices, and
      // each refill replaces the editors so that they offer the current files, sources and groups.
      table->SetCellEditor(r, c, new wxGridCellChoiceEditor(*column_choices[c], false));
      // The blank last row has no entry behind it, so neither the cell text nor the mark may be
      // looked up for it; it stays empty and white.
      const bool entry = static_cast<uint64_t>(r) < list.names.count;
      table->SetCellValue(r, c, entry ? to_wx_string(seismogram_cell_text(list, root->sources, root->receivers, r, c))
                                      : wxString());
      const bool marked =
          entry && seismogram_cell_marked(list, root->sources, root->receivers, files, static_cast<uint64_t>(r), c);
      table->SetCellBackgroundColour(r, c, marked ? kRed : kWhite);
    }
  }
  Layout();
}

// Applies a user's choice to the root's lists, then refreshes the grid and the view. The row check
// matters because a negative row would become a huge index in the unsigned cast below.
void dv_GUIPanel_SR_Seism::on_seismogram_cell_changed(int row, int column) {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (table == nullptr || root == nullptr || row < 0 || column < 0 || column > 2) return;
  const WString value = from_wx_string(table->GetCellValue(row, column));
  const SeismogramEdit edit = edit_seismogram_cell(root->seismograms, root->sources, root->receivers,
                                                   static_cast<uint64_t>(row), column, value);
  if (edit.source_missing) table->SetCellBackgroundColour(row, kColumnSource, kRed);
  if (edit.group_missing) table->SetCellBackgroundColour(row, kColumnReceiverGroup, kRed);
  // The new stamp is what makes the fill_table call below refill the grid; without a change that
  // call returns early and the colours set here stay.
  if (edit.changed) take_change_stamp(root->seismograms_stamp);
  // Skipped when a source or group is missing, since the edited cell may be the one just painted
  // red.
  if (!edit.source_missing && !edit.group_missing) table->SetCellBackgroundColour(row, column, edit.refused ? kRed : kWhite);
  fill_table();
  // A refill repaints each cell from the stored entries, which would wipe out the red of a refused
  // value, so it is set again afterwards.
  if (edit.refused) table->SetCellBackgroundColour(row, column, kRed);
  table->ForceRefresh();
  if (BoxGUI* above = find_tree_ancestor()) above->request_update(true, false);
}

// ---- the seismogram plot ----

dv_GUIPanel_SR_SeismPlot::dv_GUIPanel_SR_SeismPlot(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

void dv_GUIPanel_SR_SeismPlot::define_properties() {
  plot_3d.setup(text(u"Plot3D"), true);
  time_scale.setup(wstring_from_utf16(tr(msg_time)), 1, 0, 10, true, true, false, 1000);
  amplitude.setup(wstring_from_utf16(tr(msg_amplitude)), 1, 0, 100000, true, true, false, 1000);
  colour.setup(text(u"Colour"), wxColour(240, 240, 240));
  direction.setup(text(u"Direction"), texts_of({u"Bottom", u"Top", u"Left", u"Right"}), 0, false);
  area_mode.setup(text(u"Area Mode"), texts_of({u"Positive", u"Negative", u"Both", u"Null"}), 0, false);
}

void dv_GUIPanel_SR_SeismPlot::build_panel() { build_declared_panel(*this, kPlotPanel); }

void dv_GUIPanel_SR_SeismPlot::build_pipeline() {
  // The three colours are picked by the cell scalars of cell_scalars: 0 for the zero line, 1 for
  // the wiggle and 2 for the filled areas. The table is made before build_plot because the mappers
  // are given it there.
  lookup = vtkSmartPointer<vtkLookupTable>::New();
  lookup->SetNumberOfTableValues(3);
  lookup->SetTableRange(0, 2);
  lookup->SetTableValue(0, 0.5, 0.5, 0.5, 1);
  lookup->SetTableValue(1, 0, 0, 0, 1);
  lookup->SetTableValue(2, 1, 0, 0, 0.9);
  lookup->Build();
  build_plot();
}

// A node without a visibility widget counts as visible.
bool dv_GUIPanel_SR_SeismPlot::node_visible() const {
  return visible_widget == nullptr || visible_widget->is_visible();
}

void dv_GUIPanel_SR_SeismPlot::remove_3d() {
  // The actors leave the view before the vector drops its pointers; a renderer holds its own
  // references and would go on drawing them.
  for (Trace3D& t : traces_3d) remove_actor(t.actor);
  traces_3d.clear();
}

void dv_GUIPanel_SR_SeismPlot::remove_2d() {
  for (Trace2D& t : traces_2d) remove_actor_2d(t.actor);
  traces_2d.clear();
}

void dv_GUIPanel_SR_SeismPlot::destroy_view() {
  remove_3d();
  remove_2d();
  dv_GUIPanel::destroy_view();
}

namespace {

vtkSmartPointer<vtkPoints> points_of(const WiggleGeometry& g) {
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetNumberOfPoints(static_cast<vtkIdType>(g.x.count));
  for (uint64_t i = 0; i < g.x.count; ++i) points->SetPoint(static_cast<vtkIdType>(i), g.x.data[i], g.y.data[i], 0);
  return points;
}

// Copies up to n ids starting at first and stops at the end of the array, so the result can be
// shorter than n. With 6 ids, first = 4 and n = 4 it returns two.
std::vector<vtkIdType> ids_of(const Int64Array& a, uint64_t first, uint64_t n) {
  std::vector<vtkIdType> out;
  for (uint64_t i = first; i < first + n && i < a.count; ++i) out.push_back(static_cast<vtkIdType>(a.data[i]));
  return out;
}

// Gives one scalar per cell, in the order in which the data set numbers its cells. vtkPolyData
// counts lines before polygons, while the unstructured grid keeps insertion order, here quads
// first. For three quads that is 0, 1, 2, 2, 2 with lines_first and 2, 2, 2, 0, 1 without.
vtkSmartPointer<vtkDoubleArray> cell_scalars(uint64_t quads, bool lines_first) {
  auto scalars = vtkSmartPointer<vtkDoubleArray>::New();
  if (lines_first) {
    scalars->InsertNextValue(0);
    scalars->InsertNextValue(1);
  }
  for (uint64_t q = 0; q < quads; ++q) scalars->InsertNextValue(2);
  if (!lines_first) {
    scalars->InsertNextValue(0);
    scalars->InsertNextValue(1);
  }
  return scalars;
}

}  // namespace

// Draws the entry of the topmost selected row, in 3D or as an overlay. With no selection, on the
// blank row or for an entry without traces it returns early and leaves the present drawing as it
// is.
void dv_GUIPanel_SR_SeismPlot::build_plot() {
  auto* list = dynamic_cast<dv_GUIPanel_SR_Seism*>(find_tree_ancestor());
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (list == nullptr || list->table == nullptr || root == nullptr) return;
  const wxArrayInt selected = list->table->GetSelectedRows();
  if (selected.IsEmpty()) return;
  const uint64_t entry = static_cast<uint64_t>(*std::min_element(selected.begin(), selected.end()));
  const SeismogramList& seismograms = root->seismograms;
  if (entry >= seismograms.traces.count || seismograms.traces.data[entry].is_empty()) return;
  const Matrix& traces = seismograms.traces.data[entry];
  const uint64_t m = traces.rows;
  // An entry that has no receiver group recorded falls back to group 0.
  const int64_t group = entry < seismograms.receiver_group.count ? seismograms.receiver_group.data[entry] : 0;
  const Matrix positions = trace_positions(root->receivers, group, m);
  const int mode = static_cast<int>(area_mode.selection);
  vtkRenderer* view = find_renderer();

  if (plot_3d.get_value()) {
    // One presentation at a time: the overlay's actors go.
    remove_2d();
    // The VTK objects are reused while the trace count stays the same; another count discards them
    // and makes a new set.
    if (traces_3d.size() != m) {
      remove_3d();
      traces_3d.resize(m);
      for (Trace3D& t : traces_3d) {
        t.grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
        t.transform = vtkSmartPointer<vtkTransform>::New();
        t.filter = vtkSmartPointer<vtkTransformFilter>::New();
        t.mapper = vtkSmartPointer<vtkDataSetMapper>::New();
        t.actor = vtkSmartPointer<vtkFollower>::New();
      }
    }
    for (uint64_t k = 0; k < m; ++k) {
      Trace3D& t = traces_3d[k];
      const WiggleGeometry g = wiggle_3d(traces.get_row(k), mode);
      // Rounding down keeps only whole quads, so ids_of yields four ids each time and
      // InsertNextCell never reads past them: 10 ids give 2 quads.
      const uint64_t n = g.quads.count / 4;
      t.grid->Initialize();
      t.grid->Allocate(static_cast<vtkIdType>(n + 2));
      t.grid->SetPoints(points_of(g));
      for (uint64_t q = 0; q < n; ++q) {
        const std::vector<vtkIdType> ids = ids_of(g.quads, 4 * q, 4);
        t.grid->InsertNextCell(VTK_QUAD, 4, ids.data());
      }
      const std::vector<vtkIdType> zero = ids_of(g.zero_line, 0, g.zero_line.count);
      // Both lines are inserted after the quads, zero line first, to match the order of
      // cell_scalars(n, false).
      t.grid->InsertNextCell(VTK_POLY_LINE, static_cast<vtkIdType>(zero.size()), zero.data());
      const std::vector<vtkIdType> wiggle = ids_of(g.wiggle, 0, g.wiggle.count);
      t.grid->InsertNextCell(VTK_POLY_LINE, static_cast<vtkIdType>(wiggle.size()), wiggle.data());
      t.grid->GetCellData()->SetScalars(cell_scalars(n, false));
      // The transform acts on the geometry and the actor's position is applied after it, so
      // update_view can turn and scale a trace about its own origin without moving it from its
      // receiver.
      t.transform->Identity();
      t.filter->SetTransform(t.transform);
      t.filter->SetInputData(t.grid);
      t.mapper->SetInputConnection(t.filter->GetOutputPort());
      t.mapper->SetLookupTable(lookup);
      t.mapper->SetScalarModeToUseCellData();
      t.mapper->SetScalarRange(0, 2);
      t.actor->SetMapper(t.mapper);
      // A follower turns towards the camera it is given, so it needs the active camera of this
      // view.
      if (view != nullptr) t.actor->SetCamera(view->GetActiveCamera());
      t.actor->GetProperty()->SetLineWidth(1);
      t.actor->SetPosition(positions.at(k, 0), positions.at(k, 1), positions.at(k, 2));
      // A reused actor may still be in the view, so it is taken out before it is added again.
      remove_actor(t.actor);
      add_actor(t.actor);
    }
    return;
  }

  remove_3d();
  if (traces_2d.size() != m) {
    remove_2d();
    traces_2d.resize(m);
    for (Trace2D& t : traces_2d) {
      t.data = vtkSmartPointer<vtkPolyData>::New();
      t.actor = vtkSmartPointer<vtkActor2D>::New();
    }
  }
  // One maximum is taken over the whole entry and handed to each wiggle_2d call, so the traces
  // share a common reference.
  const double largest = largest_absolute_sample(traces);
  for (uint64_t k = 0; k < m; ++k) {
    Trace2D& t = traces_2d[k];
    const WiggleGeometry g = wiggle_2d(traces.get_row(k), k, m, largest, mode);
    const uint64_t n = g.quads.count / 4;
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    const std::vector<vtkIdType> zero = ids_of(g.zero_line, 0, g.zero_line.count);
    lines->InsertNextCell(static_cast<vtkIdType>(zero.size()), zero.data());
    const std::vector<vtkIdType> wiggle = ids_of(g.wiggle, 0, g.wiggle.count);
    lines->InsertNextCell(static_cast<vtkIdType>(wiggle.size()), wiggle.data());
    for (uint64_t q = 0; q < n; ++q) {
      const std::vector<vtkIdType> ids = ids_of(g.quads, 4 * q, 4);
      polys->InsertNextCell(4, ids.data());
    }
    t.data->Initialize();
    t.data->SetPoints(points_of(g));
    t.data->SetLines(lines);
    t.data->SetPolys(polys);
    t.data->GetCellData()->SetScalars(cell_scalars(n, true));
    auto coordinate = vtkSmartPointer<vtkCoordinate>::New();
    // In normalized viewport coordinates 0 to 1 spans the view, so the overlay stays put when the
    // camera moves and grows with the window.
    coordinate->SetCoordinateSystemToNormalizedViewport();
    auto mapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
    mapper->SetInputData(t.data);
    mapper->SetTransformCoordinate(coordinate);
    mapper->SetLookupTable(lookup);
    mapper->SetScalarModeToUseCellData();
    mapper->SetScalarRange(0, 2);
    t.actor->SetMapper(mapper);
    t.actor->GetProperty()->SetLineWidth(1);
    remove_actor_2d(t.actor);
    add_actor_2d(t.actor);
  }
}

// Moves the existing 3D actors to the current receiver positions without rebuilding their
// geometry.
void dv_GUIPanel_SR_SeismPlot::place_traces() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  auto* list = dynamic_cast<dv_GUIPanel_SR_Seism*>(find_tree_ancestor());
  if (root == nullptr || list == nullptr || list->table == nullptr || traces_3d.empty()) return;
  const wxArrayInt selected = list->table->GetSelectedRows();
  if (selected.IsEmpty()) return;
  const uint64_t entry = static_cast<uint64_t>(*std::min_element(selected.begin(), selected.end()));
  const int64_t group = entry < root->seismograms.receiver_group.count ? root->seismograms.receiver_group.data[entry] : 0;
  const Matrix positions = trace_positions(root->receivers, group, traces_3d.size());
  for (uint64_t k = 0; k < traces_3d.size(); ++k) {
    traces_3d[k].actor->SetPosition(positions.at(k, 0), positions.at(k, 1), positions.at(k, 2));
  }
}

void dv_GUIPanel_SR_SeismPlot::show_actors(bool shown) {
  for (Trace3D& t : traces_3d) shown ? add_actor(t.actor) : remove_actor(t.actor);
  for (Trace2D& t : traces_2d) shown ? add_actor_2d(t.actor) : remove_actor_2d(t.actor);
}

// Applies the widget values to what build_plot made. A hidden node only takes its actors out and
// leaves the remaining work to the next visible update.
void dv_GUIPanel_SR_SeismPlot::update_view() {
  if (!node_visible()) {
    show_actors(false);
    return;
  }
  show_actors(true);
  // built_area_mode starts at -1, which matches no selection, so the first visible update calls
  // build_plot. The area mode shapes the geometry itself, unlike the colours and scales below.
  if (static_cast<int64_t>(area_mode.selection) != built_area_mode) {
    built_area_mode = static_cast<int64_t>(area_mode.selection);
    build_plot();
  }
  const double t = transparency.get_value();
  uint64_t rgb[3] = {0, 0, 0};
  colour.get_rgb(rgb);
  if (lookup != nullptr) {
    // Opacity is one minus the transparency, so 0.3 gives 0.7 for all three entries. Only the
    // filled areas take the chosen colour; a channel of 240 becomes 240 / 256 = 0.9375.
    lookup->SetTableValue(0, 0.5, 0.5, 0.5, 1 - t);
    lookup->SetTableValue(1, 0, 0, 0, 1 - t);
    lookup->SetTableValue(2, rgb[0] / 256.0, rgb[1] / 256.0, rgb[2] / 256.0, 1 - t);
    lookup->Modified();
  }
  static const double kTurn[] = {0, 180, 270, 90};  // Bottom, Top, Left, Right
  // The clamp keeps an out-of-range selection inside the array; it then reads the last angle, 90.
  const double turn = kTurn[std::min<uint64_t>(direction.selection, 3)];
  for (Trace3D& trace : traces_3d) {
    trace.transform->Identity();
    trace.transform->RotateZ(turn);
    // vtkTransform premultiplies by default, so points are scaled first and turned afterwards, and
    // amplitude and time act along the trace's own axes. With amplitude 2, time 3 and a turn of 90
    // degrees, (1, 1) becomes (2, 3) and then (-3, 2).
    trace.transform->Scale(amplitude.get_value(), time_scale.get_value(), 1);
    trace.transform->Modified();
  }
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  // Receivers that changed since the last placing need new actor positions only, so build_plot is
  // not called.
  if (root != nullptr && later(root->receivers_stamp, stamp)) {
    take_change_stamp(stamp);
    place_traces();
  }
}

// Both factories spell out the base pointer as return type, because the lambdas would otherwise
// return two different types.
void register_seismogram_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kSeismogramListNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Seism(p); });
  node_types.add(kSeismogramPlotNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_SeismPlot(p); });
}
