#pragma once
// The forward model's name for the solver work record, and a selector of
// one of its per-group arrays for code that treats the resistivity and IP
// columns alike.
#include <cstdint>

#include "ert/model/solver_work_record.h"

using ForwardWorkRecord = SolverWorkRecord;

// One of the per-group arrays (group_v, group_calc_ip, ...).
using GroupArray = DoubleArray ForwardWorkRecord::*;

// The calculated per-group arrays: V, IP and their standard deviations.
inline constexpr GroupArray kCalculatedGroupArrays[4] = {
    &ForwardWorkRecord::group_calc_v, &ForwardWorkRecord::group_calc_ip, &ForwardWorkRecord::group_calc_std_dev_v,
    &ForwardWorkRecord::group_calc_std_dev_ip};

inline int64_t as_index(double v) { return static_cast<int64_t>(v); }
