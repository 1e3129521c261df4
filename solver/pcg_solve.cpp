#include "solver/pcg_solve.h"

#include <cmath>

#include "solver/stiffness_assembly.h"

// One iteration is three passes over the nodes, each reading the stencil
// once: backward sweep with r.z, then the new direction with q = A p and
// p.q, then the x/r update with |r|^2 fused with the next forward sweep.
// Every value is computed by the same operations in the same order as the
// plain sequence of steps, so fusing changes no bit of the result. Lanes
// are interleaved per node; a lane that has stopped runs on with zero step
// sizes, which leaves its x and r exactly as they were.
namespace {

constexpr int S = kStencilSlots;

struct Stencil {
  uint64_t nx, ny, nz, nxy;
  const double* m;
  const uint8_t* flag;
  uint64_t o[10];
  Stencil(const GridView& g, const double* system)
      : nx(g.nx), ny(g.ny), nz(g.nz), nxy(g.nx * g.ny), m(system), flag(g.parity) {
    const StencilOffsets so(nx, ny);
    for (int s = 0; s < 10; ++s) o[s] = so.off[s];
  }
  uint64_t row_start(uint64_t j, uint64_t k) const { return 1 + (j + k * ny) * nx; }
};

// Forward sweep z = (I + wL)^-1 r; with kUpdate first x += a p, r -= a q
// at each node, the sums of r^2 going to rr.
template <int K, bool kUpdate, bool kSweep>
void forward_pass(const Stencil& s, double omega, const double* alpha, double* x, double* r, const double* p,
                  const double* q, double* z, double* rr) {
  const double* m = s.m;
  const uint64_t w = s.nx - 2;
  const uint64_t o2 = s.o[2], o3 = s.o[3], o4 = s.o[4], o5 = s.o[5], o6 = s.o[6], o7 = s.o[7], o8 = s.o[8],
                 o9 = s.o[9];
  double acc[K];
  for (int k = 0; k < K; ++k) acc[k] = 0.0;
  for (uint64_t kz = 1; kz + 1 < s.nz; ++kz)
    for (uint64_t j = 1; j + 1 < s.ny; ++j) {
      const uint64_t n0 = s.row_start(j, kz);
      for (uint64_t n = n0; n < n0 + w; ++n) {
        if (kUpdate) {
          for (int k = 0; k < K; ++k) {
            x[n * K + k] = x[n * K + k] + alpha[k] * p[n * K + k];
            r[n * K + k] = r[n * K + k] - alpha[k] * q[n * K + k];
            acc[k] += r[n * K + k] * r[n * K + k];
          }
        }
        if (kSweep) {
          double t[K];
          const double a2 = m[S * (n - o2) + 2], a3 = m[S * (n - o3) + 3];
          for (int k = 0; k < K; ++k) t[k] = a2 * z[(n - o2) * K + k] + a3 * z[(n - o3) * K + k];
          if (s.flag[n]) {
            const double a4 = m[S * (n - o4) + 4], a5 = m[S * (n - o5) + 5], a6 = m[S * (n - o6) + 6];
            const double a7 = m[S * (n - o7) + 7], a8 = m[S * (n - o8) + 8], a9 = m[S * (n - o9) + 9];
            for (int k = 0; k < K; ++k) {
              t[k] += a4 * z[(n - o4) * K + k];
              t[k] += a5 * z[(n - o5) * K + k];
              t[k] += a6 * z[(n - o6) * K + k];
              t[k] += a7 * z[(n - o7) * K + k];
              t[k] += a8 * z[(n - o8) * K + k];
              t[k] += a9 * z[(n - o9) * K + k];
            }
          }
          // The in-row neighbour last: it is the only term that waits for
          // the node just computed.
          const double a1 = m[S * (n - 1) + 1];
          for (int k = 0; k < K; ++k) {
            t[k] += a1 * z[(n - 1) * K + k];
            z[n * K + k] = r[n * K + k] - omega * t[k];
          }
        }
      }
    }
  if (kUpdate)
    for (int k = 0; k < K; ++k) rr[k] = acc[k];
}

// Backward sweep z := (I + wU)^-1 z, with r.z per lane.
template <int K>
void backward_pass(const Stencil& s, double omega, const double* r, double* z, double* rho) {
  const double* m = s.m;
  const uint64_t w = s.nx - 2;
  const uint64_t o2 = s.o[2], o3 = s.o[3], o4 = s.o[4], o5 = s.o[5], o6 = s.o[6], o7 = s.o[7], o8 = s.o[8],
                 o9 = s.o[9];
  double acc[K];
  for (int k = 0; k < K; ++k) acc[k] = 0.0;
  for (uint64_t kz = s.nz - 2; kz >= 1; --kz)
    for (uint64_t j = s.ny - 2; j >= 1; --j) {
      const uint64_t n0 = s.row_start(j, kz);
      for (uint64_t n = n0 + w; n-- > n0;) {
        const double* a = m + S * n;
        double t[K];
        for (int k = 0; k < K; ++k) t[k] = a[2] * z[(n + o2) * K + k] + a[3] * z[(n + o3) * K + k];
        if (s.flag[n]) {
          for (int k = 0; k < K; ++k) {
            t[k] += a[4] * z[(n + o4) * K + k];
            t[k] += a[5] * z[(n + o5) * K + k];
            t[k] += a[6] * z[(n + o6) * K + k];
            t[k] += a[7] * z[(n + o7) * K + k];
            t[k] += a[8] * z[(n + o8) * K + k];
            t[k] += a[9] * z[(n + o9) * K + k];
          }
        }
        for (int k = 0; k < K; ++k) {
          t[k] += a[1] * z[(n + 1) * K + k];
          z[n * K + k] = z[n * K + k] - omega * t[k];
          acc[k] += r[n * K + k] * z[n * K + k];
        }
      }
    }
  for (int k = 0; k < K; ++k) rho[k] = acc[k];
}

template <int K>
void update_direction_plane(const Stencil& s, uint64_t kz, const double* beta, const double* z, double* p) {
  const uint64_t w = s.nx - 2;
  for (uint64_t j = 1; j + 1 < s.ny; ++j) {
    const uint64_t n0 = s.row_start(j, kz);
    for (uint64_t n = n0; n < n0 + w; ++n)
      for (int k = 0; k < K; ++k) p[n * K + k] = z[n * K + k] + beta[k] * p[n * K + k];
  }
}

// p := z + beta p and q := A p (unit diagonal), with p.q per lane. The
// direction is updated one z layer ahead of the product, which reads one
// layer on either side.
template <int K>
void direction_pass(const Stencil& s, const double* beta, const double* z, double* p, double* q, double* pap) {
  const double* m = s.m;
  const uint64_t w = s.nx - 2;
  const uint64_t* o = s.o;
  double acc[K];
  for (int k = 0; k < K; ++k) acc[k] = 0.0;
  update_direction_plane<K>(s, 1, beta, z, p);
  for (uint64_t kz = 1; kz + 1 < s.nz; ++kz) {
    if (kz + 2 < s.nz) update_direction_plane<K>(s, kz + 1, beta, z, p);
    for (uint64_t j = 1; j + 1 < s.ny; ++j) {
      const uint64_t n0 = s.row_start(j, kz);
      for (uint64_t n = n0; n < n0 + w; ++n) {
        const double* a = m + S * n;
        double t[K];
        for (int k = 0; k < K; ++k) t[k] = p[n * K + k];
        const int last = s.flag[n] ? 9 : 3;
        for (int sl = 1; sl <= last; ++sl) {
          const double c = a[sl];
          const double* pv = p + (n + o[sl]) * K;
          for (int k = 0; k < K; ++k) t[k] += c * pv[k];
        }
        for (int sl = 1; sl <= last; ++sl) {
          const double c = m[S * (n - o[sl]) + sl];
          const double* pv = p + (n - o[sl]) * K;
          for (int k = 0; k < K; ++k) t[k] += c * pv[k];
        }
        for (int k = 0; k < K; ++k) {
          q[n * K + k] = t[k];
          acc[k] += t[k] * p[n * K + k];
        }
      }
    }
  }
  for (int k = 0; k < K; ++k) pap[k] = acc[k];
}

template <int K>
PcgStatus solve_lanes(const GridView& grid, const double* system, const uint64_t* sources, const PcgSettings& st,
                      const PcgVectors& v, PcgIterationHook hook, void* ctx, PcgResult* results, int* failed,
                      PcgLaneHook lane_done) {
  const Stencil s(grid, system);
  const double inner = static_cast<double>(grid.nx - 2) * static_cast<double>(grid.ny - 2) *
                       static_cast<double>(grid.nz - 2);
  const double omega = st.omega, tol = st.tolerance;
  double residual[K], rho_old[K], rho[K], pap[K], rr[K], alpha[K], beta[K];
  bool active[K];
  for (int k = 0; k < K; ++k) {
    // Unit current at the source node, in the scaled unknowns.
    v.r[sources[k] * K + k] = system[S * sources[k]];
    residual[k] = tol * 1000.0;  // above any positive tolerance: one iteration at least
    rho_old[k] = 1.0;
    active[k] = true;
    results[k] = {0, residual[k]};
  }
  uint64_t it = 0;
  bool z_ready = false;
  for (;;) {
    int running = 0;
    for (int k = 0; k < K; ++k) {
      if (active[k] && (it >= st.max_iterations || !std::isfinite(residual[k]) || residual[k] <= tol)) {
        active[k] = false;
        results[k] = {it, residual[k]};
        if (!std::isfinite(residual[k])) {
          if (failed) *failed = k;
          return PcgStatus::NonFinite;
        }
        if (lane_done) lane_done(ctx, k, results[k]);
      }
      running += active[k] ? 1 : 0;
    }
    if (running == 0) break;
    if (hook && !hook(ctx, it)) {
      for (int k = 0; k < K; ++k)
        if (active[k]) results[k] = {it, residual[k]};
      return PcgStatus::Aborted;
    }
    ++it;
    if (!z_ready) forward_pass<K, false, true>(s, omega, nullptr, v.x, v.r, v.p, v.q, v.z, nullptr);
    backward_pass<K>(s, omega, v.r, v.z, rho);
    for (int k = 0; k < K; ++k) {
      if (active[k] && rho_old[k] == 0.0) {
        results[k] = {it, residual[k]};
        if (failed) *failed = k;
        return PcgStatus::Dot2Zero;
      }
      beta[k] = active[k] ? rho[k] / rho_old[k] : 0.0;
    }
    direction_pass<K>(s, beta, v.z, v.p, v.q, pap);
    for (int k = 0; k < K; ++k) {
      if (active[k] && pap[k] == 0.0) {
        results[k] = {it, residual[k]};
        if (failed) *failed = k;
        return PcgStatus::PaPZero;
      }
      alpha[k] = active[k] ? rho[k] / pap[k] : 0.0;
    }
    if (it < st.max_iterations) {
      forward_pass<K, true, true>(s, omega, alpha, v.x, v.r, v.p, v.q, v.z, rr);
      z_ready = true;
    } else {
      forward_pass<K, true, false>(s, omega, alpha, v.x, v.r, v.p, v.q, v.z, rr);
    }
    for (int k = 0; k < K; ++k) {
      if (!active[k]) continue;
      residual[k] = std::sqrt(rr[k] * (1.0 / inner));
      rho_old[k] = rho[k];
    }
  }
  return PcgStatus::Done;
}

}  // namespace

PcgStatus pcg_solve_lanes(const GridView& grid, const double* system, int lanes, const uint64_t* source_nodes,
                          const PcgSettings& settings, const PcgVectors& v, PcgIterationHook hook,
                          void* hook_context, PcgResult* results, int* failed_lane, PcgLaneHook lane_done) {
  switch (lanes) {
    case 1:
      return solve_lanes<1>(grid, system, source_nodes, settings, v, hook, hook_context, results, failed_lane, lane_done);
    case 2:
      return solve_lanes<2>(grid, system, source_nodes, settings, v, hook, hook_context, results, failed_lane, lane_done);
    case 3:
      return solve_lanes<3>(grid, system, source_nodes, settings, v, hook, hook_context, results, failed_lane, lane_done);
    default:
      return solve_lanes<4>(grid, system, source_nodes, settings, v, hook, hook_context, results, failed_lane, lane_done);
  }
}
