// Start inputs for fuzz_seismic_project: projects whose seismograms are the
// files the target writes beside them (a.sg2, b.txt, sub/c.txt), and names
// leading out of the folder.
#include <string>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  auto put = [&](const std::string& name, const std::string& text) {
    testsupport::write_file_bytes(folder + "/" + name, text);
  };
  // The shared head comes first in each project, so #VELM3D stays the first line and the receivers
  // stand before the seismograms that refer to them. Group G has two receivers and H has one.
  const std::string points =
      "#VELM3D\r\n#receivers_group_col= 1\r\n#receivers_ch_col= 2\r\n#receivers_x_pos_col= 3\r\n"
      "#receivers_y_pos_col= 4\r\n#receivers_z_pos_col= 5\r\n#seism_default_sampling= 0.0005\r\n"
      "#sources_start\r\n0 0 0\r\n#sources_end\r\n"
      "#receivers_start\r\nG 1 0 0 0\r\nG 2 1 0 0\r\nH 1 0 1 0\r\n#receivers_end\r\n";
  put("sg2.data", points + "#seismograms_start\r\na.sg2 Src1 1 G\r\n#seismograms_end\r\n");
  put("text.data", points + "#seismograms_start\r\nb.txt Src1 1 H\r\nsub/c.txt Src1 1 H\r\n#seismograms_end\r\n");
  // The row beginning with ! holds column titles, and a.SG2 differs from a.sg2 in case only, which
  // matters on file systems that tell them apart.
  put("all.data",
      points + "#seismograms_start\r\n! Name\tSrc_Group\tSrc_ID\tRec_Group\r\na.SG2 Src1 1 G\r\nb.txt Src1 1 H\r\n"
               "#seismograms_end\r\n");
  put("outside.data", points + "#seismograms_start\r\n../a.sg2 Src1 1 G\r\n#seismograms_end\r\n");
  // With the name column set to -1 the row carries no file name, so its three fields are source
  // group, source number and receiver group.
  put("unnamed.data", points + "#seism_name_col= -1\r\n#seismograms_start\r\nSrc1 1 G\r\n#seismograms_end\r\n");
  return 0;
}
