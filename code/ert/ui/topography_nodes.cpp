/*
 * Shows a project's topography layers in the scene: a group node keeps one child per layer, and
 * each child turns its layer's x, y and z into points and a triangulated surface. The table is
 * reached through the root's TopographyLayerOwner, and change stamps tell the group when to match
 * its children to it and a layer node when to read its points again. Such a read replaces the
 * point and cell objects, so the stand-alone views fetch them from the layer above whenever they
 * draw. Layer node and surface view share one pipeline, which must be built before their first
 * update.
 */
#include "code/ert/ui/topography_nodes.h"

#include <algorithm>
#include <vector>

#include <wx/menu.h>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDelaunay2D.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyVertex.h>
#include <vtkProperty.h>

#include "code/ert/ert_node_creators.h"
#include "code/ert/topography_surface.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/objects/graphic/graphic_objects_folder.h"
#include "code/objects/images/ui/dvp_image.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/my_tree_ctrl.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/json_members.h"
#include "ert/model/mesh_model.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

WString key(const char16_t* text) { return wstring_from_utf16(text); }

// The group's panel, the same for every project (the ERT one saves its
// visibility in a record of its own).
constexpr auto kTopoPanel = [] {
  using N = dv_GUIPanel_SR_Topo;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()));
}();

using LayerField = RecordField<dv_GUIPanel_SR_TopoLayer, dv_Tool>;
// Each entry ties a widget to the scene key of its value. The layer index and the points are not
// among them: the index arrives through set_source_data and the points come from the project's
// layer table.
constexpr LayerField kLayerFields[] = {
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::visible_widget>(scene_key_visible),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::point_visible>(scene_key_point_visible),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::point_transparency>(scene_key_point_transparency),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::point_colour>(scene_key_point_color),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::point_size>(scene_key_point_size),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::surface_visible>(scene_key_surf_visible),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::surface_transparency>(scene_key_surf_transparency),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::surface_colour>(scene_key_surf_color),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::wireframe>(scene_key_surf_wireframe),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::line_width>(scene_key_surf_size),
    LayerField::member<&dv_GUIPanel_SR_TopoLayer::smoother>(scene_key_surf_smoother)};
constexpr RecordTable<dv_GUIPanel_SR_TopoLayer, dv_Tool> kLayerRecord{scene_key_surface, kLayerFields};

constexpr auto kLayerPanel = [] {
  using N = dv_GUIPanel_SR_TopoLayer;
  using P = PanelPart<N>;
  return P::panel(P::row(P::step(follows_node_visibility<N, &N::point_visible>),
                         P::step(follows_node_visibility<N, &N::surface_visible>),
                         P::group<&N::point_group>(P::line(P::widget<&N::point_visible>()),
                                                   P::line(P::widget<&N::point_transparency>()),
                                                   P::line(P::widget<&N::point_colour>()),
                                                   P::line(P::widget<&N::point_size>()))),
                  P::row(P::group<&N::fill_group>(P::line(P::widget<&N::surface_visible>()),
                                                  P::line(P::widget<&N::surface_transparency>()),
                                                  P::line(P::widget<&N::surface_colour>()),
                                                  P::line(P::widget<&N::wireframe>(), P::widget<&N::line_width>()),
                                                  P::line(P::widget<&N::smoother>()))));
}();

void setup_point_size(dvt_Slider& slider) { slider.setup(key(tr(msg_size_px)), 5, 0, 30, true, true, true, 1000); }
void setup_line_width(dvt_Slider& slider) { slider.setup(key(tr(msg_width)), 1, 1, 10, true, false, false, 1000); }
// Each level of Loop subdivision splits a triangle into four, so a larger range gets costly fast:
// 100 triangles become 6400 at level 3.
void setup_smoother(dvt_Slider& slider) { slider.setup(key(tr(msg_smoother)), 0, 0, 5, false, false, false, -1); }

// The first rows of a stand-alone view: visibility and transparency, then
// the colour; the next row is open.
wxSizer* attach_look_widgets(dv_GUIPanel* node, dvt_Transparency& transparency, dvt_Color& colour) {
  wxSizer* row = get_current_sizer(node);
  if (node->visible_widget != nullptr) attach_tool(node->visible_widget, node, row);
  attach_tool(&transparency, node, row);
  next_sizer_row(row);
  attach_tool(&colour, node, row);
  next_sizer_row(row);
  return row;
}

