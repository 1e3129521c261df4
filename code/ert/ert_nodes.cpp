/*
 * Registers the ERT project's node types by calling the node headers' own register functions; the
 * root is registered apart, by register_ert_root_node.
 */
#include "code/ert/ert_nodes.h"

#include "code/ert/electrode_node.h"
#include "code/ert/ert_topography_node.h"
#include "code/ert/mesh_nodes.h"
#include "code/ert/model_node.h"
#include "code/ert/quadrupole_node.h"
#include "code/ert/topography_nodes.h"

void register_ert_nodes() {
  register_electrode_node();
  register_quadrupole_node();
  register_topography_nodes();
  register_ert_topography_node();
  register_mesh_nodes();
  register_model_node();
}
