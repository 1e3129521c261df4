// Start inputs for fuzz_mesh: a small mesh with electrodes and quadrupoles
// in the three written forms, and a table of cells.
#include <cstdio>
#include <string>

#include "core/message_log.h"
#include "ert/mesh/mesh_file_writer.h"
#include "tests/ert/mesh_fixture.h"
#include "tests/support/test_support.h"

// Builds one small box mesh with five electrodes and their quadrupoles, then hands the same model
// to the mesh writer once per output form, so the inputs differ in format and not in content. A
// hand-written cell table is added at the end.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Sends the log's console output to /dev/null; this comes before the mesh calls so that their
  // messages go there too.
  message_log().console = std::fopen("/dev/null", "wb");
  RunSettings settings;
  MeshModel mesh;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  fixture::BoxMesh box;
  box.cx = 3;
  if (!fixture::make_box_mesh(mesh, box) || !fixture::make_line_electrodes(electrodes, 5) ||
      !fixture::make_quadrupoles(quadrupoles, 5)) {
    return 1;
  }
  const char* forms[] = {"BIN", "TXT", "TXT2"};
  for (const char* form : forms) {
    // Declared inside the loop so that each call sees a single form word, which also names the
    // file.
    WStringArray words;
    words.append(wstring_from_narrow(form));
    ProgressNode node;
    const std::string path = std::string(argv[1]) + "/" + form;
    write_mesh_file(node, wstring_from_narrow(path.c_str()), settings, mesh, electrodes, quadrupoles, false, 0, words);
  }
  // Four rows of five numbers; the first two step through 0.5 and 1.5 as a 2 by 2 layout, at a
  // constant third value of -0.5.
  testsupport::write_file_bytes(std::string(argv[1]) + "/table",
                                "0.5 0.5 -0.5 0 10\n1.5 0.5 -0.5 0 11\n0.5 1.5 -0.5 0 12\n1.5 1.5 -0.5 0 13\n");
  shutdown_message_log(message_log());
  return 0;
}
