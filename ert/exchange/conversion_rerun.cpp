/*
 * Applies a conversion file to loaded tables by treating copies of them as freshly imported data.
 * convert chains matching, ordering, merging and renumbering, with one work object carrying
 * results from step to step, and fills two empty result tables. Only after the last step are the
 * results swapped into the caller's tables.
 */
#include "ert/exchange/conversion_rerun.h"

#include "core/report.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/exchange/import_pipeline.h"

namespace {

// Measured values come back with the quadrupoles.
constexpr uint64_t kImportLevelWithValues = 3;

// Runs the conversion-table steps from the imported copies into the empty
// result tables.
bool convert(ProgressNode& progress, const WString& path, ElectrodeTable& imported_electrodes,
             QuadrupoleTable& imported_quadrupoles, ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles) {
  // Shared by all the steps below, so failures are carried in ok rather than returned early; every
  // path then reaches destroy_import_work.
  ImportWork work;
  Int64Array index_list;
  bool ok = match_sequence(progress, path, imported_electrodes, imported_quadrupoles, work);
  if (ok) {
    ok = work.electrode_order.resize(imported_electrodes.count);
    // Starts from consecutive numbers, one for each imported electrode, which
    // reorder_by_destination then receives in work.
    if (ok) work.electrode_order.iota();
  }
  // Order matters: merging receives index_list while it is still empty, and renumbering takes it
  // afterwards. The first failure skips the remaining steps.
  ok = ok && reorder_by_destination(progress, imported_electrodes, work) &&
       merge_imported_electrodes(progress, electrodes, imported_electrodes, work, index_list) &&
       renumber_by_conversion(progress, quadrupoles, imported_quadrupoles, work, index_list, kImportLevelWithValues);
  destroy_import_work(work);
  return ok;
}

}  // namespace

bool copy_electrode_table_for_import(ElectrodeTable& target, const ElectrodeTable& source) noexcept {
  return assign_electrode_table(target, source);
}

bool copy_quadrupole_table_for_import(QuadrupoleTable& target, const QuadrupoleTable& source) noexcept {
  return target.copy_from(source);
}

bool rerun_conversion_import(ProgressNode& progress, const WString& path, ElectrodeTable& electrodes,
                             QuadrupoleTable& quadrupoles) noexcept {
  ElectrodeTable imported_electrodes;
  QuadrupoleTable imported_quadrupoles;
  ElectrodeTable result_electrodes;
  QuadrupoleTable result_quadrupoles;
  // The project's tables stay untouched until every step has succeeded.
  if (!copy_electrode_table_for_import(imported_electrodes, electrodes) ||
      !copy_quadrupole_table_for_import(imported_quadrupoles, quadrupoles) ||
      !convert(progress, path, imported_electrodes, imported_quadrupoles, result_electrodes, result_quadrupoles)) {
    // Only local tables have been changed at this point.
    return fail_quietly(progress);
  }
  // Comes after everything that can fail; the previous contents end up in the local result tables.
  swap_table_contents(electrodes, result_electrodes);
  swap_table_contents(quadrupoles, result_quadrupoles);
  return true;
}
