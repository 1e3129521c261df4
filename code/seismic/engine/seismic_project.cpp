/*
 * Empties and deep-copies the two multi-array records of a project, member by member, so a new
 * member must be added to both clear and assign of its record.
 */
#include "code/seismic/engine/seismic_project.h"

void SeismogramList::clear() noexcept {
  names.release();
  source.release();
  receiver_group.release();
  traces.release();
  sampling.release();
}

bool SeismogramList::assign(const SeismogramList& other) noexcept {
  if (this == &other) return true;
  bool ok = names.assign(other.names);
  // The call comes before && ok, so the remaining arrays are still copied after one fails.
  ok = source.assign(other.source) && ok;
  ok = receiver_group.assign(other.receiver_group) && ok;
  ok = traces.assign(other.traces) && ok;
  ok = sampling.assign(other.sampling) && ok;
  return ok;
}

void ArrivalTimeTable::clear() noexcept {
  source.release();
  receiver.release();
  time_ex.release();
  time_th.release();
}

bool ArrivalTimeTable::assign(const ArrivalTimeTable& other) noexcept {
  if (this == &other) return true;
  bool ok = source.assign(other.source);
  ok = receiver.assign(other.receiver) && ok;
  ok = time_ex.assign(other.time_ex) && ok;
  ok = time_th.assign(other.time_th) && ok;
  return ok;
}
