#pragma once
// The forward model's view of the solver work record: which member of the
// generic record holds which of the forward model's arrays. Integer values
// (row groups, positions, nodes) are stored as doubles, exact far beyond
// any index this program can hold.
#include <cstdint>

#include "ert/model/solver_work_record.h"

using ForwardWorkRecord = SolverWorkRecord;

// Members of SolverWorkRecord::arrays.
enum ForwardArray : int {
  kRowGroup = 0,        // measurement group of each quadrupole row
  kRowCurrentFactor,    // current of each row in amperes (1 when unset)
  kGroupVWeight,        // data weights of the inversion, one per group
  kGroupIpWeight,
  kEntryFactor,         // signed current factor of each source-table entry
  kGroupFirstRow,
  kGroupLastRow,
  kGroupV,
  kGroupIp,
  kGroupStdDevV,
  kGroupStdDevIp,
  kGroupCalcV,
  kGroupCalcIp,
  kGroupCalcStdDevV,
  kGroupCalcStdDevIp,
};

// Members of SolverWorkRecord::nested.arrays (the source table).
enum SourceArray : int {
  kEntrySource = 0,     // source position of each entry
  kEntryReceiver,       // receiver position of each entry
  kEntrySign,
  kEntryGroup,
  kPositionNode,        // mesh node of the electrode at each position
  kPositionStart,       // first entry of each position
  kPositionCount,       // number of entries of each position
  kPositionElectrode,   // electrode index at each position
};

inline uint8_t& fw_skip_flag(ForwardWorkRecord& w) { return w.first_flag; }
inline Matrix& fw_node_potentials(ForwardWorkRecord& w) { return w.first_matrix; }  // N x electrodes
inline Matrix& fw_system_matrix(ForwardWorkRecord& w) { return w.second_matrix; }   // 10 x N
inline uint8_t& fw_reference_given(ForwardWorkRecord& w) { return w.second_flag; }
inline double* fw_reference_point(ForwardWorkRecord& w) { return w.point; }
inline uint64_t& fw_group_count(ForwardWorkRecord& w) { return w.count; }
inline DoubleArray& fw_array(ForwardWorkRecord& w, ForwardArray a) { return w.arrays[a]; }
inline uint64_t& fw_entry_count(ForwardWorkRecord& w) { return w.nested.count; }
inline DoubleArray& fw_source(ForwardWorkRecord& w, SourceArray a) { return w.nested.arrays[a]; }
inline const DoubleArray& fw_source(const ForwardWorkRecord& w, SourceArray a) { return w.nested.arrays[a]; }
inline Matrix& fw_cell_coefficients(ForwardWorkRecord& w) { return w.last_matrix; }  // 26 x cells

inline int64_t as_index(double v) { return static_cast<int64_t>(v); }
