// Filter preset files ("*.hpt") as the histogram window applies them to a
// project of eight electrodes and five quadrupoles, and as its editor shows
// them. Any bytes leave the quadrupoles as many as before with skip flags
// of 0 or 1.
#include <cstdlib>

#include "code/ert/ert_project_data.h"
#include "code/ert/measurement_filters/filter_presets.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

int one_processor() { return 1; }

bool small_project(ErtProjectData& p) {
  if (!fuzz_file::line_survey(p.electrodes, p.quadrupoles, {1, 5, 50, 500, 3})) return false;
  update_geometric_factors(p.quadrupoles, p.electrodes);
  refresh_quad_derived_values(p, one_processor);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_file::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WString path = fuzz_file::write("filter_presets", ".hpt", data, size);
  ErtProjectData project;
  if (!small_project(project)) return 0;
  uint64_t applied = 0;
  execute_preset_file(project, path, &applied);
  if (project.quadrupoles.count != 5) std::abort();
  for (uint64_t q = 0; q < 5; ++q) {
    if (project.quadrupoles.skip.data[q] > 1) std::abort();
  }
  WString text;
  preset_file_text(path, text);
  return 0;
}
