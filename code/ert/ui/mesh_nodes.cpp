/*
 * Puts the node grid of an ERT project into the 3D view and groups the views that belong to it.
 * The group node creates the mesh node and the model views, and its foreground check writes a flag
 * in the root and marks the root's stamps as changed. During its update the mesh node compares its
 * own stamp with the root's grid stamp, reads the points again when it is behind, and stores the
 * new grid back in the root. It then draws that grid or its outline with one actor. Saved fields
 * and panel rows stand in constant tables handed to shared helpers.
 */
#include "code/ert/ui/mesh_nodes.h"

#include <array>
#include <cstdint>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataSetMapper.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyLine.h>
#include <vtkProperty.h>
#include <vtkStructuredGrid.h>

#include "code/ert/ui/ert_root_node.h"
#include "code/ert/ert_node_creators.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/mesh_outline.h"
#include "code/ert/model_fill.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "core/json_members.h"
#include "generated/i18n/catalog/markers_labels_and_lines.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

WString key(const char16_t* text) { return wstring_from_utf16(text); }

// Compares through a view of the literal, so the loop over the model records builds no string for
// a try.
bool is_key(const WString& k, const char16_t* name) { return k.view() == std::u16string_view(name); }

// Saved model records other than the resistivity, which always exists.
struct ModelRecordKind {
  const char16_t* key;
  int kind;
};
// Pairs a record key with the kind that the new model view gets. A key that is not in this table
// creates nothing in create_child_from_record.
constexpr ModelRecordKind kModelRecords[] = {{scene_key_model_cond, kModelConductivity},
                                             {scene_key_model_ip, kModelIp},
                                             {scene_key_model_sens, kModelSensitivity},
                                             {scene_key_model_metal, kModelMetalFactor},
                                             {scene_key_model_entity, kModelEntity}};

using MeshModelField = RecordField<dv_GUIPanel_ER_MeshModel, dv_Tool>;
// The foreground check is the one field saved for the group; the visibility is in the panel but
// not in the record.
constexpr MeshModelField kMeshModelFields[] = {
    MeshModelField::member<&dv_GUIPanel_ER_MeshModel::show_foreground>(scene_key_showforeground)};
constexpr RecordTable<dv_GUIPanel_ER_MeshModel, dv_Tool> kMeshModelRecord{scene_key_meshmodel, kMeshModelFields};

constexpr auto kMeshModelPanel = [] {
  using N = dv_GUIPanel_ER_MeshModel;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>(), P::widget<&N::centre_button>()),
                  P::row(P::widget<&N::show_foreground>()));
}();

// The appearance rows every mesh kind shows; without the centre button
// the transparency stands on a row of its own.
constexpr auto kMeshAppearanceBelow = [] {
  using N = MeshAppearanceNode;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::colour>()),
                  P::row(P::widget<&N::wireframe>(), P::widget<&N::outline_only>()),
                  P::row(P::widget<&N::line_width>()));
}();
constexpr auto kCentredMeshPanel = [] {
  using N = MeshAppearanceNode;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::widget<&N::centre_button>(), P::widget<&N::transparency>()),
      kMeshAppearanceBelow);
}();
constexpr auto kPlainMeshPanel = [] {
  using N = MeshAppearanceNode;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>()),
                  P::row(P::widget<&N::transparency>()),
                  kMeshAppearanceBelow);
}();

using MeshField = RecordField<dv_GUIPanel_ER_Mesh, dv_Tool>;
// The line width is saved under the size key. The field binds a key to a member, so changing a key
// here makes that value unreadable in projects saved before.
constexpr MeshField kMeshFields[] = {
    MeshField::member<&dv_GUIPanel_ER_Mesh::visible_widget>(scene_key_visible),
    MeshField::member<&dv_GUIPanel_ER_Mesh::transparency>(scene_key_transparency),
    MeshField::member<&dv_GUIPanel_ER_Mesh::colour>(scene_key_color),
    MeshField::member<&dv_GUIPanel_ER_Mesh::wireframe>(scene_key_wireframe),
    MeshField::member<&dv_GUIPanel_ER_Mesh::outline_only>(scene_key_outlineonly),
    MeshField::member<&dv_GUIPanel_ER_Mesh::line_width>(scene_key_size)};
constexpr RecordTable<dv_GUIPanel_ER_Mesh, dv_Tool> kMeshRecord{scene_key_mesh, kMeshFields};

}  // namespace

// ---- mesh and model group ----

dv_GUIPanel_ER_MeshModel::dv_GUIPanel_ER_MeshModel(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  add_type_tag(key(tag_dv_GUIPanel_ER_MeshModel));
  centre_button.node = this;
}

void dv_GUIPanel_ER_MeshModel::define_properties() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  // The check starts from the root's flag, so the first update_view finds no difference and does
  // not mark the grid as changed. Without a root it starts unticked.
  show_foreground.setup(key(tr(msg_plot_only_foreground)), root != nullptr && root->data.plot_only_foreground);
}

void dv_GUIPanel_ER_MeshModel::build_panel() { build_declared_panel(*this, kMeshModelPanel); }

