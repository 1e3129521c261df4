#include "code/seismic/two_station.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "code/seismic/engine/sasw_inversion.h"
#include "code/seismic/engine/value_range.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct TopCell {
  uint64_t i = 0, j = 0;
  double x = 0, y = 0;
};

struct PairValue {
  double v = 0, w = 0;
};

// One ordered receiver pair of one source: k far, l near.
struct Pair {
  double near = 0;    // d
  double dx = 0;      // E - F
  double weight = 0;  // angle weight
  std::vector<uint64_t> covered;  // top cells
  std::vector<PairValue> values;  // per frequency; v 0 where nothing was accepted
  bool invalid = false;
};

double clamped_acos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

// The angle at the origin between two horizontal vectors of lengths la, lb.
double horizontal_angle(double ax, double ay, double bx, double by, double la, double lb) {
  return clamped_acos((ax * bx + ay * by) / (la * lb));
}

// The trace row of each receiver in entry e: its channel when it belongs to
// the entry's group and the row exists, else -1. The channel, not the
// receiver's place in the list: the list holds every group's receivers and
// need not follow channel order, so its places name other receivers' traces.
std::vector<int64_t> trace_rows(const SeismicPointSet& receivers, int64_t group, uint64_t rows) {
  const uint64_t n = receivers.x.count;
  std::vector<int64_t> out(n, -1);
  for (uint64_t r = 0; r < n; ++r) {
    if (r >= receivers.group.count || r >= receivers.channel.count) continue;
    const int64_t channel = receivers.channel.data[r];
    if (receivers.group.data[r] == group && channel >= 0 && static_cast<uint64_t>(channel) < rows) {
      out[r] = channel;
    }
  }
  return out;
}

double largest_magnitude(const ComplexArray& s) {
  double out = 0;
  for (uint64_t i = 0; i < s.count; ++i) out = std::max(out, std::abs(s.data[i]));
  return out;
}

