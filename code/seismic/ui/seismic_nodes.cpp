/*
 * Fills a node-type registry with the seismic node classes in one call, so that start-up code
 * needs to know none of the separate node groups.
 */
#include "code/seismic/ui/seismic_nodes.h"

#include "code/seismic/seismic_node_creators.h"
#include "code/seismic/ui/arrival_time_nodes.h"
#include "code/seismic/ui/seismic_config_nodes.h"
#include "code/seismic/ui/seismic_mesh_nodes.h"
#include "code/seismic/ui/seismic_point_nodes.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/seismic/ui/seismogram_nodes.h"
#include "code/seismic/ui/two_station_node.h"
#include "code/wxvtkpanel/nodes/node_type_registry.h"

// The shared creator table goes in first, then each group through its own function. A group
// without a call here is not registered by this function.
void register_seismic_nodes(NodeTypeRegistry& node_types) {
  node_types.add_creators(kSeismicNodeCreators);
  register_seismic_root_node(node_types);
  register_seismic_mesh_nodes(node_types);
  register_seismic_config_nodes(node_types);
  register_seismic_point_nodes(node_types);
  register_seismogram_nodes(node_types);
  register_arrival_time_nodes(node_types);
  register_two_station_node(node_types);
}
