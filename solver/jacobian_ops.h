#pragma once
// Products with the Jacobian of the measurement-group voltages with respect
// to the cell model values, and the weighted diagonal of J^T J, built from
// the node potentials of a forward run; J itself is never stored.
//
//   J[h][c] = -m_c * sum over the source-table entries e of group h of
//             f(e) * [u_r(e), u_p(e)]_c
//
// u_p is the potential column of source position p, f(e) the entry's signed
// current factor and [a, b]_c = a^T K_c b over the eight corners of cell c
// (K_c: the cell's unit-conductivity matrix with its boundary terms). With m
// the cell conductivities (S/m), J is dV / d ln(sigma).
//
// Every operation needs the forward run of the current model to have kept
// the potentials of every position (skip flag clear) on the same mesh,
// electrodes and rows; otherwise it prints "Error: Bad Parameter" and fails.
// The work is spread over the task runner with `threads` slots (0 counts as
// 1); per-task results are added on the calling thread in a fixed order, so
// the results do not depend on the thread count. On any failure (allocation:
// "Error: Memory"; a failed or aborted task) the result is false and `out`
// is not to be used.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/forward_work.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"

// out (one value per measurement group) = J p; p and model hold one value
// per cell. Overwrites the work record's system matrix with sum_c t_c K_c
// (every forward run assembles its own again). Tasks of a few source
// positions (fixed by the survey), each walking the nodes row by row.
bool jacobian_product(ProgressNode& node, uint64_t threads, const MeshModel& mesh, const ElectrodeTable& electrodes,
                      ForwardWorkRecord& work, const DoubleArray& model, const DoubleArray& p, DoubleArray& out);

// out (one value per entry of model) = J^T y; y holds one value per group.
// Tasks of z slabs of the grid: first the edge forms of every position at
// once (ten values per node, kept for the call), then the cells.
bool jacobian_transpose_product(ProgressNode& node, uint64_t threads, const MeshModel& mesh,
                                const ElectrodeTable& electrodes, const ForwardWorkRecord& work, const DoubleArray& y,
                                const DoubleArray& model, DoubleArray& out);

// out[c] = sum over groups h of (J[h][c] * w[h])^2, one value per entry of
// model; w holds one weight per group. The rows of quadrupoles size the
// per-task group accumulator. One task per z layer of cells.
bool data_term_diagonal(ProgressNode& node, uint64_t threads, const MeshModel& mesh, const ElectrodeTable& electrodes,
                        const QuadrupoleTable& quadrupoles, const ForwardWorkRecord& work, const DoubleArray& w,
                        const DoubleArray& model, DoubleArray& out);
