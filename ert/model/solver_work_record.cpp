#include "ert/model/solver_work_record.h"

void SolverWorkArrays::clear() noexcept {
  count = 0;
  for (DoubleArray& a : arrays) a.release();
}

void SolverWorkRecord::clear() noexcept {
  first_flag = 0;
  first_matrix.release();
  second_matrix.release();
  second_flag = 0;
  point[0] = point[1] = point[2] = 0;
  count = 0;
  for (DoubleArray& a : arrays) a.release();
  nested.clear();
  last_matrix.release();
}

bool SolverWorkRecord::copy_from_shared(const SolverWorkRecord& shared) noexcept {
  if (this == &shared) return true;
  first_flag = shared.first_flag;
  second_flag = shared.second_flag;
  bool ok = first_matrix.assign(shared.first_matrix);
  ok = second_matrix.assign(shared.second_matrix) && ok;
  for (int k = 0; k < 3; ++k) point[k] = shared.point[k];
  count = shared.count;
  for (int k = 0; k < 15; ++k) ok = arrays[k].assign(shared.arrays[k]) && ok;
  return ok;
}
