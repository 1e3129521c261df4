#pragma once
// dv_GUIPanel_ER_Topo (node type 76): the topography group node of an ERT
// project, with its own saved record; a right click opens the topography
// tool.
#include "code/ert/ui/topography_nodes.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"

class NodeTypeRegistry;

class dv_GUIPanel_ER_Topo : public dv_GUIPanel_SR_Topo {
 public:
  using dv_GUIPanel_SR_Topo::dv_GUIPanel_SR_Topo;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void fill_context_menu(wxMenu& menu) override;
  void open_topography_tool();
};

void register_ert_topography_node(NodeTypeRegistry& node_types);
