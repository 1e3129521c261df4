#include "code/view3d/view_nodes.h"

#include "code/view3d/axes_node.h"

void register_view_nodes() { register_axes_node(); }