// The mesh node is created before ensure_model_nodes adds the model views, under this group's own
// tree item. The argument is unused, as the group takes its state from the root.
void dv_GUIPanel_ER_MeshModel::set_source_data(void*) {
  create_scene_node(GetParent(), find_tree(), renderer, kErtMeshModelMeshType, find_tree_item(), nullptr);
  ensure_model_nodes(this);
}

void dv_GUIPanel_ER_MeshModel::update_view() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  // Stamps are taken only when the flag really changes. A newer grid stamp makes the mesh node
  // rebuild its grid and the model views refill, so taking one on each update would repeat that
  // work each time.
  if (root != nullptr && root->data.plot_only_foreground != show_foreground.get_value()) {
    root->data.plot_only_foreground = show_foreground.get_value();
    take_change_stamp(root->data.mesh_stamp);
    take_change_stamp(root->grid_stamp);
  }
  centre_button.update_enabled();
}

bool dv_GUIPanel_ER_MeshModel::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kMeshModelRecord.save(*this, record_key, record, folder);
}

// Loading sets the check widget; the root's flag follows in the next update_view, which sees that
// the two differ.
bool dv_GUIPanel_ER_MeshModel::load_record(WString record_key, JsonValue& record, const WString& folder) {
  return kMeshModelRecord.load(*this, record_key, record, folder);
}

// Creates at most one model view for a record. An entity record is tied to its mesh column by the
// saved name and not by a number, so a record whose name is absent or not found in the mesh
// creates no node.
void dv_GUIPanel_ER_MeshModel::create_child_from_record(WString record_key, JsonValue& record, const WString&) {
  for (const ModelRecordKind& model : kModelRecords) {
    if (!is_key(record_key, model.key)) continue;
    // The index stays 0 for the kinds other than an entity; the entity branch below replaces it.
    ModelNodeKey node_key{model.kind, 0};
    if (model.kind == kModelEntity) {
      dv_GUIPanel_ErtRoot* root = find_ert_root(this);
      WString name;
      if (root == nullptr || !get_json_member_text_from_start(record, key(scene_key_name), name)) return;
      node_key.index = find_entity_index(root->data.mesh, name);
      if (node_key.index < 0) return;
    }
    // The model view copies the key in its set_source_data, so a local variable is enough as the
    // source.
    create_scene_node(GetParent(), find_tree(), renderer, kErtMeshModelRecordTypes[0], find_tree_item(), &node_key);
    return;
  }
}

// Opens the tool at once and adds nothing to the menu.
void dv_GUIPanel_ER_MeshModel::fill_context_menu(wxMenu&) { open_tool(); }

void dv_GUIPanel_ER_MeshModel::open_tool() { open_model_tool(this); }

void open_model_tool(dv_GUIPanel* node) {
  open_ert_tool<ModelToolCalls, kErtModelTool>(node);
}

// ---- the mesh appearance ----

MeshAppearanceNode::MeshAppearanceNode(wxWindow* parent_window, const Kind& mesh_kind)
    : dv_GUIPanel(parent_window), kind(mesh_kind) {
  centre_button.node = this;
}

void MeshAppearanceNode::define_properties() {
  wireframe.setup(key(tr(msg_wireframe)), true);
  // Outline only has no effect until the wireframe check is on as well, since outline_shown asks
  // for both.
  outline_only.setup(key(tr(msg_outline_only)), kind.outline_only_default);
  line_width.setup(key(tr(*kind.width_label)), 1, 1, 10, true, false, false, 1000);
}

void MeshAppearanceNode::build_panel() {
  // The conditional needs one common type for its two branches, which panel_table provides for the
  // two panel constants.
  build_declared_panel(*this, kind.centre_button ? panel_table(kCentredMeshPanel) : panel_table(kPlainMeshPanel));
}

// With wireframe off and outline only still ticked the result is false, and the whole grid is
// drawn solid.
bool MeshAppearanceNode::outline_shown() const { return wireframe.get_value() && outline_only.get_value(); }

void MeshAppearanceNode::apply_appearance(vtkActor* actor) {
  // The widget holds a transparency while VTK takes an opacity: 0.25 in the widget gives an
  // opacity of 0.75.
  actor->GetProperty()->SetOpacity(1.0 - transparency.get_value());
  colour.apply_to_property(actor->GetProperty());
  actor->GetProperty()->SetRepresentation(wireframe.get_value() ? VTK_WIREFRAME : VTK_SURFACE);
  actor->GetProperty()->SetLineWidth(static_cast<float>(line_width.get_value()));
}

// Greys both options while the mesh is solid. It does not look at the kind, so the node decides
// whether to call it, as dv_GUIPanel_ER_Mesh does in its update.
void MeshAppearanceNode::grey_line_options() {
  outline_only.set_disabled(!wireframe.get_value());
  line_width.set_disabled(!wireframe.get_value());
}

// ---- mesh ----

constexpr MeshAppearanceNode::Kind kErtMeshKind{false, &msg_size_px, true};

dv_GUIPanel_ER_Mesh::dv_GUIPanel_ER_Mesh(wxWindow* parent_window) : MeshAppearanceNode(parent_window, kErtMeshKind) {}

