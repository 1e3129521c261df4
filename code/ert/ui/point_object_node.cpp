/*
 * Draws a list of scene points as spheres, text labels and tubes along the lines between them.
 * Coordinates, labels and groups are fetched through getters on each update. update_view drives
 * the work: it rebuilds the geometry, decides which actors show, then colours, sizes and places
 * them, in an order where the size is settled before it is used. Change stamps decide when the
 * point table and the marker centres are refreshed. A pick on the grid comes back through a
 * callback, appends points and requests an update, which leads into the same path.
 */
#include "code/ert/ui/point_object_node.h"

#include <string>

#include <wx/button.h>
#include <wx/grid.h>

#include <vtkActor.h>
#include <vtkAlgorithmOutput.h>
#include <vtkCellArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyVertex.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformFilter.h>
#include <vtkTubeFilter.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVectorText.h>

#include "code/i18n/message_catalog.h"
#include "code/i18n/type_tags.h"
#include "code/view3d/ui/grid_node.h"
#include "code/view3d/ui/grid_pick.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/palette_dialog.h"
#include "code/view3d/ui/project_root.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/position_rotation_and_scale.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/section_cells_orientation_and_palette.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

constexpr int kTubeSides = 8;
constexpr double kTubeRadiusPerSize = 0.1;

WString text(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }

// The elements of an initializer list are const and cannot be moved from, so a copy of each goes
// into the array.
WStringArray texts(std::initializer_list<WString> list) {
  WStringArray out;
  for (const WString& t : list) out.push_back_copy(copy_wstring(t));
  return out;
}

void set_colour(vtkActor* actor, const ViewColour& c) { actor->GetProperty()->SetColor(c.r, c.g, c.b); }

// The grid pick's receiver: the point-object node given at attach.
void receive_grid_point(const double point[3], void* node) {
  // A cast from void* adjusts nothing, so the pointer handed over at attach must be a
  // dv_GUIPanel_SR_Obj pointer; update_grid_pick passes this from a method of that class.
  static_cast<dv_GUIPanel_SR_Obj*>(node)->add_picked_point(point);
}

// The grid node of the project above node; null without one.
dv_GUIPanel_Grid* project_grid_node(BoxGUI* node) {
  auto* root = dynamic_cast<dv_GUIPanel_RootTemplate*>(
      find_ancestor_with_tag(node, wstring_from_utf16(tag_dv_GUIPanel_RootCommon)));
  // dynamic_cast passes null through, so a root without a grid node, or with a node of another
  // type there, gives null as well.
  return root != nullptr ? dynamic_cast<dv_GUIPanel_Grid*>(root->grid_node) : nullptr;
}

// vtkTransform by default multiplies a new step on the right, so the step added last acts on the
// text first. Translate(10, 0, 0) followed by Scale(2, 2, 2) takes x = 1 to 12, not to 22; the
// order of the steps therefore matters.
void apply_step(vtkTransform* transform, const LabelStep& step) {
  switch (step.kind) {
    case LabelStep::kTranslate: transform->Translate(step.a, step.b, step.c); break;
    case LabelStep::kRotateX: transform->RotateX(step.a); break;
    case LabelStep::kRotateY: transform->RotateY(step.a); break;
    case LabelStep::kRotateZ: transform->RotateZ(step.a); break;
    case LabelStep::kScale: transform->Scale(step.a, step.b, step.c); break;
  }
}

constexpr auto kPointObjectPanel = PanelPart<dv_GUIPanel_SR_Obj>::panel(point_object_rows<dv_GUIPanel_SR_Obj>(),
                                                                       // The panel closes with a gap.
                                                                       PanelPart<dv_GUIPanel_SR_Obj>::gap_rows(1));

}  // namespace

