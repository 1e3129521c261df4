#include "code/ert/ui/ert_nodes.h"

#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/ert_topography_node.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/model_node.h"
#include "code/ert/ui/quadrupole_node.h"
#include "code/ert/ui/topography_nodes.h"

void register_ert_nodes() {
  register_electrode_node();
  register_quadrupole_node();
  register_topography_nodes();
  register_ert_topography_node();
  register_mesh_nodes();
  register_model_node();
}
