/*
 * Puts the first-arrival settings form and its two curve views into the scene tree and draws the
 * curves with VTK. The form finds the seismic root above it and hands both computations to that
 * root; each view pulls the arrival times and receivers from the same root and turns them into
 * polylines. Geometry is rebuilt only when the root's stamps are newer than the view's own, while
 * colour, opacity and visibility are applied on every update. The pipeline must exist before an
 * update can draw anything.
 */
#include "code/seismic/ui/arrival_time_nodes.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include "code/i18n/message_catalog.h"
#include "code/seismic/seismic_plot_geometry.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/data_summary_run_options_and_results.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// The row pointer is taken by reference because next_sizer_row moves it on: after the call the
// caller's row is the one below the button, ready for the next widget.
wxButton* add_button_row(wxWindow* panel, wxSizer*& row, const wxString& label) {
  auto* button = new wxButton(panel, wxID_ANY, label);
  row->Add(button, wxSizerFlags().Border(wxALL, 2));
  next_sizer_row(row);
  return button;
}

constexpr auto kViewPanel = [] {
  using N = dv_GUIPanel_SR_ArrivalTime_ExTh;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::transparency>()),
                  P::row(P::widget<&N::colour>()),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

}  // namespace

// ---- settings node ----

dv_GUIPanel_SR_ArrivalTime::dv_GUIPanel_SR_ArrivalTime(wxWindow* parent_window)
    : SeismicFieldForm(parent_window, arrival_time_form_fields()) {}

// Replaces the base form's layout, so that one button stands above the fields and one below. Each
// field gets a row of its own here; the row numbers in the field table are not consulted.
void dv_GUIPanel_SR_ArrivalTime::build_panel() {
  wxSizer* row = get_current_sizer(this);
  add_button_row(this, row, catalogue(msg_run_forward_model))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    on_run_forward_model();
  });
  for (size_t i = 0; i < fields.size(); ++i) {
    attach_tool(widgets[i].get(), this, row);
    next_sizer_row(row);
  }
  add_button_row(this, row, catalogue(msg_run_inversion))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    on_run_inversion();
  });
  Layout();
  // Both view nodes are created along with this panel, with this node's tree item handed over as
  // their place in the tree.
  const wxTreeItemId item = find_tree_item();
  for (int type : kArrivalTimeViewTypes) {
    create_scene_node(GetParent(), find_tree(), renderer, type, item, nullptr);
  }
}

void dv_GUIPanel_SR_ArrivalTime::on_run_forward_model() {
  if (dv_GUIPanel_SeismicRoot* root = find_seismic_root(this)) root->RunArrivalTime_ForwModel();
}

void dv_GUIPanel_SR_ArrivalTime::on_run_inversion() {
  if (dv_GUIPanel_SeismicRoot* root = find_seismic_root(this)) root->RunArrivalTime_Inversion();
}

// ---- the two views ----

dv_GUIPanel_SR_ArrivalTime_ExTh::dv_GUIPanel_SR_ArrivalTime_ExTh(wxWindow* parent_window, bool picked)
    : dv_GUIPanel(parent_window), is_picked(picked) {}

void dv_GUIPanel_SR_ArrivalTime_ExTh::define_properties() {
  // The two views can be shown together, so their starting colours differ: blue for picked times,
  // green for calculated ones.
  colour.setup(wstring_from_utf16(tr(msg_colour)), is_picked ? wxColour(64, 128, 255) : wxColour(64, 255, 128));
}

void dv_GUIPanel_SR_ArrivalTime_ExTh::build_panel() { build_declared_panel(*this, kViewPanel); }

void dv_GUIPanel_SR_ArrivalTime_ExTh::build_pipeline() {
  points = vtkSmartPointer<vtkPoints>::New();
  lines = vtkSmartPointer<vtkCellArray>::New();
  data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(points);
  data->SetLines(lines);
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputData(data);
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
}

void dv_GUIPanel_SR_ArrivalTime_ExTh::update_view() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr || actor == nullptr) return;
  // The first update draws whatever the table holds.
  if (!drawn || static_cast<int32_t>(root->arrival_time_stamp - stamp) > 0 ||
      static_cast<int32_t>(root->receivers_stamp - stamp) > 0) {
    // The stamp is renewed before the curves are built, so later updates skip the rebuild until
    // the root's times or receivers change again. The test above casts the unsigned difference to
    // a signed number, which keeps the order right across a counter wrap: a root stamp of 1
    // against a view stamp of 4294967294 gives 3, hence newer.
    take_change_stamp(stamp);
    drawn = true;
    const ArrivalCurves curves = arrival_time_curves(root->arrival_times, root->receivers, is_picked);
    // SetPoint neither allocates nor checks its index, so the array gets its full size first.
    points->SetNumberOfPoints(static_cast<vtkIdType>(curves.x.count));
    for (uint64_t i = 0; i < curves.x.count; ++i) {
      points->SetPoint(static_cast<vtkIdType>(i), curves.x.data[i], curves.y.data[i], curves.z.data[i]);
    }
    // SetPoint does not mark the array as changed; without this call the mapper could go on
    // drawing the old curves.
    points->Modified();
    lines->Reset();
    for (uint64_t s = 0; s < curves.lines.count; ++s) {
      const Int64Array& line = curves.lines.data[s];
      // The announced length must be followed by exactly that many InsertCellPoint calls. The
      // numbers in each line are indices into the points set above.
      lines->InsertNextCell(static_cast<vtkIdType>(line.count));
      for (uint64_t i = 0; i < line.count; ++i) lines->InsertCellPoint(static_cast<vtkIdType>(line.data[i]));
    }
    lines->Modified();
    data->Modified();
  }
  // A view without a visibility widget counts as visible. Transparency is the complement of VTK's
  // opacity: 0.25 gives 0.75.
  if (visible_widget == nullptr || visible_widget->is_visible()) {
    actor->GetProperty()->SetOpacity(1 - transparency.get_value());
    colour.apply_to_property(actor->GetProperty());
    add_actor(actor);
  } else {
    remove_actor(actor);
  }
}

void dv_GUIPanel_SR_ArrivalTime_ExTh::destroy_view() {
  // The actor leaves the renderer before the base class tears the view down; it is null if the
  // pipeline was never built.
  if (actor != nullptr) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

void register_arrival_time_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kArrivalTimeNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_ArrivalTime(p); });
  // One class serves both views; the flag fixed here decides which times it draws and its starting
  // colour.
  node_types.add(kArrivalTimePickedNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_ArrivalTime_ExTh(p, true); });
  node_types.add(kArrivalTimeCalculatedNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_ArrivalTime_ExTh(p, false); });
}
