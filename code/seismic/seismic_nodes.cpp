/*
 * Registers the seismic root, mesh and settings node classes, in that order, through one call.
 */
#include "code/seismic/seismic_nodes.h"

#include "code/seismic/seismic_config_nodes.h"
#include "code/seismic/seismic_mesh_nodes.h"
#include "code/seismic/seismic_root_node.h"

void register_seismic_nodes() {
  register_seismic_root_node();
  register_seismic_mesh_nodes();
  register_seismic_config_nodes();
}