// Stand-alone views may have no visibility widget, and a null one counts as visible.
bool is_visible(const dvt_Visible* widget) { return widget == nullptr || widget->is_visible(); }

// The layer's x and y; false without the layer.
bool layer_plan(TopographyLayerOwner* owner, int64_t index, DoubleArray& x, DoubleArray& y) {
  if (owner == nullptr || index < 0) return false;
  SurfaceSet& layers = owner->topography_layers();
  const auto i = static_cast<uint64_t>(index);
  // The length of surface_y is checked on its own: with a surface count of 3 but only 2 entries in
  // surface_y, index 2 gives false.
  if (i >= layers.surface_count() || i >= layers.surface_y.count) return false;
  x.assign(layers.surface_x.data[i]);
  y.assign(layers.surface_y.data[i]);
  return true;
}

// Update step common to the layer node and the surface view. When shown is false it just takes the
// actor out and leaves the pipeline as it was, so points and vertices may be null then; the next
// shown call refreshes everything.
void show_surface(dv_GUIPanel* node, LayerSurfacePipeline& surface, bool shown, vtkPoints* points,
                  vtkCellArray* vertices, const dvt_Transparency& transparency, const dvt_Color& colour,
                  const dvt_Check& wireframe, const dvt_Slider& width, const dvt_Slider& smoother) {
  if (!shown) {
    node->remove_actor(surface.actor);
    return;
  }
  node->add_actor(surface.actor);
  // The triangulation holds this same data object, so swapping its points and cells reaches the
  // whole chain. Modified then makes it newer than the last run, so each shown pass triangulates
  // again.
  surface.data->SetPoints(points);
  surface.data->SetVerts(vertices);
  surface.data->Modified();
  if (node->transform_widget != nullptr) node->transform_widget->apply_transform(surface.actor, false);
  surface.actor->GetProperty()->SetOpacity(1.0 - transparency.get_value());
  colour.apply_to_property(surface.actor->GetProperty());
  if (wireframe.get_value()) {
    surface.actor->GetProperty()->SetRepresentationToWireframe();
  } else {
    surface.actor->GetProperty()->SetRepresentationToSurface();
  }
  surface.actor->GetProperty()->SetLineWidth(static_cast<float>(width.get_value()));
  // Must run before the polygons are counted, or the count would belong to the previous points.
  // Points on one straight line in plan give no triangles, and subdivision needs some, so
  // smoother_levels is told whether there are any.
  surface.triangulation->Update();
  vtkPolyData* triangles = surface.triangulation->GetOutput();
  const bool has_polygons = triangles != nullptr && triangles->GetNumberOfPolys() > 0;
  surface.smoother->SetNumberOfSubdivisions(smoother_levels(smoother.get_value(), has_polygons));
}

}  // namespace

// Crosses from the root's node class to the owner interface, so the result is null both when no
// ancestor carries the tag and when that ancestor does not implement the interface.
TopographyLayerOwner* find_topography_owner(BoxGUI* node) {
  return dynamic_cast<TopographyLayerOwner*>(find_ancestor_with_tag(node, key(tag_dv_GUIPanel_RootCommon)));
}

// ---- group nodes ----

void dv_GUIPanel_SR_Topo::build_panel() {
  build_declared_panel(*this, kTopoPanel);
  ensure_layer_nodes();
}

void dv_GUIPanel_SR_Topo::update_view() {
  TopographyLayerOwner* owner = find_topography_owner(this);
  // The unsigned difference read as signed tells which stamp is newer even after the counter
  // wraps: an owner stamp of 2 against 4294967294 here gives 4, so the table counts as newer. Zero
  // or less means the children already follow it.
  if (owner == nullptr || static_cast<int32_t>(owner->topography_stamp() - layers_stamp) <= 0) return;
  take_change_stamp(layers_stamp);
  // A tool or a reload may have replaced the table with more or fewer layers.
  ensure_layer_nodes();
}

