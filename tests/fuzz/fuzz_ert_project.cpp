// ERT projects as LOADCONFIGURATION and the desktop read them: the tabular
// survey, the keyword project file and the comma-separated survey tried in
// turn, what was read installed in a desktop project (geometric factors and
// derived values recomputed), and the same bytes as a table of word cells.
// Any bytes give a project whose tables keep their lengths and whose
// quadrupoles name electrodes of the table, or a refusal.
#include "code/ert/ert_dataset.h"
#include "code/ert/ert_project_data.h"
#include "core/progress_node.h"
#include "ert/project/project_loading.h"
#include "ert/project/text_table_reader.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

int one_processor() { return 1; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WString path = fuzz_file::write("ert_project", ".data", data, size);
  {
    ErtDataset read;
    ProgressNode node;
    int reader = 0;
    if (read_configuration_telling_reader(node, path, read.settings, read.electrodes, read.quadrupoles,
                                          read.topography, read.mesh, read.sequence, read.extra_columns, reader)) {
      if (reader < 1 || reader > 3) std::abort();
      fuzz_file::check_electrodes(read.electrodes);
      fuzz_file::check_quadrupoles(read.quadrupoles, read.electrodes);
      ErtProjectData project;
      if (install_dataset(project, read, one_processor)) {
        fuzz_file::check_electrodes(project.electrodes);
        fuzz_file::check_quadrupoles(project.quadrupoles, project.electrodes);
      }
    }
  }
  WStringMatrix cells;
  if (read_text_table(cells, path) && cells.count < cells.rows * cells.cols) std::abort();
  return 0;
}
