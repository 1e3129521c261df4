/*
 * Draws the project's shown quadrupoles as a cloud of coloured points or as number labels, with
 * highlighted ones enlarged on top. update_view drives it all: it refreshes the derived values in
 * the ERT root, picks the shown rows, then has rebuild_points place them and refresh_values fill
 * in the selected column. The point, label and highlight pipelines share one set of points, and
 * entry k of the points, scalars and rounded values stands for shown row k. build_pipeline must
 * run before update_view, since the latter writes straight into those VTK objects.
 */
#include "code/ert/ui/quadrupole_node.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkLabelPlacementMapper.h>
#include <vtkMapperCollection.h>
#include <vtkPointData.h>
#include <vtkPointSetToLabelHierarchy.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyVertex.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_node_creators.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/quadrupole_view.h"
#include "code/i18n/column_labels.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "ert/editing/quadrupole_columns.h"
#include "ert/model/data_columns.h"
#include "generated/i18n/catalog/display_modes_of_data_objects.h"
#include "generated/i18n/catalog/labels_and_colour_scale.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/measurement_columns.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

// What the node calls through the registry: its "Tools".
using QuadrupoleNodeCalls = ToolCalls<kErtMeasurementsTool>;

namespace {

// Factor on the point size for highlighted quadrupoles: a slider value of 5 draws them 25 pixels
// wide.
constexpr double kHighlightPointScale = 5.0;
constexpr int kLabelFrameWidth = 10;
// The label hierarchy finds its numbers by this name, so the array in the point data and
// SetLabelArrayName must both use it.
constexpr char kRoundedArrayName[] = "Scalar_Extra";

WString key(const char16_t* text) { return wstring_from_utf16(text); }

// The columns the "Measurement Type" list offers, in its order.
using Q = QuadQuantity;
// update_view selects an entry by index through kDefaultQuantityWithVoltages, so reordering this
// list changes which quantity that constant picks. The size is fixed: too few entries would
// compile and leave zero-valued quantities at the end.
constexpr Q kQuantities[kQuadrupoleQuantityCount] = {
    Q::kK, Q::kV, Q::kRes, Q::kAppRes, Q::kIp, Q::kI,
    Q::kStdV, Q::kStdRes, Q::kStdVPerc, Q::kStdResPerc, Q::kStdIp, Q::kStdIpPerc,
    Q::kCalcV, Q::kCalcRes, Q::kCalcAppRes, Q::kCalcIp,
    Q::kCalcStdV, Q::kCalcStdRes, Q::kCalcStdVPerc, Q::kCalcStdResPerc, Q::kCalcStdIp, Q::kCalcStdIpPerc,
    Q::kDistTxRx, Q::kDistanceFactor,
};

// Packs all ids into one poly-vertex cell, so a whole cloud is a single cell however many points
// it has. The id list is sized first because SetId writes into existing slots. Empty ids give a
// cell that draws nothing.
vtkSmartPointer<vtkPolyVertex> vertex_of(const Int64Array& ids) {
  auto vertex = vtkSmartPointer<vtkPolyVertex>::New();
  vertex->GetPointIds()->SetNumberOfIds(static_cast<vtkIdType>(ids.count));
  for (uint64_t i = 0; i < ids.count; ++i) vertex->GetPointIds()->SetId(static_cast<vtkIdType>(i), ids.data[i]);
  return vertex;
}

// Ids 0 to n-1, so n = 3 gives 0, 1, 2. The numbering is skipped if the array cannot be resized.
Int64Array first_ids(uint64_t n) {
  Int64Array ids;
  if (ids.resize(n)) ids.iota();
  return ids;
}

using QuadrupoleField = RecordField<dv_GUIPanel_ER_Quad, dv_Tool>;
// Saving and loading both walk this table, so a widget added here is stored and restored together.
// quantity_chosen is not part of it; load_record sets that flag itself.
constexpr QuadrupoleField kQuadrupoleFields[] = {
    QuadrupoleField::member<&dv_GUIPanel_ER_Quad::visible_widget>(scene_key_visible),
    QuadrupoleField::member<&dv_GUIPanel_ER_Quad::transparency>(scene_key_transparency),
    QuadrupoleField::member<&dv_GUIPanel_ER_Quad::point_size>(scene_key_size),
    QuadrupoleField::member<&dv_GUIPanel_ER_Quad::view_as_label>(scene_key_label_visible),
    QuadrupoleField::member<&dv_GUIPanel_ER_Quad::label_size>(scene_key_label_size),
    QuadrupoleField::member<&dv_GUIPanel_ER_Quad::digits>(scene_key_numdigit),
    QuadrupoleField::member<&dv_GUIPanel_ER_Quad::quantity>(scene_key_type),
    QuadrupoleField::member<&dv_GUIPanel_ER_Quad::show_skipped>(scene_key_showskipped)};
constexpr RecordTable<dv_GUIPanel_ER_Quad, dv_Tool> kQuadrupoleRecord{scene_key_quadrupoles, kQuadrupoleFields};

constexpr auto kQuadrupolePanel = [] {
  using N = dv_GUIPanel_ER_Quad;
  using P = PanelPart<N>;
  return P::panel(P::row(P::step(follows_node_visibility<N, &N::view_as_label>),
                         P::widget<&N::visible_widget>(),
                         P::widget<&N::centre_button>(),
                         P::widget<&N::transparency>()),
                  P::row(P::widget<&N::point_size>()),
                  P::row(P::widget<&N::view_as_label>(), P::widget<&N::label_size>(), P::widget<&N::digits>()),
                  P::row(P::widget<&N::quantity>()),
                  P::row(P::widget<&N::show_skipped>()));
}();

}  // namespace

