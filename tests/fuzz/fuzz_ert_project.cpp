// ERT projects as LOADCONFIGURATION and the desktop read them: the tabular
// survey, the keyword project file and the comma-separated survey tried in
// turn, and the same bytes as a table of word cells. Any bytes give a
// project whose tables keep their lengths and whose quadrupoles name
// electrodes of the table, or a refusal.
#include "core/progress_node.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"
#include "ert/project/project_loading.h"
#include "ert/project/text_table_reader.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WString path = fuzz_file::write("ert_project", ".data", data, size);
  {
    RunSettings settings;
    ElectrodeTable electrodes;
    QuadrupoleTable quadrupoles;
    SurfaceSet surfaces;
    MeshModel mesh;
    SolverWorkRecord solver_work;
    InversionWorkArrays inversion_work;
    ProgressNode node;
    int reader = 0;
    if (read_configuration_telling_reader(node, path, settings, electrodes, quadrupoles, surfaces, mesh, solver_work,
                                          inversion_work, reader)) {
      if (reader < 1 || reader > 3) std::abort();
      fuzz_file::check_electrodes(electrodes);
      fuzz_file::check_quadrupoles(quadrupoles, electrodes);
    }
  }
  WStringMatrix cells;
  if (read_text_table(cells, path) && cells.count < cells.rows * cells.cols) std::abort();
  return 0;
}
