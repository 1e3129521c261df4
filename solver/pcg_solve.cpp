#include "solver/pcg_solve.h"

#include <cmath>

#include "solver/stiffness_assembly.h"

// One iteration is three passes over the nodes, each reading the stencil
// once: backward sweep with r.z, then the new direction with q = A p and
// p.Aq, then the x/r update with |r|^2 fused with the next forward sweep.
// Every value is computed by the same operations in the same order as the
// plain sequence of steps, so fusing changes no bit of the result.
namespace {

constexpr int S = kStencilSlots;

struct Stencil {
  uint64_t nx, ny, nz, nxy;
  const double* m;
  const uint8_t* flag;
  uint64_t o4, o5, o6, o7, o8, o9;
  Stencil(const GridView& g, const double* system)
      : nx(g.nx), ny(g.ny), nz(g.nz), nxy(g.nx * g.ny), m(system), flag(g.parity) {
    const StencilOffsets o(nx, ny);
    o4 = o.off[4], o5 = o.off[5], o6 = o.off[6], o7 = o.off[7], o8 = o.off[8], o9 = o.off[9];
  }
  uint64_t row_start(uint64_t j, uint64_t k) const { return 1 + (j + k * ny) * nx; }
};

// Forward sweep z = (I + wL)^-1 r; with kUpdate first x += a p, r -= a q
// at each node and the sum of r^2 returned.
template <bool kUpdate, bool kSweep>
double forward_pass(const Stencil& s, double omega, double alpha, double* x, double* r, const double* p,
                    const double* q, double* z) {
  const double* m = s.m;
  const uint64_t nx = s.nx, nxy = s.nxy, w = s.nx - 2;
  double rr = 0.0;
  for (uint64_t k = 1; k + 1 < s.nz; ++k)
    for (uint64_t j = 1; j + 1 < s.ny; ++j) {
      const uint64_t n0 = s.row_start(j, k);
      for (uint64_t n = n0; n < n0 + w; ++n) {
        if (kUpdate) {
          x[n] = x[n] + alpha * p[n];
          r[n] = r[n] - alpha * q[n];
          rr += r[n] * r[n];
        }
        if (kSweep) {
          double t = m[S * (n - nx) + 2] * z[n - nx] + m[S * (n - nxy) + 3] * z[n - nxy];
          if (s.flag[n]) {
            t += m[S * (n - s.o4) + 4] * z[n - s.o4];
            t += m[S * (n - s.o5) + 5] * z[n - s.o5];
            t += m[S * (n - s.o6) + 6] * z[n - s.o6];
            t += m[S * (n - s.o7) + 7] * z[n - s.o7];
            t += m[S * (n - s.o8) + 8] * z[n - s.o8];
            t += m[S * (n - s.o9) + 9] * z[n - s.o9];
          }
          // The in-row neighbour last: it is the only term that waits for
          // the node just computed.
          t += m[S * (n - 1) + 1] * z[n - 1];
          z[n] = r[n] - omega * t;
        }
      }
    }
  return rr;
}

// Backward sweep z := (I + wU)^-1 z, returning r.z.
double backward_pass(const Stencil& s, double omega, const double* r, double* z) {
  const double* m = s.m;
  const uint64_t nx = s.nx, nxy = s.nxy, w = s.nx - 2;
  double rho = 0.0;
  for (uint64_t k = s.nz - 2; k >= 1; --k)
    for (uint64_t j = s.ny - 2; j >= 1; --j) {
      const uint64_t n0 = s.row_start(j, k);
      for (uint64_t n = n0 + w; n-- > n0;) {
        const double* a = m + S * n;
        double t = a[2] * z[n + nx] + a[3] * z[n + nxy];
        if (s.flag[n]) {
          t += a[4] * z[n + s.o4];
          t += a[5] * z[n + s.o5];
          t += a[6] * z[n + s.o6];
          t += a[7] * z[n + s.o7];
          t += a[8] * z[n + s.o8];
          t += a[9] * z[n + s.o9];
        }
        t += a[1] * z[n + 1];
        z[n] = z[n] - omega * t;
        rho += r[n] * z[n];
      }
    }
  return rho;
}

void update_direction_plane(const Stencil& s, uint64_t k, double beta, const double* z, double* p) {
  const uint64_t w = s.nx - 2;
  for (uint64_t j = 1; j + 1 < s.ny; ++j) {
    const uint64_t n0 = s.row_start(j, k);
    for (uint64_t n = n0; n < n0 + w; ++n) p[n] = z[n] + beta * p[n];
  }
}

// p := z + beta p and q := A p (unit diagonal), returning p.q. The direction
// is updated one z layer ahead of the product, which reads one layer on
// either side.
double direction_pass(const Stencil& s, double beta, const double* z, double* p, double* q) {
  const double* m = s.m;
  const uint64_t nx = s.nx, nxy = s.nxy, w = s.nx - 2;
  const uint64_t o[10] = {0, 1, nx, nxy, s.o4, s.o5, s.o6, s.o7, s.o8, s.o9};
  double pap = 0.0;
  update_direction_plane(s, 1, beta, z, p);
  for (uint64_t k = 1; k + 1 < s.nz; ++k) {
    if (k + 2 < s.nz) update_direction_plane(s, k + 1, beta, z, p);
    for (uint64_t j = 1; j + 1 < s.ny; ++j) {
      const uint64_t n0 = s.row_start(j, k);
      for (uint64_t n = n0; n < n0 + w; ++n) {
        const double* a = m + S * n;
        double acc = p[n];
        if (s.flag[n]) {
          for (int t = 1; t <= 9; ++t) acc += a[t] * p[n + o[t]];
          for (int t = 1; t <= 9; ++t) acc += m[S * (n - o[t]) + t] * p[n - o[t]];
        } else {
          for (int t = 1; t <= 3; ++t) acc += a[t] * p[n + o[t]];
          for (int t = 1; t <= 3; ++t) acc += m[S * (n - o[t]) + t] * p[n - o[t]];
        }
        q[n] = acc;
        pap += q[n] * p[n];
      }
    }
  }
  return pap;
}

}  // namespace