dv_GUIPanel_ER_Quad::dv_GUIPanel_ER_Quad(wxWindow* parent_window) : dv_GUIPanel_Color(parent_window) {
  add_type_tag(key(tag_dv_GUIPanel_ER_Quad));
  centre_button.node = this;
  point_size.setup(key(tr(msg_size_px)), 5, 1, 30, true, true, true, 30);
  view_as_label.setup(key(tr(msg_view_as_label)), false);
  label_size.setup(key(tr(msg_size)), 10, 1, 50, true, true, true, 50);
  digits.setup(key(tr(msg_max_number_of_fractional_digits)), 0, 0, 10, true, true, true, 11);
}

void dv_GUIPanel_ER_Quad::define_properties() {
  WStringArray items;
  // The entry text doubles as the lookup key: quantity_column passes the selected text to
  // column_values_by_label, which matches it through translated_column_label. An entry worded
  // differently from the translated column label would not find its column.
  for (Q q : kQuantities) items.push_back_copy(column_label(column_of(q)));
  quantity.setup(key(tr(msg_measurement_type)), std::move(items), 0, false);
  show_skipped.setup(key(tr(msg_show_skipped_data)), false);
}

bool dv_GUIPanel_ER_Quad::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kQuadrupoleRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_ER_Quad::load_record(WString record_key, JsonValue& record, const WString& folder) {
  if (!kQuadrupoleRecord.load(*this, record_key, record, folder)) return false;
  // Keeps the stored quantity: without this flag the first update_view with data could replace it
  // by the voltage default. A failed load leaves the flag alone.
  quantity_chosen = true;
  return true;
}

void dv_GUIPanel_ER_Quad::build_panel() {
  build_declared_panel(*this, kQuadrupolePanel);
  create_scene_node(GetParent(), find_tree(), renderer, kErtQuadrupoleChildTypes[0], find_tree_item(), nullptr);
}