dv_GUIPanel_SR_Obj::dv_GUIPanel_SR_Obj(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  centre_button.node = this;
  show_marker.setup(text(msg_show_marker), true);
  show_line.setup(text(msg_show_line), true);
  // update_view tests the selection against 0 to hide the labels, so the entry for none has to
  // stay first.
  label_mode.setup(text(msg_show_label),
                   texts({text(msg_none), text(msg_group_id), text(msg_id_only), text(msg_absolute_numbering)}), 0,
                   false);
  // The selected index goes to label_placement as a plain number, so the order of these entries is
  // part of its input.
  plane.setup(text(msg_plane),
              texts({wstring_from_utf16(u"XY"), wstring_from_utf16(u"YZ"), wstring_from_utf16(u"ZX"),
                     wstring_from_utf16(u"-XY"), wstring_from_utf16(u"-YZ"), wstring_from_utf16(u"-ZX")}),
              0, false);
  angle.setup(text(msg_angle), 0, -180, 180, true, false, true, 3601);
  auto_size.setup(text(msg_auto), true);
  size.setup(text(msg_size_m), 0.5, 0, 100, true, true, true, 1000);
  pick.setup(text(msg_pick), false);
  snap.setup(text(msg_snap), false);
  step.setup(text(msg_step_m), 0);
  count.setup(text(msg_num), 0);
}

dv_GUIPanel_SR_Obj::~dv_GUIPanel_SR_Obj() = default;

// Reports success with an empty key and leaves the record untouched, so this class itself saves
// none of its widgets.
bool dv_GUIPanel_SR_Obj::save_record(WString& key, JsonValue&, const WString&) {
  key = WString();
  return true;
}

void dv_GUIPanel_SR_Obj::build_panel() { build_declared_panel(*this, kPointObjectPanel); }

void dv_GUIPanel_SR_Obj::add_palette_button(wxWindow* parent, wxSizer* row) {
  auto* palette_button = new wxButton(parent, wxWindow::NewControlId(), to_wx_string(text(msg_view_palette)));
  row->Add(palette_button, expand_layout());
  // The handler captures this, so the button must not outlive the node.
  palette_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_view_palette(); });
}

void dv_GUIPanel_SR_Obj::build_pipeline() {
  line_points = vtkSmartPointer<vtkPoints>::New();
  line_colours = vtkSmartPointer<vtkUnsignedCharArray>::New();
  line_cells = vtkSmartPointer<vtkCellArray>::New();
  line_data = vtkSmartPointer<vtkPolyData>::New();
  tube = vtkSmartPointer<vtkTubeFilter>::New();
  line_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  line_actor = vtkSmartPointer<vtkActor>::New();
  grid_pick = create_grid_pick();
  // The line data shares these point and cell objects, so rebuild_point_geometry can refill them
  // in place and nothing has to be connected again.
  line_data->SetPoints(line_points);
  line_data->SetLines(line_cells);
  tube->SetNumberOfSides(kTubeSides);
  // The bare lines are a first input; update_view later puts the output of the tube filter in
  // their place.
  line_mapper->SetInputData(line_data);
  line_actor->SetMapper(line_mapper);
}

void dv_GUIPanel_SR_Obj::destroy_view() {
  // The pick is given a plain pointer to this node, so it is detached before the view is taken
  // down; otherwise a later pick could still call into the node.
  if (grid_pick != nullptr) detach_pick_callback(grid_pick);
  if (line_actor != nullptr) remove_actor(line_actor);
  for (auto& actor : label_actors) remove_actor(actor);
  for (auto& actor : marker_actors) remove_actor(actor);
}

