#include "code/ert/ert_nodes.h"

#include "code/ert/electrode_node.h"
#include "code/ert/ert_topography_node.h"
#include "code/ert/mesh_nodes.h"
#include "code/ert/quadrupole_node.h"
#include "code/ert/topography_nodes.h"

// The model node joins when its 3D model base is in the program.
void register_ert_nodes() {
  register_electrode_node();
  register_quadrupole_node();
  register_topography_nodes();
  register_ert_topography_node();
  register_mesh_nodes();
}