// Works in three passes: an empty table gets its first layer, nodes past the table's end are
// deleted, then each index without a child gets one. With 3 layers and children for 0, 1 and 4,
// node 4 goes and a node for 2 is made.
bool dv_GUIPanel_SR_Topo::ensure_layer_nodes() {
  TopographyLayerOwner* owner = find_topography_owner(this);
  if (owner == nullptr) return false;
  SurfaceSet& layers = owner->topography_layers();
  const uint64_t before = layers.surface_count();
  ensure_one_layer(layers);
  bool changed = layers.surface_count() != before;
  // The removal stands left of the || so that it runs even when changed is already true.
  changed = remove_surplus_layer_nodes(layers.surface_count()) || changed;
  for (uint64_t i = 0; i < layers.surface_count(); ++i) {
    int64_t index = static_cast<int64_t>(i);
    bool shown = false;
    for (uint64_t c = 0; c < children.count && !shown; ++c) {
      const auto* layer = dynamic_cast<const dv_GUIPanel_SR_TopoLayer*>(children.data[c]);
      shown = layer != nullptr && layer->layer_index == index;
    }
    if (shown) continue;
    auto* layer = dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(create_scene_node(
        GetParent(), find_tree(), renderer, topography_layer_type(i), find_tree_item(), &index));
    // Older than the table: the new node reads its layer at its first update.
    if (layer != nullptr) layer->point_stamp = owner->topography_stamp() - 1;
    changed = true;
  }
  return changed;
}

bool dv_GUIPanel_SR_Topo::remove_surplus_layer_nodes(uint64_t layer_count) {
  wxMyTreeCtrl* tree = find_tree();
  if (tree == nullptr) return false;
  std::vector<wxTreeItemId> surplus;
  for (uint64_t c = 0; c < children.count; ++c) {
    const auto* layer = dynamic_cast<const dv_GUIPanel_SR_TopoLayer*>(children.data[c]);
    // The sign is tested before the cast, because -1 as uint64_t is a huge number and would mark a
    // node without a layer index as surplus.
    if (layer != nullptr && layer->layer_index >= 0 && static_cast<uint64_t>(layer->layer_index) >= layer_count &&
        layer->tree_item.IsOk()) {
      surplus.push_back(layer->tree_item);
    }
  }
  // Gathered first: each deletion takes the node out of the children.
  for (const wxTreeItemId& item : surplus) tree->delete_item_recursive(item);
  return !surplus.empty();
}

bool ensure_topography_layer_nodes(BoxGUI* root) {
  bool added = false;
  for (uint64_t i = 0; i < root->children.count; ++i) {
    // The |= evaluates its right side every time, so each group is brought in line even after an
    // earlier one reported a change.
    if (auto* group = dynamic_cast<dv_GUIPanel_SR_Topo*>(root->children.data[i])) added |= group->ensure_layer_nodes();
  }
  return added;
}

void dv_GUIPanel_SR_Topo::fill_context_menu(wxMenu& menu) {
  if (program_services(*this).settings.beta_features) {
    const int id = wxWindow::NewControlId();
    menu.Append(id, to_wx_string(std::u16string_view(tr(msg_add_layer))));
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { on_add_layer(); }, id);
  }
  double bounds[6];
  if (get_bounds(bounds)) {
    const int id = wxWindow::NewControlId();
    menu.Append(id, to_wx_string(std::u16string_view(tr(msg_centre_camera_to_this))));
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { zoom_to_node(); }, id);
  }
}

void dv_GUIPanel_SR_Topo::on_add_layer() {
  TopographyLayerOwner* owner = find_topography_owner(this);
  if (owner == nullptr) return;
  // A negative index means that no layer was added, and then no node may be made for it.
  int64_t index = add_layer(owner->topography_layers());
  if (index < 0) return;
  // An added layer is a later layer, never the terrain.
  create_scene_node(GetParent(), find_tree(), renderer, kLaterTopographyLayerType, find_tree_item(), &index);
}

// ---- layer node ----