void dv_GUIPanel_ER_Quad::build_pipeline() {
  dv_GUIPanel_Color::build_pipeline();
  points = vtkSmartPointer<vtkPoints>::New();
  cells = vtkSmartPointer<vtkCellArray>::New();
  data = vtkSmartPointer<vtkPolyData>::New();
  scalars = vtkSmartPointer<vtkDoubleArray>::New();
  rounded = vtkSmartPointer<vtkDoubleArray>::New();
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  actor = vtkSmartPointer<vtkActor>::New();
  highlight_cells = vtkSmartPointer<vtkCellArray>::New();
  highlight_data = vtkSmartPointer<vtkPolyData>::New();
  highlight_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  highlight_actor = vtkSmartPointer<vtkActor>::New();

  // One placeholder point with one value in each array and one vertex with id 0, so that counts
  // and ids agree before the first update_view brings real data.
  points->InsertNextPoint(0, 0, 0);
  scalars->InsertNextValue(0);
  rounded->SetName(kRoundedArrayName);
  rounded->InsertNextValue(0);
  vertex = vertex_of(first_ids(1));
  cells->InsertNextCell(vertex);
  data->SetPoints(points);
  data->SetVerts(cells);
  data->GetPointData()->SetScalars(scalars);
  data->GetPointData()->AddArray(rounded);
  // Both mappers get the same colour setup, so a highlighted point keeps the colour it has in the
  // main cloud. With the table range off, a mapper goes by its own scalar range.
  for (vtkPolyDataMapper* m : {mapper.Get(), highlight_mapper.Get()}) {
    colour_mapper(m);
    m->UseLookupTableScalarRangeOff();
  }
  mapper->SetInputData(data);
  actor->SetMapper(mapper);

  label_transform = vtkSmartPointer<vtkTransform>::New();
  label_filter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  label_hierarchy = vtkSmartPointer<vtkPointSetToLabelHierarchy>::New();
  label_mapper = vtkSmartPointer<vtkLabelPlacementMapper>::New();
  label_actor = vtkSmartPointer<vtkActor2D>::New();
  // The label actor is 2D and cannot carry the node's 3D transform, so the points are transformed
  // here, before the labels are placed.
  label_filter->SetInputData(data);
  label_filter->SetTransform(label_transform);
  label_hierarchy->SetInputConnection(label_filter->GetOutputPort());
  // Labels read the rounded array, while colouring uses the unrounded scalars; changing the digits
  // therefore leaves the colours as they are.
  label_hierarchy->SetLabelArrayName(kRoundedArrayName);
  vtkTextProperty* text = label_hierarchy->GetTextProperty();
  text->SetColor(0, 0, 0);
  text->BoldOff();
  text->ItalicOff();
  text->ShadowOff();
  text->SetJustificationToCentered();
  text->SetVerticalJustificationToCentered();
  label_mapper->SetInputConnection(label_hierarchy->GetOutputPort());
  label_mapper->SetShapeToRect();
  label_mapper->SetStyleToFilled();
  label_mapper->SetMargin(kLabelFrameWidth);
  label_mapper->SetBackgroundOpacity(1.0);
  label_actor->SetMapper(label_mapper);

  highlight_vertex = vertex_of(first_ids(1));
  highlight_cells->InsertNextCell(highlight_vertex);
  // Shares points and scalars with the main cloud; just the cells differ, and their ids index the
  // same points.
  highlight_data->SetPoints(points);
  highlight_data->SetVerts(highlight_cells);
  highlight_data->GetPointData()->SetScalars(scalars);
  highlight_data->GetPointData()->AddArray(rounded);
  highlight_mapper->SetInputData(highlight_data);
  highlight_actor->SetMapper(highlight_mapper);
}

// Takes the actors out of the view; the members still hold the pipeline objects.
void dv_GUIPanel_ER_Quad::destroy_view() {
  remove_actor(actor);
  remove_actor(highlight_actor);
  remove_actor_2d(label_actor);
}

// Returns the column for the whole table, not just the shown rows, after bringing the derived
// values up to date. Without an ERT root the result is empty, which refresh_values takes as
// nothing to update.
DoubleArray dv_GUIPanel_ER_Quad::quantity_column(const WString& label) {
  DoubleArray values;
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root == nullptr) return values;
  const DerivedDataCache& derived = refresh_quad_derived_values(root);
  column_values_by_label(copy_wstring(label), root->data.settings, root->data.electrodes, root->data.quadrupoles,
                         derived, values, translated_column_label);
  return values;
}

