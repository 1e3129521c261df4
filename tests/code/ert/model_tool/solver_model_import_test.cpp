// Models the real solver wrote: a project it saved after generating the
// mesh, and its SAVEMESH file, read through the data-file and the
// viewer-file ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "code/ert/model_tool/model_import.h"
#include "code/ert/model_tool/model_quantities.h"
#include "model_tool_fixture.h"
#include "support/test_support.h"

namespace solver_model_import_test {

// The test needs the solver binary and the example survey. One run writes both files, so
// differences between the two models come from the reading and not from two meshings.
TEST(SolverModelImport, SavedProjectAndMeshFileGiveTheSameModel) {
  testsupport::TempDir dir;
  const std::string survey = testsupport::data_path("../../examples/survey/forward_model.data");
  const std::string data = dir.file("out.data"), mesh = dir.file("out.vwer");
  // The order matters: the mesh has to be generated before either save command can write it out.
  testsupport::write_file_bytes(dir.file("script.txt"), "LOADCONFIGURATION \"" + survey + "\"\nGENERATEMESH\n"
                                                        "SAVECONFIGURATION \"" + data + "\"\nSAVEMESH \"" + mesh + "\"\n");
  // The solver runs inside the temporary directory, and its output goes to solver.txt there, which
  // the assertion below prints if the run fails.
  const std::string command = "cd '" + dir.path().string() + "' && '" + testsupport::bin_path("Brelith64") + "' RUNSCRIPT '" +
                              dir.file("script.txt") + "' > solver.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::read_file_bytes(dir.file("solver.txt"));

  MeshModel from_data, from_mesh;
  // This model starts with a small cube while from_mesh starts empty, so the matching counts below
  // also show that reading replaces what was there.
  make_cube_model(from_data, 2);
  ASSERT_EQ(read_model_file(ModelImportWay::kDataFile, wide(data), from_data), ModelFileRead::kRead);
  ASSERT_EQ(read_model_file(ModelImportWay::kViewerFile, wide(mesh), from_mesh), ModelFileRead::kRead);
  ModelCellRange range;
  ASSERT_TRUE(model_cell_range(from_data, range));
  EXPECT_GT(range.cell_count(), 100u);
  EXPECT_EQ(from_mesh.node_count(), from_data.node_count());
  EXPECT_EQ(from_mesh.cell_count(), from_data.cell_count());
  // Both carry the starting model and the same cell centres.
  for (uint64_t c = 0; c < from_data.cell_count(); c += 97) {
    double x1, y1, z1, x2, y2, z2;
    ASSERT_TRUE(element_centroid(from_data, c, x1, y1, z1));
    ASSERT_TRUE(element_centroid(from_mesh, c, x2, y2, z2));
    EXPECT_NEAR(x1, x2, 1e-3) << c;
    EXPECT_NEAR(z1, z2, 1e-3) << c;
    // The tolerance is relative, one millionth of the value, because conductivities can differ by
    // orders of magnitude.
    EXPECT_NEAR(from_data.conductivity.data[c], from_mesh.conductivity.data[c], 1e-6 * from_data.conductivity.data[c]);
  }
}

}  // namespace solver_model_import_test
