// Start inputs for fuzz_velm3d: project files with every block and key kind.
#include <string>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  auto put = [&](const std::string& name, const std::string& text) {
    testsupport::write_file_bytes(folder + "/" + name, text);
  };
  // A project with header keys only and no block; the date keeps a blank before its line end.
  put("header.data", "#VELM3D\r\n#version_number= 0.2\r\n#date= 2024/03/05 \r\n");
  // Keys without tables: the values per key range from one to seven numbers, split by blanks or a
  // tab, and a comment line stands among them.
  put("keys.data",
      "#VELM3D\r\n! Mesh settings\r\n#dim_grid_x= 0.5\t1\r\n#foreground_x_max= 10\t20\r\n#flat_grid= 2\r\n"
      "#layer_ref= -1\r\n#boundary_conds= 1 1 1 1 1\r\n#vs_anomaly_to_flat_grid= 0 10 0 5 -5 0 300\r\n"
      "#model_entity_col= 4\r\n#model_entity_name= q\r\n#ips= 1 0 0\r\n#M_tX= 2\r\n#foo= 1\r\n");
  // The column keys stand before the tables they describe. Under them the row "R 2 2 1 0 0" is
  // group R, id 2, channel 2 at x = 1, and the arrival row has its time 0.004 in column 5. The
  // three mesh sizes of 2 call for 2 * 2 * 2 = 8 node rows, listed with x changing fastest.
  put("tables.data",
      "#VELM3D\r\n#receivers_group_col= 1\r\n#receivers_id_col= 2\r\n#receivers_ch_col= 3\r\n"
      "#receivers_x_pos_col= 4\r\n#receivers_y_pos_col= 5\r\n#receivers_z_pos_col= 6\r\n"
      "#sources_group_col= 1\r\n#sources_id_col= 2\r\n#sources_x_pos_col= 3\r\n#sources_y_pos_col= 4\r\n"
      "#sources_z_pos_col= 5\r\n#arrivaltime_time_ex_col= 5\r\n"
      "#receivers_start\r\nR 1 1 0 0 0\r\nR 2 2 1 0 0\r\n#receivers_end\r\n"
      "#sources_start\r\nS 1 0 0 0\r\n#sources_end\r\n"
      "#arrivaltime_start\r\nS 1 R 2 0.004\r\n#arrivaltime_end\r\n"
      "#topo_start\r\n0 0 0\r\n1 0 1\r\n#topo_end\r\n#layer_start\r\n0 0 -3\r\n#layer_end\r\n"
      "#mesh_node_x_size= 2\r\n#mesh_node_y_size= 2\r\n#mesh_node_z_size= 2\r\n#mesh_node_start\r\n"
      "0 0 0\r\n1 0 0\r\n0 1 0\r\n1 1 0\r\n0 0 1\r\n1 0 1\r\n0 1 1\r\n1 1 1\r\n#mesh_node_end\r\n"
      "#model_start\r\n100 200 1500\r\n#model_end\r\n");
  return 0;
}