void LayerSurfacePipeline::build(vtkPoints* points, vtkCellArray* cells) {
  // Every object is made anew and wired in the order data, triangulation, smoother, mapper, actor.
  // The surface view passes null points and cells when it has no layer above it; its update sets
  // them once there is one.
  data = vtkSmartPointer<vtkPolyData>::New();
  triangulation = vtkSmartPointer<vtkDelaunay2D>::New();
  smoother = vtkSmartPointer<vtkLoopSubdivisionFilter>::New();
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  actor = vtkSmartPointer<vtkActor>::New();
  data->SetPoints(points);
  data->SetVerts(cells);
  // vtkDelaunay2D triangulates in the x-y plane and each vertex keeps its z, so the surface cannot
  // fold over itself as an overhang would.
  triangulation->SetInputData(data);
  triangulation->Update();
  smoother->SetNumberOfSubdivisions(0);
  smoother->SetInputConnection(triangulation->GetOutputPort());
  mapper->SetInputConnection(smoother->GetOutputPort());
  actor->SetMapper(mapper);
  // Back faces share the front's property object, so later changes of colour, opacity and
  // representation reach the underside too.
  actor->SetBackfaceProperty(actor->GetProperty());
}

dv_GUIPanel_SR_TopoLayer::dv_GUIPanel_SR_TopoLayer(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  add_type_tag(key(tag_dv_GUIPanel_SR_TopoLayer));
  point_visible.setup(WString(), true);
  setup_point_size(point_size);
  surface_visible.setup(WString(), true);
  wireframe.setup(key(tr(msg_wireframe)), false);
  setup_line_width(line_width);
  setup_smoother(smoother);
  // Empty objects from the start, so that build_pipeline here and in the stand-alone views has
  // something to connect before the layer is first read.
  points = vtkSmartPointer<vtkPoints>::New();
  vertex = vtkSmartPointer<vtkPolyVertex>::New();
  vertices = vtkSmartPointer<vtkCellArray>::New();
}

void dv_GUIPanel_SR_TopoLayer::set_source_data(void* data) {
  // data must point to an int64_t. The number is copied out because the group's methods pass the
  // address of a local variable. A null leaves the index as it was, -1 on a new node, and such a
  // node draws nothing.
  if (data != nullptr) layer_index = *static_cast<const int64_t*>(data);
}

void dv_GUIPanel_SR_TopoLayer::define_properties() {
  point_group.setup(key(tr(msg_point)));
  fill_group.setup(key(tr(msg_fill)));
}

void dv_GUIPanel_SR_TopoLayer::build_panel() { build_declared_panel(*this, kLayerPanel); }

void dv_GUIPanel_SR_TopoLayer::build_pipeline() {
  point_data = vtkSmartPointer<vtkPolyData>::New();
  point_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  point_actor = vtkSmartPointer<vtkActor>::New();
  point_data->SetPoints(points);
  point_data->SetVerts(vertices);
  point_mapper->SetInputData(point_data);
  point_actor->SetMapper(point_mapper);
  surface.build(points, vertices);
}

void dv_GUIPanel_SR_TopoLayer::destroy_view() {
  remove_actor(point_actor);
  remove_actor(surface.actor);
}

void dv_GUIPanel_SR_TopoLayer::rebuild_points() {
  TopographyLayerOwner* owner = find_topography_owner(this);
  if (owner == nullptr || layer_index < 0) return;
  SurfaceSet& layers = owner->topography_layers();
  // Same comparison as in the group's update, proof against wrapping. An empty table returns
  // before the stamp is taken, so the old points stay and the next update tries again.
  if (layers.surface_count() == 0 || static_cast<int32_t>(owner->topography_stamp() - point_stamp) <= 0) return;
  take_change_stamp(point_stamp);
  // New objects instead of cleared ones: the pipelines keep the old set whole until their next
  // shown update swaps in the new one.
  points = vtkSmartPointer<vtkPoints>::New();
  vertex = vtkSmartPointer<vtkPolyVertex>::New();
  vertices = vtkSmartPointer<vtkCellArray>::New();
  const auto i = static_cast<uint64_t>(layer_index);
  // The stamp is taken and the objects are new by now, so a layer missing from the table leaves
  // the node with no points instead of stale ones.
  if (i >= layers.surface_count() || i >= layers.surface_y.count || i >= layers.surface_z.count) return;
  const DoubleArray& x = layers.surface_x.data[i];
  const DoubleArray& y = layers.surface_y.data[i];
  const DoubleArray& z = layers.surface_z.data[i];
  // The shortest array sets the count so that no read runs past an end: 10, 10 and 8 values give 8
  // points.
  const uint64_t n = std::min({x.count, y.count, z.count});
  points->SetNumberOfPoints(static_cast<vtkIdType>(n));
  vertex->GetPointIds()->SetNumberOfIds(static_cast<vtkIdType>(n));
  for (uint64_t p = 0; p < n; ++p) {
    points->SetPoint(static_cast<vtkIdType>(p), x.data[p], y.data[p], z.data[p]);
    vertex->GetPointIds()->SetId(static_cast<vtkIdType>(p), static_cast<vtkIdType>(p));
  }
  // One poly-vertex cell holds all the points: 4 points make a single cell with the ids 0 to 3.
  vertices->InsertNextCell(vertex);
}

