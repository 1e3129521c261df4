#include "code/seismic/ui/seismic_nodes.h"

#include "code/seismic/ui/arrival_time_nodes.h"
#include "code/seismic/ui/seismic_config_nodes.h"
#include "code/seismic/ui/seismic_mesh_nodes.h"
#include "code/seismic/ui/seismic_point_nodes.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/seismic/ui/seismogram_nodes.h"
#include "code/seismic/ui/two_station_node.h"

void register_seismic_nodes() {
  register_seismic_root_node();
  register_seismic_mesh_nodes();
  register_seismic_config_nodes();
  register_seismic_point_nodes();
  register_seismogram_nodes();
  register_arrival_time_nodes();
  register_two_station_node();
}