bool run(const TwoStationSettings& settings, const SeismicPointSet& sources, const SeismicPointSet& receivers,
         const SeismogramList& seismograms, SeismicGrid& model) {
  const uint64_t ni = model.nx, nj = model.ny, nk = model.nz;
  if (ni < 2 || nj < 2 || nk < 2) return false;
  if (model.nodes.cols < 3 || model.nodes.rows < ni * nj * nk) return false;
  const uint64_t nci = ni - 1, ncj = nj - 1, nck = nk - 1;
  const uint64_t nc = nci * ncj * nck;
  const double min_angle = settings.min_angle * std::numbers::pi / 180.0;
  const double max_angle = settings.max_angle * std::numbers::pi / 180.0;
  const DoubleArray freqs = make_value_range(settings.min_freq, settings.max_freq, 1.0);
  const uint64_t nf = freqs.count;
  if (nf == 0) return false;

  auto node = [&](uint64_t i, uint64_t j, uint64_t k, int axis) {
    return model.nodes.at(model.node_index(i, j, k), static_cast<uint64_t>(axis));
  };
  std::vector<TopCell> top;
  top.reserve(nci * ncj);
  for (uint64_t j = 0; j < ncj; ++j) {
    for (uint64_t i = 0; i < nci; ++i) {
      TopCell c{i, j, 0, 0};
      for (int a = 0; a < 2; ++a) {
        const double s = node(i, j, 0, a) + node(i + 1, j, 0, a) + node(i, j + 1, 0, a) + node(i + 1, j + 1, 0, a);
        (a == 0 ? c.x : c.y) = s / 4.0;
      }
      top.push_back(c);
    }
  }

  const uint64_t nr = receivers.x.count;
  if (receivers.y.count < nr || receivers.z.count < nr) return false;
  // Pairs keyed by (source, far, near); the first entry of a source makes them.
  std::unordered_map<uint64_t, Pair> pairs;
  auto key = [&](uint64_t s, uint64_t k, uint64_t l) { return (s * nr + k) * nr + l; };

  for (uint64_t e = 0; e < seismograms.names.count; ++e) {
    if (e >= seismograms.source.count || e >= seismograms.traces.count || e >= seismograms.sampling.count) break;
    const int64_t src = seismograms.source.data[e];
    if (src < 0 || static_cast<uint64_t>(src) >= sources.x.count || static_cast<uint64_t>(src) >= sources.z.count) {
      continue;
    }
    const double sx = sources.x.data[src], sy = sources.y.data[src], sz = sources.z.data[src];
    const Matrix& traces = seismograms.traces.data[e];
    const int64_t group = e < seismograms.receiver_group.count ? seismograms.receiver_group.data[e] : 0;
    const std::vector<int64_t> rows = trace_rows(receivers, group, traces.rows);

    DoubleArray times;
    if (!times.resize(traces.cols)) return false;
    for (uint64_t n = 0; n < traces.cols; ++n) times.data[n] = static_cast<double>(n) * seismograms.sampling.data[e];
    std::vector<ComplexArray> spectra(nr);
    for (uint64_t r = 0; r < nr; ++r) {
      if (rows[r] >= 0) spectra[r] = compute_trace_spectrum(times, traces.get_row(static_cast<uint64_t>(rows[r])), freqs);
    }

    for (uint64_t k = 0; k < nr; ++k) {
      if (spectra[k].count != nf) continue;
      const double kx = receivers.x.data[k] - sx, ky = receivers.y.data[k] - sy, kz = receivers.z.data[k] - sz;
      const double E = std::sqrt(kx * kx + ky * ky + kz * kz);
      for (uint64_t l = 0; l < nr; ++l) {
        if (spectra[l].count != nf) continue;
        const double lx = receivers.x.data[l] - sx, ly = receivers.y.data[l] - sy, lz = receivers.z.data[l] - sz;
        const double F = std::sqrt(lx * lx + ly * ly + lz * lz);
        if (!(F < E) || !(F >= settings.min_distance)) continue;
        const double a = horizontal_angle(kx, ky, lx, ly, E, F);
        if (!(a <= max_angle)) continue;

        const uint64_t id = key(static_cast<uint64_t>(src), k, l);
        auto found = pairs.find(id);
        if (found == pairs.end()) {
          Pair p;
          p.near = F;
          p.dx = E - F;
          const double a2 = std::max(a, min_angle);
          p.weight = a2 > 0 ? (min_angle / a2) * (min_angle / a2) : 1.0;
          // An angle in [0, pi] is at most a2 exactly when its cosine is at
          // least cos(a2): no arc cosine per cell.
          const double cos_a2 = std::cos(std::min(a2, std::numbers::pi));
          for (uint64_t t = 0; t < top.size(); ++t) {
            const double cx = top[t].x - sx, cy = top[t].y - sy;
            const double c = std::sqrt(cx * cx + cy * cy);
            // A cell at the source has no direction.
            if (!(c > 0) || c < F || c > E) continue;
            const double to_far = std::clamp((kx * cx + ky * cy) / (c * E), -1.0, 1.0);
            const double to_near = std::clamp((lx * cx + ly * cy) / (c * F), -1.0, 1.0);
            if (to_far >= cos_a2 && to_near >= cos_a2) p.covered.push_back(t);
          }
          // A pair that covers nothing is not valid.
          if (p.covered.empty()) p.invalid = true;
          p.values.assign(nf, PairValue{});
          found = pairs.emplace(id, std::move(p)).first;
        }
        Pair& pair = found->second;
        if (pair.invalid) continue;

        const ComplexArray& sk = spectra[k];
        const ComplexArray& sl = spectra[l];
        // The far trace lags: near minus far phase grows with frequency.
        DoubleArray phase;
        if (!phase.resize(nf)) return false;
        for (uint64_t i = 0; i < nf; ++i) phase.data[i] = std::arg(sl.data[i]) - std::arg(sk.data[i]);
        phase = unwrap_phase(std::move(phase));
        if (phase.count != nf) return false;
        const double ak = largest_magnitude(sk) * settings.amplitude / 100.0;
        const double al = largest_magnitude(sl) * settings.amplitude / 100.0;
        std::vector<double> v(nf, 0.0);
        double sum = 0;
        uint64_t used = 0;
        for (uint64_t i = 0; i < nf; ++i) {
          const double f = freqs.data[i];
          const bool usable = !(std::abs(sk.data[i]) <= ak) && !(std::abs(sl.data[i]) <= al);
          double vi = usable && phase.data[i] != 0 ? pair.dx * kTwoPi * f / phase.data[i] : 0.0;
          vi = std::max(vi, 0.0);
          const double w = vi / f;
          if (!(0.5 * pair.dx < w && w < 2.0 * pair.dx)) vi = 0;
          v[i] = vi;
          if (vi != 0) {
            sum += vi;
            ++used;
          }
        }
        if (used == 0) {
          pair.invalid = true;
          continue;
        }
        for (uint64_t i = 0; i < nf; ++i) {
          if (v[i] > 0) pair.values[i] = PairValue{v[i], v[i] / freqs.data[i]};
        }
      }
    }
  }

  // A value accepted at layer L reaches every cell from L down, so each
  // pair's sums per layer are accumulated downwards once and then added to
  // its covered columns.
  std::vector<double> layer_top(nck), layer_bottom(nck);
  for (uint64_t L = 0; L < nck; ++L) {
    layer_top[L] = -node(0, 0, L, 2);
    layer_bottom[L] = -node(0, 0, L + 1, 2);
  }
  std::vector<double> slowness(nc, 0.0), weights(nc, 0.0);
  std::vector<double> pair_slowness(nck), pair_weight(nck);
  for (const auto& [id, pair] : pairs) {
    if (pair.invalid) continue;
    double running_slowness = 0, running_weight = 0;
    bool any = false;
    for (uint64_t L = 0; L < nck; ++L) {
      const double t = layer_top[L], b = layer_bottom[L];
      // A layer bottom at or above the surface would divide by 0.
      if (b > 0) {
        for (const PairValue& value : pair.values) {
          if (!(value.v > 0)) continue;
          const double D = 0.6 * value.w;
          if (D > pair.near || t > D || b > D) continue;
          const double q = D / b * pair.weight;
          running_slowness += q / value.v;
          running_weight += q;
          any = true;
        }
      }
      pair_slowness[L] = running_slowness;
      pair_weight[L] = running_weight;
    }
    if (!any) continue;
    for (uint64_t c : pair.covered) {
      for (uint64_t k = 0; k < nck; ++k) {
        const uint64_t cell = top[c].i + (top[c].j + k * ncj) * nci;
        slowness[cell] += pair_slowness[k];
        weights[cell] += pair_weight[k];
      }
    }
  }

  DoubleArray vs;
  if (!vs.resize(nc)) return false;
  for (uint64_t c = 0; c < nc; ++c) {
    vs.data[c] = std::abs(slowness[c]) > 1e-7 && std::abs(weights[c]) > 0.001 ? 1.11 * weights[c] / slowness[c] : 0.0;
  }
  model.vs = std::move(vs);
  return true;
}

}  // namespace

DoubleArray unwrap_phase(DoubleArray values) noexcept {
  if (values.count == 0) return values;
  if (!std::isfinite(values.data[0])) return values;
  if (values.data[0] <= 0) values.data[0] += kTwoPi * (std::floor(-values.data[0] / kTwoPi) + 1);
  for (uint64_t i = 1; i < values.count; ++i) {
    double& x = values.data[i];
    if (!std::isfinite(x)) continue;
    const double previous = values.data[i - 1];
    if (!std::isfinite(previous)) continue;
    // Whole turns at once: the same result as one turn at a time.
    if (x - previous > std::numbers::pi) x -= kTwoPi * std::ceil((x - previous - std::numbers::pi) / kTwoPi);
    if (previous - x > std::numbers::pi) x += kTwoPi * std::ceil((previous - x - std::numbers::pi) / kTwoPi);
  }
  return values;
}

bool run_two_station(const TwoStationSettings& settings, const SeismicPointSet& sources,
                     const SeismicPointSet& receivers, const SeismogramList& seismograms,
                     SeismicGrid& model) noexcept {
  try {
    return run(settings, sources, receivers, seismograms, model);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
