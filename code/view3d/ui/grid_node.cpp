/*
 * Builds a flat rectilinear grid, draws it as a wireframe actor, and ties its look to the node's
 * widgets. define_properties sets up the widgets and build_pipeline makes the VTK objects with a
 * placeholder grid; after that, update_view carries widget values into the actor. The node counts
 * and the centring decide the coordinates, which are kept twice: as DoubleArrays, which the point
 * picker reads, and as VTK arrays, which the mapper draws. Position, rotation and scale go to the
 * actor alone, so the stored coordinates stay untransformed. Saving and loading both run from one
 * field table.
 */
#include "code/view3d/ui/grid_node.h"

#include <vtkActor.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/view3d/grid_geometry.h"
#include "code/widgets/colour_values.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "generated/i18n/catalog/section_cells_orientation_and_palette.h"

namespace {

WString text_of(const char16_t* t) { return wstring_from_utf16(t); }
WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// The position in this list is the orientation number: orientation_index finds the combo's text
// here. The texts are not translated, so the comparison holds in every language.
constexpr const char16_t* kOrientations[3] = {u"XY", u"XZ", u"YZ"};
// Nodes, not cells: 11 nodes along an axis bound 10 cells.
constexpr int kFirstGridNodes = 11;

// Copies value by value, so the VTK array does not depend on the DoubleArray's memory afterwards.
vtkSmartPointer<vtkDoubleArray> array_of(const DoubleArray& values) {
  auto a = vtkSmartPointer<vtkDoubleArray>::New();
  a->SetNumberOfValues(static_cast<vtkIdType>(values.count));
  for (uint64_t i = 0; i < values.count; ++i) a->SetValue(static_cast<vtkIdType>(i), values.data[i]);
  return a;
}

using GridField = RecordField<dv_GUIPanel_Grid, dv_Tool>;
// Pairs each saved widget with its record key. Save and load share the table, so a widget added
// here takes part in both, and changing a key affects records already written with it.
constexpr GridField kGridFields[] = {
    GridField::member<&dv_GUIPanel_Grid::name_widget>(scene_key_name),
    GridField::member<&dv_GUIPanel_Grid::visible_widget>(scene_key_visible),
    GridField::member<&dv_GUIPanel_Grid::transparency>(scene_key_transparency),
    GridField::member<&dv_GUIPanel_Grid::line_colour>(scene_key_color),
    GridField::member<&dv_GUIPanel_Grid::orientation>(scene_key_orientation),
    GridField::member<&dv_GUIPanel_Grid::dim1>(scene_key_dim1),
    GridField::member<&dv_GUIPanel_Grid::dim2>(scene_key_dim2),
    GridField::member<&dv_GUIPanel_Grid::centred>(scene_key_centered),
    GridField::member<&dv_GUIPanel_Grid::transform_widget>(scene_key_rototranslation)
};
constexpr RecordTable<dv_GUIPanel_Grid, dv_Tool> kGridRecord{scene_key_grid, kGridFields};

// The panel's layout, one P::row per line of widgets, built at compile time from member pointers.
constexpr auto kGridPanel = [] {
  using N = dv_GUIPanel_Grid;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>(), P::centre_button<&N::centre_button>(),
                         P::widget<&N::transparency>()),
                  P::row(P::widget<&N::line_colour>()),
                  P::row(P::widget<&N::orientation>()),
                  P::row(P::widget<&N::dim1>(), P::widget<&N::dim2>()),
                  P::row(P::widget<&N::centred>()),
                  P::row(P::widget<&N::transform_widget>()));
}();

}  // namespace

dv_GUIPanel_Grid::dv_GUIPanel_Grid(wxWindow* parent_window) : dv_GUIPanel(parent_window) {}

dv_GUIPanel_Grid::~dv_GUIPanel_Grid() = default;

void dv_GUIPanel_Grid::define_properties() {
  WStringArray items;
  // Filled in the order of kOrientations, so item 0 is XY.
  for (const char16_t* o : kOrientations) items.push_back(text_of(o));
  orientation.setup(text_of(msg_orientation), std::move(items), 0, true);
  dim1.setup(text_of(msg_number_of_dim1_cells), 10, 1, 100, true, true, true, 100);
  dim2.setup(text_of(msg_number_of_dim2_cells), 10, 1, 100, true, true, true, 100);
  centred.setup(text_of(msg_centered), true);
}

