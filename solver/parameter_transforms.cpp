/*
 * Converts model values to inversion parameters and back, offers both forward runs under one
 * signature so that a caller can hold either as a ForwardCallback, and reweights data by misfit.
 * The transforms size their output through sized_like, then work element by element, so input and
 * output may be the same array.
 */
#include "solver/parameter_transforms.h"

#include <algorithm>
#include <cmath>

#include "core/message_log.h"
#include "core/message_table.h"
#include "solver/forward_model.h"
#include "solver/inversion_vectors.h"

namespace {

bool sized_like(const DoubleArray& in, DoubleArray& out) {
  // The identity test comes first so that an in-place call does not resize its own input. A failed
  // resize is an error only when there is something to store.
  if (&out == &in || out.resize(in.count) || in.count == 0) return true;
  print_error(message_text(msg_error_memory));
  return false;
}

}  // namespace

bool to_log_parameter(const DoubleArray& values, DoubleArray& out) noexcept {
  if (!sized_like(values, out)) return false;
  // Clamping first keeps the logarithm finite: zero and negative values become 1e-10, giving about
  // -23.03.
  for (uint64_t i = 0; i < values.count; ++i) out.data[i] = std::log(std::clamp(values.data[i], 1e-10, 1e10));
  return true;
}

bool from_log_parameter(DoubleArray& params, DoubleArray& out) noexcept {
  if (!sized_like(params, out)) return false;
  for (uint64_t i = 0; i < params.count; ++i) {
    // The clamped parameter is written back so that params and out describe the same model.
    params.data[i] = std::clamp(params.data[i], -30.0, 30.0);
    out.data[i] = std::exp(params.data[i]);
  }
  return true;
}

bool clamp_ip_parameter(const DoubleArray& values, DoubleArray& out) noexcept {
  if (!sized_like(values, out)) return false;
  for (uint64_t i = 0; i < values.count; ++i) out.data[i] = std::clamp(values.data[i], -1e8, 1e10);
  return true;
}

bool forward_callback_resistivity(ProgressNode& node, bool a, bool b, RunSettings& settings,
                                  const SurfaceSet& surfaces, ElectrodeTable& electrodes,
                                  QuadrupoleTable& quadrupoles, MeshModel& mesh, ForwardWorkRecord& work,
                                  const DoubleArray& conductivity, const DoubleArray& ip) {
  return run_forward_model(node, a && !b, true, settings, surfaces, electrodes, quadrupoles, mesh, work, conductivity,
                           ip);
}

bool forward_callback_ip(ProgressNode& node, bool, bool, RunSettings& settings, const SurfaceSet&,
                         ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh,
                         ForwardWorkRecord& work, const DoubleArray& conductivity, const DoubleArray& ip) {
  return run_ip_pass(node, settings, electrodes, quadrupoles, mesh, conductivity, ip, work);
}

// The loops run over w.count, so w0, c and o need at least that many values. With weights 1, 1 and
// misfits 4, 1, s is 5, the divided weights are 0.5 and 1, t is 3 and the ratio 5/3; scaling gives
// 0.833 and 1.667, and the cap w0 = 1 cuts the second to 1.
double reweight_data_robust(const DoubleArray& w0, const DoubleArray& c, const DoubleArray& o, DoubleArray& w,
                            DoubleArray& ratios) noexcept {
  double s = 0.0, t = 0.0;
  for (uint64_t i = 0; i < w.count; ++i) {
    const double misfit = std::fabs(o.data[i] - c.data[i]);
    const double e = misfit * w.data[i];
    s += e;
    w.data[i] = w.data[i] / std::sqrt(e + 1e-20);
    t += misfit * w.data[i];
  }
  const double ratio = s / (t + 1e-20);
  print_message(join_texts({u"  ", fixed15(ratio).view()}));
  if (!ratios.push_back(ratio)) print_error(message_text(msg_error_memory));
  for (uint64_t i = 0; i < w.count; ++i) w.data[i] = std::min(ratio * w.data[i], w0.data[i]);
  return ratio;
}
