#pragma once
// Which potential solves a forward run needs and how their results combine
// into measurements.
//
// Measurement groups: consecutive quadrupole rows with the same id, M and N
// form one measurement whose source pairs act together; other rows are
// groups of one.
//
// Source table: every measurement is a sum of four terms, each the potential
// at a receiver electrode for a unit current at a source electrode times a
// signed current factor. By reciprocity the two electrodes of a term may be
// exchanged, so each term is filed under whichever of its electrodes is
// used more (position 0 = the most used electrode); only positions that
// head a term need a solve.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/mesh/electrode_nodes.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/forward_work.h"

// Fills the row and group arrays of the work record. "Error: Memory" and an
// aborted node on allocation failure.
bool count_measurements(ProgressNode& node, const QuadrupoleTable& quadrupoles, ForwardWorkRecord& work);

// Fills the source table (nested arrays) and the entry factors from the
// rows, the groups of count_measurements and the mesh. "Error: Bad
// Parameter" when a row names an electrode outside the table.
bool build_source_table(ProgressNode& node, const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                        const MeshModel& mesh, ForwardWorkRecord& work);


// How often each electrode is named in the rows' A, B, M, N. False when a
// row names an index outside the table (also -1, an electrode at infinity).
bool count_electrode_uses(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, Int64Array& uses);
