/*
 * Shows one model quantity of an ERT project as a volume of cells. set_source_data stores which
 * quantity the view stands for, and update_view fills values, cell centres and corners from the
 * root on the first update and again when the root's grid stamp is newer. The base class then
 * updates its view from the filled model, so the fill has to come first. A name typed into an
 * entity view is written back to the mesh. Building the panel also creates the child nodes, among
 * them the sections.
 */
#include "code/ert/ui/model_node.h"

#include <iterator>

#include "code/ert/ert_node_creators.h"
#include "code/ert/ert_tool_openers.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/model_fill.h"
#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/objects/matrix/section_request.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"

namespace {

// The root's node grid, as the model fill reads it.
class RootGrid : public NodeGridSource {
 public:
  // Keeps a plain pointer and owns nothing; fill_from_root makes the adapter on its stack, so it
  // is gone before the root is.
  explicit RootGrid(dv_GUIPanel_ErtRoot* root) : root_(root) {}
  void grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) override { root_->get_grid_size(ni, nj, nk); }
  uint64_t grid_point_index(uint64_t i, uint64_t j, uint64_t k) override {
    return root_->get_grid_point_index(i, j, k);
  }
  void grid_point(uint64_t index, double& x, double& y, double& z) override { root_->get_grid_point(index, x, y, z); }

 private:
  dv_GUIPanel_ErtRoot* root_;
};

// Kinds 0 to 5 have a key of their own. A number outside that range, such as -1 or 6, falls back
// to the resistivity key instead of reading past the table.
const char16_t* record_key_of(int kind) {
  return kind >= 0 && kind < 6 ? scene_model_record_keys[kind] : scene_key_model_res;
}

using ModelField = RecordField<dv_GUIPanel_ER_Model, dv_Tool>;
// The name is saved under scene_key_name, which dv_GUIPanel_ER_MeshModel reads back to find the
// entity's mesh column. Changing that key here alone would leave saved entity views without a
// node.
constexpr ModelField kModelFields[] = {
    ModelField::member<&dv_GUIPanel_ER_Model::name_widget>(scene_key_name),
    ModelField::member<&dv_GUIPanel_ER_Model::visible_widget>(scene_key_visible),
    ModelField::member<&dv_GUIPanel_ER_Model::show_as_cell>(scene_key_showascell),
    ModelField::member<&dv_GUIPanel_ER_Model::contour_values>(scene_key_contourvalues)};

constexpr auto kModelPanel = [] {
  using N = dv_GUIPanel_ER_Model;
  using P = PanelPart<N>;
  return P::panel(P::row(P::widget<&N::visible_widget>(), P::widget<&N::centre_button>(), P::widget<&N::name_widget>()),
                  P::row(P::widget<&N::show_as_cell>()),
                  P::row(P::group<&N::contour_group>(P::line(P::widget<&N::contour_values>()))),
                  // The panel closes with a gap.
                  P::gap_rows(1));
}();

// Built anew for each call because the key depends on the kind, while the list of fields does not.
RecordTable<dv_GUIPanel_ER_Model, dv_Tool> model_record(int kind) { return {record_key_of(kind), kModelFields}; }

dv_GUIPanel* add_model_child(dv_GUIPanel* node, int type, void* source) {
  return create_scene_node(node->GetParent(), node->find_tree(), node->find_renderer(), type, node->tree_item,
                           source);
}

}  // namespace

WString model_caption(int kind) {
  // The kind is the index into this list, so the order must follow the kind numbers. Other kinds
  // get an empty text.
  const MessageEntry* captions[] = {&msg_resistivity_model, &msg_conductivity_model, &msg_ip_model,
                                    &msg_sensitivity_model, &msg_metal_factor_model};
  return kind >= 0 && kind < 5 ? catalogue_text(*captions[kind]) : WString();
}

dv_GUIPanel_ER_Model::dv_GUIPanel_ER_Model(wxWindow* parent_window) : dv_GUIPanel_Matrix3D_Base(parent_window) {
  add_type_tag(wstring_from_utf16(tag_dv_GUIPanel_ER_Model));
  centre_button.node = this;
}

void dv_GUIPanel_ER_Model::set_source_data(void* data) {
  // Null keeps the key the node already has. Further down, an entity index outside the mesh leaves
  // the name as it was, although the key is stored.
  if (data == nullptr) return;
  model_key = *static_cast<const ModelNodeKey*>(data);
  if (name_widget == nullptr) return;
  if (model_key.kind != kModelEntity) {
    name_widget->set_name(model_caption(model_key.kind));
    return;
  }
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root == nullptr) return;
  const WStringArray& names = root->data.mesh.entity_names;
  if (model_key.index >= 0 && static_cast<uint64_t>(model_key.index) < names.count) {
    name_widget->set_name(copy_wstring(names.data[model_key.index]));
  }
}

