/*
 * Copies whole records through the arrays' own assign; the extras copy goes on past a failed
 * array, so the others are still copied.
 */
#include "ert/model/model_record_copy.h"

bool copy_model_record(MeshModel& target, const MeshModel& source) noexcept {
  return target.assign(source);
}

bool copy_model_extras(InversionWorkArrays& target, const InversionWorkArrays& source) noexcept {
  if (&target == &source) return true;
  bool ok = true;
  for (int i = 0; i < 3; ++i) ok = target.axis_weights[i].assign(source.axis_weights[i]) && ok;
  return ok;
}
