#pragma once
// The scale of one axis of the Axes node, on plain numbers: the rounded
// scale that fits a range (auto fit) and the reconciliation of a typed
// minimum, maximum, step and tick count into a drawable scale.
//
// A scale is minimum, maximum, step and tick count with
// maximum = minimum + (ticks - 1) * step. With the ticks locked the count is
// the input and the step follows; otherwise the step is the input and the
// count (and the maximum actually drawn) follow.
#include <cstdint>

#include "core/wstring.h"

struct NiceAxisScale {
  double minimum = 0;
  double maximum = 0;
  double step = 0;
  uint64_t minor_ticks = 0;
};

// The scale of 1, 2 or 5 times a power of ten whose tick count is nearest 6
// among 2 to 29 wanted ticks (ties: the smaller overshoot, then the earlier
// candidate), rounded outwards to whole steps. Equal ends are widened by 0.5
// each way. Ends that are not finite come back unchanged with step 0.
NiceAxisScale compute_nice_axis_scale(double minimum, double maximum) noexcept;

struct AxisScaleInput {
  double minimum = -1;
  double maximum = 1;  // as typed
  double step = 0.4;
  uint64_t ticks = 5;
  bool ticks_locked = true;
};

struct AxisScaleResult {
  bool valid = false;
  double maximum = 0;     // the maximum drawn (valid only)
  double step = 0;        // valid only
  uint64_t ticks = 0;     // valid only
  bool maximum_active = true;  // the typed maximum is the one drawn
  bool step_shown = false;     // the step widget shows the computed step
  bool ticks_shown = false;    // the ticks slider shows the computed count
};

// Makes one axis's scale consistent; an invalid scale (minimum not below
// maximum, fewer than two ticks, a step giving fewer than two ticks or none
// at all) is not applied by the caller.
AxisScaleResult reconcile_axis_scale(const AxisScaleInput& in) noexcept;

// The labels' printf format: "%-6." + digits + "g".
WString axis_label_format(uint64_t digits) noexcept;
