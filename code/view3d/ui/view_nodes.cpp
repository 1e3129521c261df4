/*
 * Passes one registry through the four view-node registrations, then adds the creator table that
 * gives the project root types their Grid child.
 */
#include "code/view3d/ui/view_nodes.h"

#include "code/view3d/ui/axes_node.h"
#include "code/view3d/ui/camera_node.h"
#include "code/view3d/ui/grid_node.h"
#include "code/view3d/ui/orientation_node.h"
#include "code/view3d/view_node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_registry.h"

void register_view_nodes(NodeTypeRegistry& node_types) {
  register_camera_node(node_types);
  register_orientation_node(node_types);
  register_axes_node(node_types);
  register_grid_node(node_types);
  node_types.add_creators(kViewNodeCreators);
}
