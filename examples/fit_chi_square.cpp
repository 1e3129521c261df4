// fit_chi_square <project file>: the plain chi-square of a result project's
// calculated data against its measured data, each datum weighted by its own
// standard deviation (no robust weights), one line per kind that has data:
//   resistivity <chi-square> <data count>
//   IP <chi-square> <data count>
// The project is read by the solver's own reader, so the columns are the
// values the solver wrote. Exit code 1 when the file cannot be read.
#include <cstdio>

#include "core/progress_node.h"
#include "core/report.h"
#include "core/utf8_text.h"
#include "ert/model/electrode_table.h"
#include "ert/model/inversion_work_arrays.h"
#include "ert/model/mesh_model.h"
#include "ert/model/plain_chi_square.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"
#include "ert/project/project_loading.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fit_chi_square <project file>\n");
    return 2;
  }
  // Only the reader's errors are shown: its progress messages would mix
  // with the figures.
  const ReportSink channel = message_channel_sink();
  set_report_sink({channel.error, nullptr, nullptr});
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SurfaceSet surfaces;
  MeshModel mesh;
  SolverWorkRecord solver_work;
  InversionWorkArrays inversion_work;
  ProgressNode node;
  if (!read_configuration(node, wstring_from_utf8(argv[1]), settings, electrodes, quadrupoles, surfaces, mesh,
                          solver_work, inversion_work)) {
    std::fprintf(stderr, "fit_chi_square: cannot read %s\n", argv[1]);
    return 1;
  }
  const ChiSquare kinds[] = {voltage_chi_square(quadrupoles), ip_chi_square(quadrupoles)};
  const char* names[] = {"resistivity", "IP"};
  for (int k = 0; k < 2; ++k)
    if (kinds[k].count > 0)
      std::printf("%s %.6f %llu\n", names[k], kinds[k].sum, static_cast<unsigned long long>(kinds[k].count));
  return 0;
}
