/*
 * Clears and deep-copies the solver's work record and the source table nested in it. The fifteen
 * plain arrays are reached through one table of member pointers, so clearing and copying walk the
 * same list. assign builds on copy_from_shared and adds the two parts that one leaves alone, the
 * source table and the cell coefficients. A failed copy does not end the work; it is gathered into
 * the result.
 */
#include "ert/model/solver_work_record.h"

namespace {

// The fifteen arrays of the record, in record order.
constexpr DoubleArray SolverWorkRecord::*kRecordArrays[] = {
    &SolverWorkRecord::row_group,
    &SolverWorkRecord::row_current_factor,
    &SolverWorkRecord::group_v_weight,
    &SolverWorkRecord::group_ip_weight,
    &SolverWorkRecord::entry_factor,
    &SolverWorkRecord::group_first_row,
    &SolverWorkRecord::group_last_row,
    &SolverWorkRecord::group_v,
    &SolverWorkRecord::group_ip,
    &SolverWorkRecord::group_std_dev_v,
    &SolverWorkRecord::group_std_dev_ip,
    &SolverWorkRecord::group_calc_v,
    &SolverWorkRecord::group_calc_ip,
    &SolverWorkRecord::group_calc_std_dev_v,
    &SolverWorkRecord::group_calc_std_dev_ip,
};

}  // namespace

void SolverWorkArrays::clear() noexcept {
  entry_count = 0;
  for (DoubleArray* a : {&entry_source, &entry_receiver, &entry_sign, &entry_group, &position_node, &position_start,
                         &position_count, &position_electrode})
    a->release();
}

bool SolverWorkArrays::assign(const SolverWorkArrays& source) noexcept {
  if (this == &source) return true;
  // The count is taken over even if an array copy fails, so after false it may not match an
  // emptied array and must not be used to index one.
  entry_count = source.entry_count;
  bool ok = true;
  for (DoubleArray SolverWorkArrays::*a :
       {&SolverWorkArrays::entry_source, &SolverWorkArrays::entry_receiver, &SolverWorkArrays::entry_sign,
        &SolverWorkArrays::entry_group, &SolverWorkArrays::position_node, &SolverWorkArrays::position_start,
        &SolverWorkArrays::position_count, &SolverWorkArrays::position_electrode})
    ok = (this->*a).assign(source.*a) && ok;
  return ok;
}

void SolverWorkRecord::clear() noexcept {
  skip_flag = 0;
  node_potentials.release();
  system_matrix.release();
  reference_given = 0;
  reference_point[0] = reference_point[1] = reference_point[2] = 0;
  group_count = 0;
  for (DoubleArray SolverWorkRecord::*a : kRecordArrays) (this->*a).release();
  source_table.clear();
  cell_coefficients.release();
}

bool SolverWorkRecord::copy_from_shared(const SolverWorkRecord& shared) noexcept {
  if (this == &shared) return true;
  skip_flag = shared.skip_flag;
  reference_given = shared.reference_given;
  bool ok = node_potentials.assign(shared.node_potentials);
  // The call stands left of &&, so the matrix is copied even when the potentials could not be.
  ok = system_matrix.assign(shared.system_matrix) && ok;
  for (int k = 0; k < 3; ++k) reference_point[k] = shared.reference_point[k];
  group_count = shared.group_count;
  for (DoubleArray SolverWorkRecord::*a : kRecordArrays) ok = (this->*a).assign(shared.*a) && ok;
  return ok;
}

bool SolverWorkRecord::assign(const SolverWorkRecord& source) noexcept {
  if (this == &source) return true;
  // A failure here still lets the source table and the coefficients be tried; ok keeps the failure
  // for the caller.
  bool ok = copy_from_shared(source);
  ok = source_table.assign(source.source_table) && ok;
  ok = cell_coefficients.assign(source.cell_coefficients) && ok;
  return ok;
}