// The number of labels, not of coordinates, sets how many points are drawn. It runs in each
// update_view and makes new actors, so visibility, colour, size and placement have to be applied
// again after it.
void dv_GUIPanel_SR_Obj::rebuild_point_geometry() {
  DoubleArray x, y, z;
  get_x_values(x);
  get_y_values(y);
  get_z_values(z);
  WStringArray labels;
  get_point_labels(labels);
  const uint64_t n = labels.count;
  // The old actors leave the view before their pointers are overwritten; afterwards nothing here
  // could remove them.
  for (auto& actor : label_actors) remove_actor(actor);
  for (auto& actor : marker_actors) remove_actor(actor);
  label_texts.assign(n, nullptr);
  label_transforms.assign(n, nullptr);
  label_filters.assign(n, nullptr);
  label_mappers.assign(n, nullptr);
  label_actors.assign(n, nullptr);
  // Has to come before create_marker_source, which takes its positions from the centres read in
  // this call.
  resize_markers(n);
  marker_mappers.assign(n, nullptr);
  marker_actors.assign(n, nullptr);

  line_points->SetNumberOfPoints(static_cast<vtkIdType>(n));
  for (uint64_t i = 0; i < n; ++i) {
    // A point that lacks one coordinate goes to the origin as a whole, so that point and label
    // indices still match: with 5 labels and 4 z values the fifth point lies at 0, 0, 0.
    const bool known = i < x.count && i < y.count && i < z.count;
    line_points->SetPoint(static_cast<vtkIdType>(i), known ? x.data[i] : 0, known ? y.data[i] : 0,
                          known ? z.data[i] : 0);
  }
  line_points->Modified();

  line_cells->Reset();
  polylines.clear();
  if (n > 0) {
    Int64Array groups;
    get_point_groups(groups);
    const Int64ArrayArray lines = group_polylines(groups);
    for (uint64_t l = 0; l < lines.count; ++l) {
      // The cell only carries the ids. It goes into the array given to SetLines, and vtkPolyData
      // reads an entry there as a line whatever cell class supplied it: ids 0, 1, 2 make a
      // polyline of two segments.
      auto cell = vtkSmartPointer<vtkPolyVertex>::New();
      const Int64Array& ids = lines.data[l];
      cell->GetPointIds()->SetNumberOfIds(static_cast<vtkIdType>(ids.count));
      for (uint64_t i = 0; i < ids.count; ++i) cell->GetPointIds()->SetId(static_cast<vtkIdType>(i), ids.data[i]);
      line_cells->InsertNextCell(cell);
      polylines.push_back(cell);
    }
  }
  line_cells->Modified();
  line_data->Modified();

  for (uint64_t i = 0; i < n; ++i) {
    label_texts[i] = vtkSmartPointer<vtkVectorText>::New();
    // The system's narrow encoding; a text it cannot hold shows empty.
    const std::string narrow(to_wx_string(labels.data[i].view()).mb_str());
    label_texts[i]->SetText(narrow.c_str());
    label_transforms[i] = vtkSmartPointer<vtkTransform>::New();
    label_filters[i] = vtkSmartPointer<vtkTransformFilter>::New();
    // A label has a transform of its own inside the pipeline, filled later by place_labels. The
    // placement of the whole object goes on the actor instead, in place_actors.
    label_filters[i]->SetTransform(label_transforms[i]);
    label_filters[i]->SetInputConnection(label_texts[i]->GetOutputPort());
    label_mappers[i] = vtkSmartPointer<vtkPolyDataMapper>::New();
    label_mappers[i]->SetInputConnection(label_filters[i]->GetOutputPort());
    label_actors[i] = vtkSmartPointer<vtkActor>::New();
    label_actors[i]->SetMapper(label_mappers[i]);
  }
  for (uint64_t i = 0; i < n; ++i) {
    vtkAlgorithmOutput* port = create_marker_source(i);
    marker_mappers[i] = vtkSmartPointer<vtkPolyDataMapper>::New();
    marker_mappers[i]->SetInputConnection(port);
    marker_actors[i] = vtkSmartPointer<vtkActor>::New();
    marker_actors[i]->SetMapper(marker_mappers[i]);
  }
}

// Kept apart from the constructor because the default colour is given by the caller. It must run
// before colouring reads the two widgets.
void dv_GUIPanel_SR_Obj::setup_marker_colours(const wxColour& colour_default) {
  colour.setup(text(msg_colour), colour_default);
  use_palette.setup(text(msg_use_colour_palette), false);
}