uint64_t dv_GUIPanel_SR_TopoLayer::layer_point_count() {
  DoubleArray x, y;
  // Counts x alone, so it can exceed the points built: 5 x values with 4 z values give 5 here but
  // 4 points. update_view just asks whether it is above zero.
  return layer_plan(find_topography_owner(this), layer_index, x, y) ? x.count : 0;
}

bool dv_GUIPanel_SR_TopoLayer::layer_makes_surface() {
  DoubleArray x, y;
  // A triangle needs three points, hence more than 2. points dates from this node's last
  // rebuild_points while x and y come from the table as it is now, so the rebuild should come
  // first, as in update_view.
  return layer_plan(find_topography_owner(this), layer_index, x, y) && points->GetNumberOfPoints() > 2 &&
         layer_surface_shown(x, y);
}

void dv_GUIPanel_SR_TopoLayer::update_view() {
  // Comes first because the point cloud and the surface below both use the objects it may replace.
  rebuild_points();
  if (layer_index < 0) return;
  if (is_visible(&point_visible) && layer_point_count() > 0) {
    add_actor(point_actor);
    point_data->SetPoints(points);
    point_data->SetVerts(vertices);
    point_data->Modified();
    if (transform_widget != nullptr) transform_widget->apply_transform(point_actor, false);
    point_actor->GetProperty()->SetOpacity(1.0 - point_transparency.get_value());
    point_colour.apply_to_property(point_actor->GetProperty());
    point_actor->GetProperty()->SetPointSize(static_cast<float>(point_size.get_value()));
  } else {
    remove_actor(point_actor);
  }
  show_surface(this, surface, is_visible(&surface_visible) && layer_makes_surface(), points, vertices,
               surface_transparency, surface_colour, wireframe, line_width, smoother);
}

bool dv_GUIPanel_SR_TopoLayer::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kLayerRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_SR_TopoLayer::load_record(WString record_key, JsonValue& record, const WString& folder) {
  return kLayerRecord.load(*this, record_key, record, folder);
}

void dv_GUIPanel_SR_TopoLayer::create_child_from_record(WString key, JsonValue& record, const WString&) {
  // Pictures draped over the smoothed surface: the node is made on the
  // surface here, and the scene recursion then hands it its record.
  const int node_type = child_record_type({}, kTopographyLayerShapeRecords, key, record);
  if (node_type == kNoChildNodeType) return;
  TopoLayerSettings settings;
  // Hands on the last filter of the surface chain, so build_pipeline has to run before any child
  // record is read; until then this pointer is null.
  settings.geometry = surface.smoother;
  create_scene_node(GetParent(), find_tree(), find_renderer(), node_type, find_tree_item(), &settings);
}

void dv_GUIPanel_SR_TopoLayer::fill_context_menu(wxMenu& menu) {
  double bounds[6];
  if (!get_bounds(bounds)) return;
  const int id = wxWindow::NewControlId();
  menu.Append(id, to_wx_string(std::u16string_view(tr(msg_centre_camera_to_this))));
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { zoom_to_node(); }, id);
}

