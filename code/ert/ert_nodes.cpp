#include "code/ert/ert_nodes.h"

#include "code/ert/electrode_node.h"
#include "code/ert/ert_topography_node.h"
#include "code/ert/mesh_nodes.h"
#include "code/ert/topography_nodes.h"

// The measurements and model nodes join when their colour and 3D model
// bases are in the program.
void register_ert_nodes() {
  register_electrode_node();
  register_topography_nodes();
  register_ert_topography_node();
  register_mesh_nodes();
}