// Keeps the coordinates in members, so a sweep over the markers does not fetch whole arrays for
// each one.
void dv_GUIPanel_SR_Obj::read_marker_centres() {
  get_x_values(centre_x);
  get_y_values(centre_y);
  get_z_values(centre_z);
}

// When a coordinate is missing it returns false and leaves centre unset, so a caller must test the
// result before using it.
bool dv_GUIPanel_SR_Obj::marker_centre(uint64_t i, double centre[3]) const {
  if (i >= centre_x.count || i >= centre_y.count || i >= centre_z.count) return false;
  centre[0] = centre_x.data[i];
  centre[1] = centre_y.data[i];
  centre[2] = centre_z.data[i];
  return true;
}

void dv_GUIPanel_SR_Obj::resize_markers(uint64_t n) {
  markers.assign(n, nullptr);
  read_marker_centres();
}

vtkAlgorithmOutput* dv_GUIPanel_SR_Obj::create_marker_source(uint64_t i) {
  auto sphere = vtkSmartPointer<vtkSphereSource>::New();
  double centre[3];
  // Without a known centre the sphere keeps VTK's default, the origin, which is also where
  // rebuild_point_geometry puts the line point.
  if (marker_centre(i, centre)) sphere->SetCenter(centre);
  // A provisional radius; update_marker_size sets the real one once the size is settled.
  sphere->SetRadius(1);
  sphere->Update();
  if (i >= markers.size()) markers.resize(i + 1);
  // This reference keeps the sphere alive. The returned port belongs to the sphere and is a plain
  // pointer, so without the stored reference it would dangle after the return.
  markers[i] = sphere;
  return sphere->GetOutputPort();
}

// A call for a single later marker, say 3, uses the centres that were read last, so new
// coordinates need a sweep that begins at 0.
void dv_GUIPanel_SR_Obj::update_marker(uint64_t i) {
  if (i >= markers.size() || markers[i] == nullptr) return;
  // The markers move in one sweep from the first: the coordinates are read once.
  if (i == 0) read_marker_centres();
  double centre[3];
  if (marker_centre(i, centre)) markers[i]->SetCenter(centre);
  markers[i]->Update();
}

void dv_GUIPanel_SR_Obj::update_marker_size(uint64_t i) {
  if (i >= markers.size() || markers[i] == nullptr) return;
  markers[i]->SetRadius(marker_radius(i));
  markers[i]->Update();
}

// The slider value is a radius: size 0.5 draws a sphere 1 across. The index is ignored, so the
// markers share one size.
double dv_GUIPanel_SR_Obj::marker_radius(uint64_t) { return size.get_value(); }

bool dv_GUIPanel_SR_Obj::node_visible() const {
  return visible_widget == nullptr || visible_widget->is_visible();
}

// The result points to the groups, the palette and the highlight instead of copying them, so it
// must not outlive the array passed in.
PointColouring dv_GUIPanel_SR_Obj::colouring(const Int64Array& groups) const {
  PointColouring rules;
  rules.use_palette = use_palette.get_value();
  uint64_t rgb[3] = {0, 0, 0};
  colour.get_rgb(rgb);
  for (int c = 0; c < 3; ++c) rules.widget_rgb[c] = static_cast<int64_t>(rgb[c]);
  rules.palette = &palette;
  rules.groups = &groups;
  rules.highlight = &highlight;
  rules.quadrupole_highlight = quadrupole_highlight;
  return rules;
}

