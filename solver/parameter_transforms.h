#pragma once
// The two kinds of inversion share one loop: these are the per-kind model
// <-> parameter transforms, the per-kind forward runs, and the robust
// reweighting of the data weights between iterations.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/forward_work.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// out[i] = ln(values[i] clamped to [1e-10, 1e10]).
bool to_log_parameter(const DoubleArray& values, DoubleArray& out) noexcept;
// params clamped to [-30, 30] in place, then out[i] = exp(params[i]).
bool from_log_parameter(DoubleArray& params, DoubleArray& out) noexcept;
// out[i] = values[i] clamped to [-1e8, 1e10] (chargeability both ways).
bool clamp_ip_parameter(const DoubleArray& values, DoubleArray& out) noexcept;
// All three: false after "Error: Memory" when out cannot be sized.

// One forward run of a kind; a and b choose the skip flag of the
// resistivity run (a and not b); the IP run ignores them and the surfaces.
using ForwardCallback = bool (*)(ProgressNode& node, bool a, bool b, RunSettings& settings, const SurfaceSet& surfaces,
                                 ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh,
                                 ForwardWorkRecord& work, const DoubleArray& conductivity, const DoubleArray& ip);
bool forward_callback_resistivity(ProgressNode& node, bool a, bool b, RunSettings& settings,
                                  const SurfaceSet& surfaces, ElectrodeTable& electrodes,
                                  QuadrupoleTable& quadrupoles, MeshModel& mesh, ForwardWorkRecord& work,
                                  const DoubleArray& conductivity, const DoubleArray& ip);
bool forward_callback_ip(ProgressNode& node, bool a, bool b, RunSettings& settings, const SurfaceSet& surfaces,
                         ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh,
                         ForwardWorkRecord& work, const DoubleArray& conductivity, const DoubleArray& ip);

// One robust pass over the weights w (changed in place): each divided by
// sqrt(|o - c| w + 1e-20), all scaled by the ratio that keeps the sum of
// |o - c| w, each capped at its initial weight w0. Prints the ratio on a
// LOG line, appends it to ratios and returns it.
double reweight_data_robust(const DoubleArray& w0, const DoubleArray& c, const DoubleArray& o, DoubleArray& w,
                            DoubleArray& ratios) noexcept;
