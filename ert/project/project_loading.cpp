/*
 * Finds out which format a project file has by letting three readers try it in a fixed order, with
 * no look at the name or content beforehand. load_configuration sets the output base path and
 * calls read_configuration, which runs the loop in read_configuration_telling_reader and drops the
 * reader number. The three readers get the same records, and nothing is reset between tries.
 */
#include "ert/project/project_loading.h"

#include "core/progress_report.h"
#include "core/report.h"
#include "ert/project/project_reader.h"
#include "ert/project/survey_readers.h"

bool read_configuration(ProgressNode& node, const WString& path, RunSettings& settings, ElectrodeTable& electrodes,
                        QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh,
                        SolverWorkRecord& solver_work, InversionWorkArrays& inversion_work) noexcept {
  int reader_used = 0;
  return read_configuration_telling_reader(node, path, settings, electrodes, quadrupoles, surfaces, mesh, solver_work,
                                           inversion_work, reader_used);
}

bool read_configuration_telling_reader(ProgressNode& node, const WString& path, RunSettings& settings,
                                       ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces,
                                       MeshModel& mesh, SolverWorkRecord& solver_work,
                                       InversionWorkArrays& inversion_work, int& reader_used) noexcept {
  using Reader = bool (*)(ProgressNode&, const WString&, RunSettings&, ElectrodeTable&, QuadrupoleTable&,
                          SurfaceSet&, MeshModel&, SolverWorkRecord&, InversionWorkArrays&) noexcept;
  static constexpr Reader kReaders[] = {read_project_table, read_project_keyvalue, read_project_csv};
  // Cleared before the first abort test, so each early return reports that no reader succeeded.
  reader_used = 0;
  for (int i = 0; i < 3; ++i) {
    // Tested before each try, because a false result does not tell a reader that turned the file
    // down from one stopped by an abort. The readers see only the probe, so an abort of node takes
    // effect here, between two tries.
    if (progress_root().aborted.load() || node.aborted.load()) return false;
    // A node outside the tree: turning the file down aborts this node only.
    ProgressNode probe;
    if (kReaders[i](probe, path, settings, electrodes, quadrupoles, surfaces, mesh, solver_work, inversion_work)) {
      reader_used = i + 1;
      return complete_progress(node);
    }
  }
  return fail_quietly(node);
}

bool load_configuration(ProgressNode& node, const WString& path, RunSettings& settings, ElectrodeTable& electrodes,
                        QuadrupoleTable& quadrupoles, SurfaceSet& surfaces, MeshModel& mesh,
                        SolverWorkRecord& solver_work, InversionWorkArrays& inversion_work) noexcept {
  // This test comes before the path is set, so an aborted run keeps its earlier output base path.
  if (progress_root().aborted.load()) return false;
  set_output_base_path(path);
  return read_configuration(node, path, settings, electrodes, quadrupoles, surfaces, mesh, solver_work,
                            inversion_work);
}
