/*
 * Runs the four view-node registrations in turn: camera, orientation, axes, then grid.
 */
#include "code/view3d/view_nodes.h"

#include "code/view3d/axes_node.h"
#include "code/view3d/camera_node.h"
#include "code/view3d/grid_node.h"
#include "code/view3d/orientation_node.h"

void register_view_nodes() {
  register_camera_node();
  register_orientation_node();
  register_axes_node();
  register_grid_node();
}