DoubleArray dv_GUIPanel_ER_Quad::get_scalar_values() { return quantity_column(quantity.get_selected_text()); }

void dv_GUIPanel_ER_Quad::rebuild_points(const Int64Array& shown) {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root == nullptr) return;
  // The signed difference keeps the comparison right when the 32-bit counter wraps. With
  // point_stamp 5 and a table stamp of 8 it is -3, so the points are stale; equal stamps give 0
  // and the rebuild is skipped.
  const bool stale = static_cast<int32_t>(point_stamp - root->data.quadrupole_stamp) < 0 ||
                     static_cast<int32_t>(point_stamp - show_skipped.change_stamp) < 0;
  if (!stale) return;
  DoubleArray x, y, z;
  shown_positions(root->data.derived, shown, x, y, z);
  points->SetNumberOfPoints(static_cast<vtkIdType>(shown.count));
  for (uint64_t k = 0; k < shown.count && k < x.count; ++k) {
    points->SetPoint(static_cast<vtkIdType>(k), x.data[k], y.data[k], z.data[k]);
  }
  points->Modified();
  // Ids count positions in the shown set, not table rows: shown rows 2, 5 and 7 become points 0, 1
  // and 2.
  vertex = vertex_of(first_ids(shown.count));
  // Without the reset the previous cell would remain, with ids that may lie beyond a now shorter
  // point list.
  cells->Reset();
  cells->InsertNextCell(vertex);
  cells->Modified();
  data->SetPoints(points);
  data->SetVerts(cells);
  data->Modified();
  // Taken last, so later calls return early until the table or the skipped-data check changes
  // again.
  take_change_stamp(point_stamp);
}

// Runs on each visible update, without a stamp check, since the quantity, the digits or the
// derived values can change while the points stay put.
void dv_GUIPanel_ER_Quad::refresh_values(const Int64Array& shown) {
  WString label = quantity.get_selected_text();
  const DoubleArray column = quantity_column(label);
  // An empty column leaves the arrays, the node name and the colour range as they were.
  if (column.count == 0) return;
  // The node takes the quantity's label as its name. The label is moved away here, so this has to
  // follow the column lookup.
  if (name_widget != nullptr) name_widget->set_name(std::move(label));
  const DoubleArray values = shown_values(column, shown);
  const DoubleArray labels = label_values(values, digits.get_value());
  scalars->SetNumberOfValues(static_cast<vtkIdType>(values.count));
  rounded->SetNumberOfValues(static_cast<vtkIdType>(values.count));
  for (uint64_t k = 0; k < values.count; ++k) {
    scalars->SetValue(static_cast<vtkIdType>(k), values.data[k]);
    rounded->SetValue(static_cast<vtkIdType>(k), labels.data[k]);
  }
  scalars->Modified();
  rounded->Modified();
  data->GetPointData()->AddArray(rounded);
  data->GetPointData()->SetScalars(scalars);
  highlight_data->GetPointData()->SetScalars(scalars);
  double low = 0, high = 0;
  if (!value_span(values, low, high)) return;
  // The first usable span becomes the colour range; after that only the data limits follow the
  // values. If the first column spans 10 to 200 and the next 5 to 300, the data limits become 5
  // and 300 while the range stays 10 to 200, as long as range_set is kept.
  if (range_set == 0) {
    range_min = low;
    range_max = high;
    range_set = 1;
  }
  data_min = low;
  data_max = high;
  rebuild_transfer_function();
}

