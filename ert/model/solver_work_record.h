#pragma once
// The numerical solver's work record for the whole run: the forward model's
// decisions and results that the sensitivity run and the inversion read
// again. Kinds, order and life cycle are fixed here; the solver fills the
// members. Integer values (row groups, positions, nodes) are stored as
// doubles, exact far beyond any index this program can hold.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

// The source table: every measurement voltage as a sum of terms, each the
// potential at a receiver position for a unit current at a source position
// times a signed factor, filed under the position that is solved for.
struct SolverWorkArrays {
  uint64_t entry_count = 0;        // 4 x quadrupole rows
  DoubleArray entry_source;        // source position of each entry
  DoubleArray entry_receiver;      // receiver position of each entry
  DoubleArray entry_sign;          // +1 or -1
  DoubleArray entry_group;         // measurement group of each entry
  DoubleArray position_node;       // mesh node of the electrode at each position (-1: none)
  DoubleArray position_start;      // first entry of each position
  DoubleArray position_count;      // number of entries of each position
  DoubleArray position_electrode;  // electrode index at each position

  // Count 0 and every array released.
  void clear() noexcept;
  // Deep copy; false when an array cannot be allocated (that one is empty).
  bool assign(const SolverWorkArrays& source) noexcept;
};

struct SolverWorkRecord {
  uint8_t skip_flag = 0;   // source positions without a receiver are not solved
  Matrix node_potentials;  // nodes x electrodes, volts per ampere; kept only without skip
  Matrix system_matrix;    // 10 x nodes, the scaled stencil
  uint8_t reference_given = 0;
  double reference_point[3] = {0, 0, 0};  // x, y, z
  uint64_t group_count = 0;               // measurement groups G
  DoubleArray row_group;                  // measurement group of each quadrupole row
  DoubleArray row_current_factor;         // current of each row in amperes (1 when unset)
  DoubleArray group_v_weight;             // data weights of the inversion, one per group
  DoubleArray group_ip_weight;
  DoubleArray entry_factor;  // signed current factor of each source-table entry
  // Per group (G long): first and last row, the last row's measured values
  // and the calculated ones (-1 where the column is empty).
  DoubleArray group_first_row;
  DoubleArray group_last_row;
  DoubleArray group_v;
  DoubleArray group_ip;
  DoubleArray group_std_dev_v;
  DoubleArray group_std_dev_ip;
  DoubleArray group_calc_v;
  DoubleArray group_calc_ip;
  DoubleArray group_calc_std_dev_v;
  DoubleArray group_calc_std_dev_ip;
  SolverWorkArrays source_table;
  Matrix cell_coefficients;  // 26 x cells

  SolverWorkRecord() noexcept = default;
  SolverWorkRecord(const SolverWorkRecord&) = delete;
  SolverWorkRecord& operator=(const SolverWorkRecord&) = delete;

  // Matrices and arrays released; flags, reference point and counts 0.
  void clear() noexcept;
  // Copies from shared (the program's record) both flags, the node
  // potentials and the system matrix, the reference point, the group count
  // and the fifteen arrays from row_group to group_calc_std_dev_ip; the
  // source table and the cell coefficients are left as they are. false when
  // a copy cannot be allocated.
  bool copy_from_shared(const SolverWorkRecord& shared) noexcept;
  // The whole record: what copy_from_shared copies, then the source table
  // and the cell coefficients. false when a copy cannot be allocated (that
  // part is left empty, the others copied).
  bool assign(const SolverWorkRecord& source) noexcept;
};
