#include "code/view3d/ui/view_nodes.h"

#include "code/view3d/ui/axes_node.h"
#include "code/view3d/ui/camera_node.h"
#include "code/view3d/ui/grid_node.h"
#include "code/view3d/ui/orientation_node.h"

void register_view_nodes() {
  register_camera_node();
  register_orientation_node();
  register_axes_node();
  register_grid_node();
}
