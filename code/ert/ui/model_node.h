#pragma once
// dv_GUIPanel_ER_Model (node type 79): one quantity of an ERT project's
// model as a 3D volume (resistivity, conductivity, IP, sensitivity, metal
// factor or one entity column of the mesh). It fills the model of its 3D
// model base from the root's mesh at its first update and whenever the
// root's grid stamp is newer than its own, and starts hidden.
#include <cstdint>

#include "code/ert/ui/ert_root_node.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d_base.h"
#include "core/change_stamp.h"

class NodeTypeRegistry;

class dv_GUIPanel_ER_Model : public dv_GUIPanel_Matrix3D_Base, public ErtModelView {
 public:
  explicit dv_GUIPanel_ER_Model(wxWindow* parent_window);

  // data: null or a ModelNodeKey.
  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void update_view() override;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void create_child_from_record(WString key, JsonValue& record, const WString& folder) override;
  void fill_context_menu(wxMenu& menu) override;

  // Refills the model from the root's mesh and node grid; a grid without a
  // cell or values that do not cover it leave the model empty.
  void fill_from_root(dv_GUIPanel_ErtRoot* root);

  uint32_t stamp = new_change_stamp();
  // A view made after the grid (an ensured view) fills at once.
  bool filled = false;
};

// The caption of a model kind 0..4; an entity view takes its entity's name.
WString model_caption(int kind);

void register_model_node(NodeTypeRegistry& node_types);
