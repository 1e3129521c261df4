#include "ert/model/inversion_work_arrays.h"

void InversionWorkArrays::clear() noexcept {
  for (DoubleArray& a : arrays) a.release();
}

InversionWorkArrays& program_inversion_work() noexcept {
  static InversionWorkArrays work;
  return work;
}

namespace {
const bool kInversionWorkBuilt = (program_inversion_work(), true);
}  // namespace