void dv_GUIPanel_SR_Obj::apply_colours(const Int64Array& groups) {
  const PointColouring rules = colouring(groups);
  if (colour.control != nullptr) colour.control->Enable(!use_palette.get_value());
  const uint64_t n = marker_actors.size();
  line_colours->Reset();
  // The tuples must match the line points one to one. The count comes from the marker actors,
  // which rebuild_point_geometry makes in the same number. VTK by default shows unsigned char
  // scalars directly as colours, without a lookup table.
  line_colours->SetNumberOfComponents(3);
  line_colours->SetNumberOfTuples(static_cast<vtkIdType>(n));
  for (uint64_t p = 0; p < n; ++p) {
    uint8_t bytes[3];
    line_colour_bytes(rules, p, bytes);
    line_colours->SetTypedTuple(static_cast<vtkIdType>(p), bytes);
    const ViewColour c = point_colour(rules, p);
    set_colour(marker_actors[p], c);
    set_colour(label_actors[p], c);
  }
  line_colours->Modified();
  line_data->GetPointData()->SetScalars(line_colours);
}

// The size found is put into the slider itself and the slider is locked, so later steps read one
// value however it was set. With auto off, without points, or when no size is found, the slider
// stays open to the user and keeps its value.
void dv_GUIPanel_SR_Obj::apply_auto_size(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z) {
  double found = 0;
  if (auto_size.get_value() && x.count > 0 && auto_marker_size(x, y, z, found)) {
    size.set_value(found);
    size.set_disabled(true);
  } else {
    size.set_disabled(false);
  }
}

void dv_GUIPanel_SR_Obj::place_labels(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z) {
  const double s = size.get_value();
  for (uint64_t i = 0; i < label_transforms.size(); ++i) {
    const bool known = i < x.count && i < y.count && i < z.count;
    const ScenePoint point{known ? x.data[i] : 0, known ? y.data[i] : 0, known ? z.data[i] : 0};
    const LabelPlacement placement = label_placement(point, static_cast<int>(plane.selection), angle.get_value(), s,
                                                     show_marker.get_value(), show_line.get_value());
    vtkTransform* transform = label_transforms[i];
    // The steps are multiplied onto what the transform already holds, so it has to start from the
    // identity; otherwise a second placement would add to the first.
    transform->Identity();
    for (int k = 0; k < placement.count; ++k) apply_step(transform, placement.steps[k]);
  }
}

void dv_GUIPanel_SR_Obj::place_actors() {
  const double opacity = 1.0 - transparency.get_value();
  line_actor->GetProperty()->SetOpacity(opacity);
  for (auto& actor : label_actors) actor->GetProperty()->SetOpacity(opacity);
  for (auto& actor : marker_actors) actor->GetProperty()->SetOpacity(opacity);
  // The opacity is set before this return, so a node without a transform widget still follows its
  // transparency.
  if (transform_widget == nullptr) return;
  transform_widget->apply_transform(line_actor, false);
  for (auto& actor : label_actors) transform_widget->apply_transform(actor, false);
  for (auto& actor : marker_actors) transform_widget->apply_transform(actor, false);
}

void dv_GUIPanel_SR_Obj::update_grid_pick() {
  if (grid_pick == nullptr) return;
  if (pick.get_value()) {
    // Repeated on each visible update while picking is on, with the grid node looked up afresh
    // each time.
    attach_pick_callback(grid_pick, project_grid_node(this), &receive_grid_point, this);
  } else {
    detach_pick_callback(grid_pick);
  }
  // The snap flag is written under the pick's own lock, which is taken after the attach or detach
  // above has returned.
  LockHolder held(grid_pick->lock);
  grid_pick->snap_to_nodes = snap.get_value();
}