PcgStatus pcg_solve(const GridView& grid, const double* system, uint64_t source_node, const PcgSettings& settings,
                    const PcgVectors& v, PcgIterationHook hook, void* hook_context, PcgResult& result) {
  const Stencil s(grid, system);
  const double inner = static_cast<double>(grid.nx - 2) * static_cast<double>(grid.ny - 2) *
                       static_cast<double>(grid.nz - 2);
  const double omega = settings.omega, tol = settings.tolerance;
  // Unit current at the source node, in the scaled unknowns.
  v.r[source_node] = system[S * source_node];
  double residual = tol * 1000.0;  // above any positive tolerance: one iteration at least
  double rho_old = 1.0;
  uint64_t it = 0;
  bool z_ready = false;
  while (it < settings.max_iterations) {
    if (!std::isfinite(residual)) break;
    if (residual <= tol) break;
    if (hook && !hook(hook_context, it)) {
      result = {it, residual};
      return PcgStatus::Aborted;
    }
    ++it;
    if (!z_ready) forward_pass<false, true>(s, omega, 0.0, v.x, v.r, v.p, v.q, v.z);
    const double rho = backward_pass(s, omega, v.r, v.z);
    if (rho_old == 0.0) {
      result = {it, residual};
      return PcgStatus::Dot2Zero;
    }
    const double pap = direction_pass(s, rho / rho_old, v.z, v.p, v.q);
    if (pap == 0.0) {
      result = {it, residual};
      return PcgStatus::PaPZero;
    }
    const double alpha = rho / pap;
    double rr;
    if (it < settings.max_iterations) {
      rr = forward_pass<true, true>(s, omega, alpha, v.x, v.r, v.p, v.q, v.z);
      z_ready = true;
    } else {
      rr = forward_pass<true, false>(s, omega, alpha, v.x, v.r, v.p, v.q, v.z);
    }
    residual = std::sqrt(rr * (1.0 / inner));
    rho_old = rho;
  }
  result = {it, residual};
  return std::isfinite(residual) ? PcgStatus::Done : PcgStatus::NonFinite;
}