// The cast gives null when the tree ancestor is another kind of node or there is none, so callers
// test the result before using it.
dv_GUIPanel_SR_TopoLayer* viewed_layer(BoxGUI* node) {
  return dynamic_cast<dv_GUIPanel_SR_TopoLayer*>(node->find_tree_ancestor());
}

// ---- stand-alone point and surface views ----

dv_GUIPanel_SR_TopoLayer_Point::dv_GUIPanel_SR_TopoLayer_Point(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  setup_point_size(point_size);
}

void dv_GUIPanel_SR_TopoLayer_Point::build_panel() {
  wxSizer* row = attach_look_widgets(this, transparency, colour);
  attach_tool(&point_size, this, row);
}

void dv_GUIPanel_SR_TopoLayer_Point::build_pipeline() {
  data = vtkSmartPointer<vtkPolyData>::New();
  mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  actor = vtkSmartPointer<vtkActor>::New();
  // Without a layer above, data stays empty but the pipeline is still wired, and update_view keeps
  // the actor out until a layer is found.
  if (dv_GUIPanel_SR_TopoLayer* layer = viewed_layer(this)) {
    data->SetPoints(layer->points);
    data->SetVerts(layer->vertices);
  }
  mapper->SetInputData(data);
  actor->SetMapper(mapper);
}

void dv_GUIPanel_SR_TopoLayer_Point::destroy_view() { remove_actor(actor); }

void dv_GUIPanel_SR_TopoLayer_Point::update_view() {
  dv_GUIPanel_SR_TopoLayer* layer = viewed_layer(this);
  if (layer == nullptr || !is_visible(visible_widget)) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  // This view never reads the table: it shows the points of the layer node's last rebuild, fetched
  // again here because a rebuild puts new objects in place of the old.
  data->SetPoints(layer->points);
  data->SetVerts(layer->vertices);
  data->Modified();
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  actor->GetProperty()->SetOpacity(1.0 - transparency.get_value());
  colour.apply_to_property(actor->GetProperty());
  actor->GetProperty()->SetPointSize(static_cast<float>(point_size.get_value()));
}

dv_GUIPanel_SR_TopoLayer_Surface::dv_GUIPanel_SR_TopoLayer_Surface(wxWindow* parent_window)
    : dv_GUIPanel(parent_window) {
  wireframe.setup(key(tr(msg_wireframe)), false);
  setup_line_width(line_width);
  setup_smoother(smoother);
}

void dv_GUIPanel_SR_TopoLayer_Surface::build_panel() {
  wxSizer* row = attach_look_widgets(this, transparency, colour);
  attach_tool(&wireframe, this, row);
  attach_tool(&line_width, this, row);
  next_sizer_row(row);
  attach_tool(&smoother, this, row);
}

void dv_GUIPanel_SR_TopoLayer_Surface::build_pipeline() {
  dv_GUIPanel_SR_TopoLayer* layer = viewed_layer(this);
  surface.build(layer != nullptr ? layer->points.Get() : nullptr, layer != nullptr ? layer->vertices.Get() : nullptr);
}

void dv_GUIPanel_SR_TopoLayer_Surface::destroy_view() { remove_actor(surface.actor); }

void dv_GUIPanel_SR_TopoLayer_Surface::update_view() {
  dv_GUIPanel_SR_TopoLayer* layer = viewed_layer(this);
  // The null test comes first so that layer_makes_surface is called only on an existing layer. The
  // layer's own surface_visible is not asked, so this view can show the surface while the layer
  // node hides its own.
  const bool shown = layer != nullptr && is_visible(visible_widget) && layer->layer_makes_surface();
  show_surface(this, surface, shown, layer != nullptr ? layer->points.Get() : nullptr,
               layer != nullptr ? layer->vertices.Get() : nullptr, transparency, colour, wireframe, line_width,
               smoother);
}

void register_topography_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kTopographyNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Topo(parent); });
  // The layer types share one class: topography_layer_type picks the type from the layer's index,
  // while on_add_layer takes the later-layer type.
  for (int type : kTopographyLayerTypes) {
    node_types.add(type, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_SR_TopoLayer(parent); });
  }
  node_types.add(kLayerPointNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_SR_TopoLayer_Point(parent); });
  node_types.add(kLayerSurfaceNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_SR_TopoLayer_Surface(parent); });
}