void dv_GUIPanel_SR_Obj::update_view() {
  DoubleArray x, y, z;
  get_x_values(x);
  get_y_values(y);
  get_z_values(z);
  const uint32_t data_stamp = get_data_tick();
  // The signed difference tells which stamp is older, even across a wrap of the counter: a table
  // stamp of 7 against a data stamp of 9 gives -2 and the table is filled again, while equal
  // stamps leave it alone.
  if (static_cast<int32_t>(table_stamp - data_stamp) < 0) {
    fill_point_table();
    take_change_stamp(table_stamp);
  }
  // Comes before the actors are added to the view, because it replaces them and takes the old ones
  // out.
  rebuild_point_geometry();
  if (marker_actors.empty()) return;

  const bool visible = node_visible();
  for (auto& actor : marker_actors) {
    if (visible && show_marker.get_value()) add_actor(actor); else remove_actor(actor);
  }
  for (auto& actor : label_actors) {
    if (visible && label_mode.selection != 0) add_actor(actor); else remove_actor(actor);
  }
  if (visible && show_line.get_value()) add_actor(line_actor); else remove_actor(line_actor);

  if (visible) {
    Int64Array groups;
    get_point_groups(groups);
    apply_colours(groups);
    // May change the size slider, so it has to run before the marker sizes, the tube radius and
    // the label placement, which depend on it.
    apply_auto_size(x, y, z);
    for (uint64_t i = 0; i < marker_actors.size(); ++i) update_marker_size(i);
    tube->SetRadius(size.get_value() * kTubeRadiusPerSize);
    tube->SetInputData(line_data);
    line_mapper->SetInputConnection(tube->GetOutputPort());
    update_grid_pick();
    // As with the table, the centres are sent to the markers only when the data is newer. The loop
    // starts at 0, which makes update_marker read the coordinates again.
    if (static_cast<int32_t>(marker_stamp - data_stamp) < 0) {
      take_change_stamp(marker_stamp);
      for (uint64_t i = 0; i < marker_actors.size(); ++i) update_marker(i);
    }
    place_labels(x, y, z);
    place_actors();
  }
  centre_button.update_enabled();
}

void dv_GUIPanel_SR_Obj::set_point_grid(wxGrid* grid) {
  // Stored before the table is filled, so that selected_point_rows and the fill refer to the new
  // table. Null only forgets the table.
  point_grid = grid;
  if (grid == nullptr) return;
  grid->Bind(wxEVT_GRID_CELL_CHANGED, &dv_GUIPanel_SR_Obj::on_table_cell_changed, this);
  fill_point_table();
}

Int64Array dv_GUIPanel_SR_Obj::selected_point_rows() const {
  Int64Array rows;
  // Without a table the result is an empty array, the same as when no row is selected.
  if (point_grid == nullptr) return rows;
  for (int row : point_grid->GetSelectedRows()) rows.push_back(row);
  return rows;
}

void dv_GUIPanel_SR_Obj::add_picked_point(const double point[3]) {
  DoubleArray x, y, z;
  get_x_values(x);
  get_y_values(y);
  get_z_values(z);
  const bool has_last = x.count > 0 && y.count > 0 && z.count > 0;
  // The last point is read before anything is added, since picked_points takes it together with
  // the step and the count to work out the new points. For an empty list a zero point goes in,
  // with has_last telling that it does not count.
  const ScenePoint last = has_last ? ScenePoint{x.data[x.count - 1], y.data[y.count - 1], z.data[z.count - 1]}
                                   : ScenePoint{};
  ScenePointArray added;
  picked_points(has_last, last, ScenePoint{point[0], point[1], point[2]}, step.get_value(), count.get_value(), added);
  // One pick may add several points; they are handed over one by one in the order of the array.
  for (uint64_t i = 0; i < added.count; ++i) set_last_point(added.data[i].x, added.data[i].y, added.data[i].z);
  // The search starts at this node and climbs through the parents. The update goes to the first
  // node that has a tree, and without such a node none is requested.
  for (BoxGUI* node = this; node != nullptr; node = node->parent) {
    if (node->tree != nullptr) {
      node->request_update(true, false);
      break;
    }
  }
}

void dv_GUIPanel_SR_Obj::on_view_palette() {
  WStringArray names;
  get_point_names(names);
  wxPaletteDialog dialog(this, dialog_service(*this), "View Palette", &palette, std::move(names));
  // The dialog was given the address of this node's palette. A result other than cancel requests
  // an update, in which apply_colours reads that palette again.
  if (dialog_service(*this).show_modal(dialog) != wxID_CANCEL) request_update(true, false);
}