// Leaves node_counts at -1, so the first visible update finds all three axes changed and replaces
// this placeholder with the size the widgets ask for.
void dv_GUIPanel_Grid::build_pipeline() {
  // 11 x 11 nodes in the XY plane until the first update sizes it.
  for (int a = 0; a < 3; ++a) grid_axis_coordinates(a < 2 ? kFirstGridNodes : 1, false, coordinates[a]);
  for (int a = 0; a < 3; ++a) arrays[a] = array_of(coordinates[a]);
  grid = vtkSmartPointer<vtkRectilinearGrid>::New();
  grid->SetDimensions(kFirstGridNodes, kFirstGridNodes, 1);
  grid->SetXCoordinates(arrays[0]);
  grid->SetYCoordinates(arrays[1]);
  grid->SetZCoordinates(arrays[2]);
  mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  mapper->SetInputData(grid);
  actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetRepresentationToWireframe();
  add_actor(actor);
}

void dv_GUIPanel_Grid::build_panel() { build_declared_panel(*this, kGridPanel); }

// The parents' widgets are linked by pointer, each only when this node has the matching widget.
// Null data leaves the present links alone.
void dv_GUIPanel_Grid::set_source_data(void* data) {
  if (data == nullptr) return;
  const auto* source = static_cast<const GridSourceData*>(data);
  if (visible_widget != nullptr) visible_widget->parent_visible = source->parent_visible;
  if (transform_widget != nullptr) transform_widget->parent_transform = source->parent_transform;
}

// Goes by the selected text, not by an index; a text that matches none of the three counts as XY.
int dv_GUIPanel_Grid::orientation_index() const {
  const WString text = orientation.get_selected_text();
  for (int o = 0; o < 3; ++o) {
    if (text.view() == std::u16string_view(kOrientations[o])) return o;
  }
  return kGridXY;
}

bool dv_GUIPanel_Grid::is_visible() const { return visible_widget != nullptr && visible_widget->is_visible(); }

// Recomputes just the axes whose node count changed, or all three when the centring did, since
// centring shifts every coordinate. For example, going from 11, 11, 1 nodes to 21, 11, 1 rebuilds
// x and keeps the y and z arrays.
void dv_GUIPanel_Grid::rebuild_coordinates(bool centring_changed) {
  const GridNodeCounts counts = grid_node_counts(orientation_index(), dim1.get_value(), dim2.get_value());
  const int64_t wanted[3] = {counts.x, counts.y, counts.z};
  const bool centre = centred.get_value();
  bool rebuilt = false;
  for (int a = 0; a < 3; ++a) {
    if (!centring_changed && wanted[a] == node_counts[a]) continue;
    DoubleArray values;
    // On failure the axis keeps its old coordinates, array and count together. A changed count
    // therefore still differs from node_counts and is tried again at the next visible update.
    if (!grid_axis_coordinates(wanted[a], centre, values)) continue;
    coordinates[a] = std::move(values);
    arrays[a] = array_of(coordinates[a]);
    node_counts[a] = wanted[a];
    rebuilt = true;
  }
  if (!rebuilt) return;
  // The new grid takes all three arrays, rebuilt or kept. Its dimensions come from the coordinates
  // held and not from the wanted counts, so they match the arrays even when one axis could not be
  // rebuilt.
  grid = vtkSmartPointer<vtkRectilinearGrid>::New();
  grid->SetDimensions(static_cast<int>(coordinates[0].count), static_cast<int>(coordinates[1].count),
                      static_cast<int>(coordinates[2].count));
  grid->SetXCoordinates(arrays[0]);
  grid->SetYCoordinates(arrays[1]);
  grid->SetZCoordinates(arrays[2]);
  mapper->SetInputData(grid);
}

// A hidden grid only loses its actor; its geometry and colours are brought up to date when it is
// shown again.
void dv_GUIPanel_Grid::update_view() {
  if (!actor) return;
  if (is_visible()) {
    add_actor(actor);
    const int64_t now = centred.get_value() ? 1 : 0;
    // last_centred is written only while the grid is visible, so a centring switched while hidden
    // is still noticed at the next visible update.
    const bool changed = now != last_centred;
    last_centred = now;
    rebuild_coordinates(changed);
    actor->GetProperty()->SetOpacity(opacity_of_transparency(transparency.get_value()));
    line_colour.apply_to_property(actor->GetProperty());
    if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  } else {
    remove_actor(actor);
  }
  centre_button.update_enabled();
}

// The actor leaves the view before the base class tears down its part.
void dv_GUIPanel_Grid::destroy_view() {
  if (actor) remove_actor(actor);
  dv_GUIPanel::destroy_view();
}

bool dv_GUIPanel_Grid::save_record(WString& key, JsonValue& record, const WString& folder) {
  return kGridRecord.save(*this, key, record, folder);
}

bool dv_GUIPanel_Grid::load_record(WString key, JsonValue& record, const WString& folder) {
  return kGridRecord.load(*this, key, record, folder);
}

void register_grid_node(NodeTypeRegistry& node_types) {
  node_types.add(kGridNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_Grid(parent); });
}
