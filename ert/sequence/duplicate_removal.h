#pragma once
// Removal of repeated quadrupoles: a row that uses the same four electrodes
// in the same roles as an earlier row goes, where exchanging the two current
// electrodes, the two potential electrodes or both makes no new quadrupole.
// A reciprocal (current and potential pairs exchanged) is not a repeat.
#include "core/progress_node.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/solver_work_record.h"

// Keeps the first row of every group of repeats, in table order (rows
// sharing an id with a dropped row go too, see keep_selected_quadrupoles),
// and empties the calculated group arrays of forward_work, also when nothing
// was dropped. false on an aborted node, or when memory runs out ("Error:
// Memory", node aborted, table unchanged).
bool remove_duplicate_quadrupoles(ProgressNode& node, QuadrupoleTable& table, SolverWorkRecord& forward_work) noexcept;
