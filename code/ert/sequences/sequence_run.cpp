#include "code/ert/sequences/sequence_run.h"

#include <utility>

#include "code/ert/sequences/multisource_grouping.h"
#include "code/ert/sequences/sequence_wizard.h"
#include "code/ert/sequences/table_swap.h"
#include "core/change_stamp.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "ert/sequence/sequence_generation.h"

bool generate_project_sequence(const SequenceParameters& request, bool replace, uint64_t sources,
                               ErtProjectData& project, SequenceRunCounts& counts) noexcept {
  // Copies to put back when the generation fails: the generator re-sorts
  // the electrodes (remapping the rows) before it can refuse the request.
  ElectrodeTable saved_electrodes;
  QuadrupoleTable saved_quadrupoles;
  // The work record changes only when the generation succeeds.
  if (!assign_electrode_table(saved_electrodes, project.electrodes) ||
      !saved_quadrupoles.copy_from(project.quadrupoles))
    return false;  // reported by the copy
  if (replace) project.quadrupoles.clear();
  counts.rows_before = project.quadrupoles.count;
  counts.ids_before = distinct_quadrupole_ids(project.quadrupoles.quadrupole_id, project.quadrupoles.count);

  ProgressNode node;
  if (!generate_sequence(node, request, project.electrodes, project.quadrupoles, project.sequence)) {
    swap_electrode_tables(project.electrodes, saved_electrodes);
    swap_quadrupole_tables(project.quadrupoles, saved_quadrupoles);
    return false;
  }
  if (sources > 0) group_multisource_measurements(sources, project.electrodes, project.quadrupoles);
  counts.rows_after = project.quadrupoles.count;
  counts.ids_after = distinct_quadrupole_ids(project.quadrupoles.quadrupole_id, project.quadrupoles.count);
  take_change_stamp(project.electrode_stamp);
  take_change_stamp(project.quadrupole_stamp);
  return true;
}
