#pragma once
// The spatial filter of a sequence: every quadrupole is compared with the
// mean apparent resistivity of the quadrupoles whose pseudo-positions lie
// within a search radius of its own (itself included), and dropped when its
// value lies outside the tolerance band around that mean. Distances are
// measured with the axes scaled by the roughness weights (the largest weight
// becomes 1; all weights 0 give the plain distance). A quadrupole without a
// measurement counts with rho = -K.
//
// The local means equal those of comparing every pair of quadrupoles and
// summing the neighbours in table order; a grid over the weighted positions
// only narrows down which pairs are looked at.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"

// rho (apparent resistivity of every quadrupole) and means (its local mean)
// become count entries each; the means are shared out over pc_num_core
// threads (at least one) and do not depend on their number. false when
// memory runs out (nothing printed).
// electrodes is only read (its remote-pole cache may be filled).
bool spatial_local_means(const RunSettings &settings, ElectrodeTable &electrodes, const QuadrupoleTable &quadrupoles,
                         double search_radius, DoubleArray &rho, DoubleArray &means) noexcept;

// The band limits h x mean and mean / h with h = 1 + tolerance_percent / 100;
// true when value lies between the smaller and the larger of them (both
// included). A NaN never drops a quadrupole. For a negative mean (a sequence
// without measurements, rho = -K) the band is the same, not inverted.
bool value_within_band(double value, double mean, double tolerance_percent) noexcept;

// Drops the quadrupoles outside their band (and every row sharing an id with
// a dropped row), keeps the order of the others, and empties the calculated
// group arrays of forward_work (also for an empty table). true when it ran
// to its end and the node was not aborted. Memory: "Error: Memory", node
// aborted, false, table unchanged.
bool filter_sequence_by_distance(ProgressNode &node, double tolerance_percent, double search_radius,
                                 const RunSettings &settings, ElectrodeTable &electrodes, QuadrupoleTable &quadrupoles,
                                 SolverWorkRecord &forward_work) noexcept;