void dv_GUIPanel_ER_Model::define_properties() {
  // The base goes first, so that hiding the view below has the last word over its setup.
  dv_GUIPanel_Matrix3D_Base::define_properties();
  show_as_cell.setup(catalogue_text(msg_show_as_cell), false);
  // A new model view starts hidden.
  if (visible_widget != nullptr) visible_widget->set_value(false);
}

void dv_GUIPanel_ER_Model::build_panel() {
  build_declared_panel(*this, kModelPanel);

  // One child is made for a listed type, but three for the section type.
  for (int type : kErtModelChildTypes) {
    if (type != kSectionNodeType) {
      add_model_child(this, type, nullptr);
      continue;
    }
    // Planes across x, y and z, in this order (YZ, ZX, XY), as the global sections.
    for (uint64_t axis = 0; axis < 3; ++axis) {
      // A fresh request in each pass, so no orientation carries over from the axis before.
      SectionRequest request;
      request.name = catalogue_text(msg_section);
      set_section_request_orientation(request, section_orientation_across(axis));
      add_model_child(this, type, &request);
    }
  }
}

void dv_GUIPanel_ER_Model::fill_from_root(dv_GUIPanel_ErtRoot* root) {
  uint64_t ni = 0, nj = 0, nk = 0;
  root->get_grid_size(ni, nj, nk);
  ModelCells cells;
  // Cells lie between nodes: 5 x 4 x 3 nodes give 4 x 3 x 2 = 24 cells. With a single node in some
  // direction there is no cell, and cells.nx stays 0, which the test below takes as empty.
  if (ni >= 2 && nj >= 2 && nk >= 2) {
    cells.nx = ni - 1;
    cells.ny = nj - 1;
    cells.nz = nk - 1;
    if (root->data.plot_only_foreground && !root->data.foreground.is_empty()) {
      // The offset leads from a cell of the view to its cell in the full mesh: with min[0] = 6,
      // the view's cell 2 along x stands for mesh cell 8.
      for (int a = 0; a < 3; ++a) cells.offset[a] = root->data.foreground.min[a];
    }
  }
  const ModelQuantity quantity{model_key.kind, model_key.index, root->data.settings.data_ip_scale.value};
  RootGrid grid(root);
  // The tests stop at the first failure, so no values are read without cells and no points without
  // values. A failed fill leaves a cleared model, and clip_model still runs on it.
  if (cells.nx == 0 || !ert_model_values(root->data.mesh, quantity, cells, model_values) ||
      !ert_model_points(grid, ni, nj, nk, cell_centres, cell_corners)) {
    clear_model(*this);
    clip_model();
    return;
  }
  cells_x = cells.nx;
  cells_y = cells.ny;
  cells_z = cells.nz;
  finite_value_range(model_values, value_min, value_max);
  // The colour range follows the values until it was first set; the data
  // range (the contour values' range) on every refill.
  clip_model();
  range_set = 1;
}

void dv_GUIPanel_ER_Model::update_view() {
  dv_GUIPanel_ErtRoot* root = find_ert_root(this);
  if (root != nullptr) {
    // Renaming an entity view renames the entity in the project.
    if (model_key.kind == kModelEntity && name_widget != nullptr) {
      // Runs before the refill and on each update, so the mesh carries the name that the view will
      // save in its record.
      rename_entity(root->data.mesh, model_key.index, copy_wstring(name_widget->name));
    }
    // filled covers a view whose own stamp is already newer than the grid's. It is set before the
    // fill, so a fill that ends empty is not tried again until the grid stamp moves on.
    if (!filled || static_cast<int32_t>(stamp - root->grid_stamp) < 0) {
      filled = true;
      take_change_stamp(stamp);
      fill_from_root(root);
    }
  }
  // After a refill, so that the contour values expand over the new range.
  dv_GUIPanel_Matrix3D_Base::update_view();
}

// The record's key names the model's quantity.
bool dv_GUIPanel_ER_Model::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return model_record(model_key.kind).save(*this, record_key, record, folder);
}

// The kind picks the key to match, so model_key must be set before a record is loaded. The update
// is requested after a successful load, to show the loaded settings.
bool dv_GUIPanel_ER_Model::load_record(WString record_key, JsonValue& record, const WString& folder) {
  if (!model_record(model_key.kind).load(*this, record_key, record, folder)) return false;
  request_update(true, false);
  return true;
}

// The child is created without source data, and the record's content is not read here. A key that
// maps to kCreatesNoNode adds nothing.
void dv_GUIPanel_ER_Model::create_child_from_record(WString record_key, JsonValue&, const WString&) {
  const int type = record_node_type(kErtModelRecords, record_key.view());
  if (type != kCreatesNoNode) add_model_child(this, type, nullptr);
}

// A right click opens the model tool and shows no menu.
void dv_GUIPanel_ER_Model::fill_context_menu(wxMenu&) { open_model_tool(this); }

void register_model_node(NodeTypeRegistry& node_types) {
  node_types.add(kErtModelNodeType,
                 [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_ER_Model(parent); },
                 ModelToolCalls{});
}
