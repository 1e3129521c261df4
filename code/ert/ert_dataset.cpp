/*
 * Copies a project's data part by part, with one overload per part type and assign_ert_dataset
 * running them in turn. Most overloads pass the result of their copy to settle, which handles a
 * failure; the electrode and quadrupole tables do that within their own copy functions. A failure
 * does not stop the sequence, it only turns the final result false.
 */
#include "code/ert/ert_dataset.h"

#include <utility>

#include "core/report.h"
#include "ert/model/model_record_copy.h"
#include "ert/model/run_settings_ops.h"

namespace {

// The failure rule of every part copy: one report, the part left empty.
template <class Part, class Empty>
bool settle(bool copied, Part& target, Empty make_empty) noexcept {
  if (copied) return true;
  make_empty(target);
  report_memory_error();
  return false;
}

}  // namespace

bool assign_dataset_part(RunSettings& target, const RunSettings& source) noexcept {
  // The settings are emptied by ending the record and constructing it anew, which brings the
  // defaults back. The order matters: constructing first would overwrite contents that
  // destroy_run_settings still has to release.
  return settle(copy_run_settings(target, source), target, [](RunSettings& s) {
    destroy_run_settings(s);
    construct_run_settings(s);
  });
}

// Going through settle here would report the same failure twice.
bool assign_dataset_part(ElectrodeTable& target, const ElectrodeTable& source) noexcept {
  // The table's own copy reports and empties the target itself.
  return assign_electrode_table(target, source);
}

bool assign_dataset_part(QuadrupoleTable& target, const QuadrupoleTable& source) noexcept {
  return target.copy_from(source);  // reports and clears on failure
}

bool assign_dataset_part(SurfaceSet& target, const SurfaceSet& source) noexcept {
  return settle(target.assign(source), target, [](SurfaceSet& s) { s.clear(); });
}

bool assign_dataset_part(MeshModel& target, const MeshModel& source) noexcept {
  return settle(copy_model_record(target, source), target, [](MeshModel& m) { m.clear(); });
}

bool assign_dataset_part(SolverWorkRecord& target, const SolverWorkRecord& source) noexcept {
  return settle(target.assign(source), target, [](SolverWorkRecord& r) { r.clear(); });
}

bool assign_dataset_part(ExtraColumns& target, const ExtraColumns& source) noexcept {
  return settle(copy_model_extras(target, source), target, [](ExtraColumns& a) { a.clear(); });
}

bool assign_ert_dataset(ErtDataset& target, const ErtDataset& source) noexcept {
  // Copying a dataset onto itself has nothing to do, and returning here keeps the part copies from
  // having the same object as source and target.
  if (&target == &source) return true;
  bool ok = target.source_path.assign(source.source_path);
  if (!ok) report_memory_error();
  // The call stands to the left of && so that it runs even when ok is already false. With ok
  // first, a failed path copy would leave all later parts of target with their old data.
  ok = assign_dataset_part(target.settings, source.settings) && ok;
  ok = assign_dataset_part(target.electrodes, source.electrodes) && ok;
  ok = assign_dataset_part(target.quadrupoles, source.quadrupoles) && ok;
  ok = assign_dataset_part(target.topography, source.topography) && ok;
  ok = assign_dataset_part(target.mesh, source.mesh) && ok;
  ok = assign_dataset_part(target.sequence, source.sequence) && ok;
  ok = assign_dataset_part(target.extra_columns, source.extra_columns) && ok;
  return ok;
}

void take_extra_columns(ExtraColumns& target, ExtraColumns& source) noexcept {
  for (int a = 0; a < 3; ++a) target.axis_weights[a] = std::move(source.axis_weights[a]);
}
