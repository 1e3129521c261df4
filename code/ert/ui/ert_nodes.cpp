/*
 * Adds the node classes of an ERT project to the registry it is given, by calling each class's own
 * register function and then adding the table of ERT creators; it keeps no state of its own.
 */
#include "code/ert/ui/ert_nodes.h"

#include "code/ert/ert_node_creators.h"
#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/ert_topography_node.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/model_node.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/ert/ui/topography_nodes.h"
#include "code/wxvtkpanel/nodes/node_type_registry.h"

void register_ert_nodes(NodeTypeRegistry& node_types) {
  register_electrode_node(node_types);
  register_quadrupole_node(node_types);
  register_topography_nodes(node_types);
  register_ert_topography_node(node_types);
  register_mesh_nodes(node_types);
  register_model_node(node_types);
  node_types.add_creators(kErtNodeCreators);
}
