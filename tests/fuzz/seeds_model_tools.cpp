// Start inputs for fuzz_model_tools: a small binary mesh file followed by a
// four-column table, and by a two-column virtual core.
#include <cstdio>
#include <string>

#include "core/message_log.h"
#include "ert/mesh/mesh_file_writer.h"
#include "tests/ert/mesh_fixture.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  message_log().console = std::fopen("/dev/null", "wb");
  RunSettings settings;
  MeshModel mesh;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  fixture::BoxMesh box;
  if (!fixture::make_box_mesh(mesh, box)) return 1;
  const std::string dir = argv[1];
  const std::string mesh_path = dir + "/mesh.tmp";
  WStringArray words;
  words.append(wstring_from_narrow("BIN"));
  ProgressNode node;
  if (!write_mesh_file(node, wstring_from_narrow(mesh_path.c_str()), settings, mesh, electrodes, quadrupoles, false,
                       0, words)) {
    return 1;
  }
  const std::string bytes = testsupport::read_file_bytes(mesh_path);
  std::remove(mesh_path.c_str());
  const std::string tables[] = {"0.5 0.5 -0.5 10\n1.5 0.5 -0.5 20\n0.5 1.5 -1.5 30\n", "0 100\n-1 200\n-2 300\n"};
  int n = 0;
  for (const std::string& t : tables) {
    // The mesh takes the share of the input the first byte gives.
    const size_t total = 2 + bytes.size() + t.size();
    const unsigned char split = static_cast<unsigned char>((bytes.size() * 256 + total - 3) / (total - 2));
    std::string input;
    input += static_cast<char>(split);
    input += static_cast<char>(n == 0 ? 0x21 : 0x00);
    input += bytes + t;
    testsupport::write_file_bytes(dir + "/seed" + std::to_string(n++), input);
  }
  shutdown_message_log(message_log());
  return 0;
}