void dv_GUIPanel_ER_Quad::update_view() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root == nullptr) return;
  // Must come before rebuild_points, which reads the positions from the root's derived data
  // without refreshing them.
  refresh_quad_derived_values(root);
  const bool labels_on = view_as_label.is_visible();
  point_size.set_disabled(labels_on);
  label_size.set_disabled(!labels_on);
  digits.set_disabled(!labels_on);

  const QuadrupoleTable& table = root->data.quadrupoles;
  // Chooses the default quantity once, and waits for a table with rows because the choice depends
  // on whether voltages hold data. Without voltages the current selection stands. Setting the flag
  // either way keeps later updates from overriding the user's choice.
  if (!quantity_chosen && table.count > 0) {
    if (voltages_hold_data(table.voltage)) quantity.set_selection(kDefaultQuantityWithVoltages);
    quantity_chosen = true;
  }
  const Int64Array shown = quadrupole_shown_rows(table, show_skipped.get_value());
  // Translates the highlight into positions among the shown points, as the vertex ids require:
  // with rows 2, 5 and 7 shown, row 5 is position 1.
  const Int64Array positions = highlight_positions(highlight, shown, table.count);
  const bool visible = visible_widget == nullptr || visible_widget->is_visible();
  // A hidden node skips the rebuild and does not take a new stamp, so changes made meanwhile are
  // still seen as stale when it is shown again.
  if (visible) {
    rebuild_points(shown);
    // Rebuilt on each visible update, since no stamp tracks the highlight.
    highlight_vertex = vertex_of(positions);
    highlight_cells->Reset();
    highlight_cells->InsertNextCell(highlight_vertex);
    highlight_cells->Modified();
    highlight_data->SetPoints(points);
    highlight_data->SetVerts(highlight_cells);
    highlight_data->Modified();
    refresh_values(shown);
  }
  const bool any = shown.count > 0;
  const double opacity = 1.0 - transparency.get_value();
  // Points and labels exclude each other: switching labels on removes the point actor here and
  // adds the label actor below.
  if (visible && any && !labels_on) {
    add_actor(actor);
    if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
    actor->GetProperty()->SetOpacity(opacity);
    actor->GetProperty()->SetPointSize(static_cast<float>(point_size.get_value()));
  } else {
    remove_actor(actor);
  }
  // Independent of the label mode, so highlighted points stay visible among labels, still sized
  // from the point slider although it is disabled then.
  if (visible && any && positions.count > 0) {
    add_actor(highlight_actor);
    if (transform_widget != nullptr) transform_widget->apply_transform(highlight_actor, false);
    highlight_actor->GetProperty()->SetOpacity(opacity);
    highlight_actor->GetProperty()->SetPointSize(static_cast<float>(kHighlightPointScale * point_size.get_value()));
  } else {
    remove_actor(highlight_actor);
  }
  if (visible && any && labels_on) {
    add_actor_2d(label_actor);
    // Label boxes are filled with the view's background colour, so they cover what lies behind the
    // text; black is used when there is no renderer.
    double background[3] = {0, 0, 0};
    if (vtkRenderer* view = find_renderer()) view->GetBackground(background);
    label_mapper->SetBackgroundColor(background);
    label_mapper->SetStyleToFilled();
    // The labels' counterpart of apply_transform on the actors: writing into label_transform moves
    // them along with the points.
    if (transform_widget != nullptr) transform_widget->build_transform(label_transform);
    label_filter->SetInputData(data);
    vtkTextProperty* text = label_hierarchy->GetTextProperty();
    text->SetOpacity(opacity);
    text->SetFontSize(static_cast<int>(label_size.get_value()));
    // Makes the next render run the hierarchy again with the new font size and opacity.
    label_hierarchy->Modified();
  } else {
    remove_actor_2d(label_actor);
  }
  centre_button.update_enabled();
}

// Adds no menu entry; the request for a context menu opens the measurements tool directly.
void dv_GUIPanel_ER_Quad::fill_context_menu(wxMenu&) { open_measurements_tool(); }

void dv_GUIPanel_ER_Quad::open_measurements_tool() {
  open_ert_tool<QuadrupoleNodeCalls, kErtMeasurementsTool>(this);
}

// Registers the factory for this node type together with its tool calls. open_measurements_tool
// names the same QuadrupoleNodeCalls, so a further tool for this node belongs in that alias.
void register_quadrupole_node(NodeTypeRegistry& node_types) {
  node_types.add(kQuadrupoleNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ER_Quad(parent); },
                 QuadrupoleNodeCalls{});
}