void dv_GUIPanel_ER_Mesh::build_pipeline() {
  outline = vtkSmartPointer<vtkPolyLine>::New();
  outline_cells = vtkSmartPointer<vtkCellArray>::New();
  outline_data = vtkSmartPointer<vtkPolyData>::New();
  outline_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  grid_mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  actor = vtkSmartPointer<vtkActor>::New();
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  // A mesh node made after the root's grid can have the newer stamp, and rebuild_grid would then
  // do nothing. Taking the existing grid here gives the mapper its input in that case.
  if (root != nullptr && root->grid != nullptr) grid_mapper->SetInputData(root->grid);
  actor->SetMapper(grid_mapper);
}

// Takes the actor out of the view; the smart pointers of the node still hold the VTK objects.
void dv_GUIPanel_ER_Mesh::destroy_view() { remove_actor(actor); }

void dv_GUIPanel_ER_Mesh::rebuild_grid() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  // The signed difference keeps the order right when the 32-bit counter wraps: stamp 0xFFFFFFFE
  // against a grid stamp of 1 gives 0xFFFFFFFD, which is -3, so the grid counts as newer. Equal
  // stamps give 0 and nothing is rebuilt.
  if (root == nullptr || static_cast<int32_t>(stamp - root->grid_stamp) >= 0) return;
  take_change_stamp(stamp);
  uint64_t ni = 0, nj = 0, nk = 0;
  root->get_grid_size(ni, nj, nk);
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetNumberOfPoints(static_cast<vtkIdType>(ni * nj * nk));
  vtkIdType m = 0;
  // x fastest; the top layer of the mesh becomes the last layer of the grid.
  for (uint64_t k = 0; k < nk; ++k) {
    for (uint64_t j = 0; j < nj; ++j) {
      for (uint64_t i = 0; i < ni; ++i) {
        double x = 0, y = 0, z = 0;
        // With nk = 4 the first output layer reads mesh layer 3 and the last reads layer 0. m runs
        // on without a break, which is the point order vtkStructuredGrid expects for the
        // dimensions set below.
        root->get_grid_point(root->get_grid_point_index(i, j, nk - 1 - k), x, y, z);
        points->SetPoint(m++, x, y, z);
      }
    }
  }
  auto grid = vtkSmartPointer<vtkStructuredGrid>::New();
  grid->SetDimensions(static_cast<int>(ni), static_cast<int>(nj), static_cast<int>(nk));
  grid->SetPoints(points);
  // The root holds the grid and its points, so update_view and a mesh node built later work on the
  // same objects.
  root->grid_points = points;
  root->grid = grid;
  grid_mapper->SetInputData(grid);
}

void dv_GUIPanel_ER_Mesh::update_view() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  grey_line_options();
  // Runs before the visibility test, so the root's grid follows a change even while the mesh is
  // hidden.
  rebuild_grid();
  const bool visible = visible_widget == nullptr || visible_widget->is_visible();
  if (visible && root != nullptr && root->grid != nullptr) {
    add_actor(actor);
    if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
    // Goes back to the full grid first, since the actor may still carry the outline mapper from an
    // earlier update.
    actor->SetMapper(grid_mapper);
    if (outline_shown()) {
      int dims[3] = {0, 0, 0};
      root->grid->GetDimensions(dims);
      // The ids refer to the grid's own points, so the outline shares those points and copies no
      // coordinates.
      const Int64Array ids = grid_outline_ids(static_cast<uint64_t>(dims[0]), static_cast<uint64_t>(dims[1]),
                                              static_cast<uint64_t>(dims[2]));
      outline->GetPointIds()->SetNumberOfIds(static_cast<vtkIdType>(ids.count));
      for (uint64_t i = 0; i < ids.count; ++i) outline->GetPointIds()->SetId(static_cast<vtkIdType>(i), ids.data[i]);
      outline_cells->Reset();
      // InsertNextCell copies the ids, so the polyline has to be filled before this call, and the
      // Reset above drops the copy left by the previous update.
      outline_cells->InsertNextCell(outline);
      outline_data->SetPoints(root->grid->GetPoints());
      outline_data->SetLines(outline_cells);
      outline_data->Modified();
      outline_mapper->SetInputData(outline_data);
      actor->SetMapper(outline_mapper);
    }
    apply_appearance(actor);
  } else {
    remove_actor(actor);
  }
  centre_button.update_enabled();
}

bool dv_GUIPanel_ER_Mesh::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kMeshRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_ER_Mesh::load_record(WString record_key, JsonValue& record, const WString& folder) {
  return kMeshRecord.load(*this, record_key, record, folder);
}

void dv_GUIPanel_ER_Mesh::fill_context_menu(wxMenu&) { open_model_tool(this); }

// Both node types are registered with ModelToolCalls, the type that open_model_tool names, since a
// right click on either node opens the model tool.
void register_mesh_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kMeshModelNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ER_MeshModel(parent); },
                 ModelToolCalls{});
  node_types.add(
      kMeshNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ER_Mesh(parent); },
      ModelToolCalls{});
}
