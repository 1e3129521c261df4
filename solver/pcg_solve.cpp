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

// ---- the per-electrode task of a forward run ----

#include <atomic>

#include "core/alloc.h"
#include "core/message_log.h"
#include "core/message_table.h"
#include "core/number_format.h"

namespace {

std::atomic<uint64_t> g_solves{0}, g_iterations{0};

struct TaskContext {
  const ElectrodeSolveTask* task;
  ProgressNode* node;
};

bool iteration_step(void* c, uint64_t done) {
  ProgressNode& node = *static_cast<TaskContext*>(c)->node;
  if (node.aborted.load()) return false;
  if (node.steps_total.load() < 1) node.steps_total.store(1);
  if (node.steps_done.load() <= node.steps_total.load()) node.steps_done.store(done);
  return true;
}

WString text(const char* s) { return wstring_from_narrow(s); }

void print_electrode_lines(void* c, int lane, const PcgResult& r) {
  const ElectrodeSolveTask& task = *static_cast<TaskContext*>(c)->task;
  const uint64_t max_it = task.shared->pcg.max_iterations;
  g_solves.fetch_add(1, std::memory_order_relaxed);
  g_iterations.fetch_add(r.iterations, std::memory_order_relaxed);
  if (r.iterations >= max_it) print_message(message_text(msg_warning_too_many_iterations));
  const int64_t electrode = static_cast<int64_t>(task.positions[lane] + 1);
  const int64_t its = static_cast<int64_t>(r.iterations);
  WString line = text("Electrode: ");
  line = concat_wstring(std::move(line), format_value(electrode, u"4", u"I64u"));
  line = concat_wstring(std::move(line), text(" - Number Iterations: "));
  line = concat_wstring(std::move(line), format_value(its, u"4", u"I64u"));
  line = concat_wstring(std::move(line), text(" - Final Residual: "));
  line = concat_wstring(std::move(line), format_number(r.residual, u"12.8", u"g"));
  print_message(line);
  WString fme = format_value(electrode, u"", u"I64u");
  fme = concat_wstring(std::move(fme), text(" "));
  fme = concat_wstring(std::move(fme), format_value(its, u"", u"I64u"));
  fme = concat_wstring(std::move(fme), text(" "));
  fme = concat_wstring(std::move(fme), format_number(r.residual, u"12.8", u"g"));
  print_labelled_message(wstring_from_narrow("FME"), fme);
}

void report_breakdown(PcgStatus status, uint64_t position) {
  if (status == PcgStatus::NonFinite) {
    WString t = text("Error: Forward model, PCG, residual not finite for electrode ");
    print_error(concat_wstring(std::move(t), format_value(static_cast<int64_t>(position + 1), u"", u"I64u")));
    return;
  }
  print_error(message_text(msg_error_software_bug));
  print_error(text(status == PcgStatus::Dot2Zero ? "Forward model, PCG, Dot2=0" : "Forward model, PCG, PaP=0"));
}

struct LaneVectors {
  double* v[5] = {};
  ~LaneVectors() {
    for (double*& p : v) free_array(p);
  }
};

}  // namespace

ElectrodeSolveTotals electrode_solve_totals() { return {g_solves.load(), g_iterations.load()}; }

void reset_electrode_solve_totals() {
  g_solves.store(0);
  g_iterations.store(0);
}

bool solve_electrode_potentials(void* task_data, ProgressNode* node) {
  const ElectrodeSolveTask& task = *static_cast<const ElectrodeSolveTask*>(task_data);
  const ElectrodeSolveShared& sh = *task.shared;
  if (node->aborted.load()) return false;
  reset_progress(*node);
  const int K = task.lanes;
  const uint64_t n = sh.grid.node_count();
  LaneVectors lv;
  for (double*& p : lv.v) {
    p = alloc_array<double>(n * static_cast<uint64_t>(K));
    if (p == nullptr) {
      print_error(message_text(msg_error_memory));
      abort_progress(*node);
      return false;
    }
  }
  const ForwardWorkRecord& w = *sh.work;
  const DoubleArray& node_of = fw_source(w, kPositionNode);
  uint64_t sources[kMaxPcgLanes];
  for (int k = 0; k < K; ++k) sources[k] = static_cast<uint64_t>(as_index(node_of.data[task.positions[k]]));
  if (!start_progress_steps(*node, sh.pcg.max_iterations)) return false;
  TaskContext ctx{&task, node};
  PcgResult results[kMaxPcgLanes];
  int failed = 0;
  const PcgStatus st = pcg_solve_lanes(sh.grid, sh.system, K, sources, sh.pcg, {lv.v[0], lv.v[1], lv.v[2], lv.v[3], lv.v[4]},
                                       iteration_step, &ctx, results, &failed, print_electrode_lines);
  if (st == PcgStatus::Aborted) return false;
  if (st != PcgStatus::Done) {
    report_breakdown(st, task.positions[failed]);
    return false;
  }
  // Back to potentials: volts for 1 A at every node.
  double* x = lv.v[0];
  const double* a = sh.system;
  const uint64_t nx = sh.grid.nx, ny = sh.grid.ny, nz = sh.grid.nz;
  for (uint64_t kz = 1; kz + 1 < nz; ++kz)
    for (uint64_t j = 1; j + 1 < ny; ++j)
      for (uint64_t i = 1; i + 1 < nx; ++i) {
        const uint64_t m = i + (j + kz * ny) * nx;
        for (int k = 0; k < K; ++k) x[m * K + k] = x[m * K + k] * a[kStencilSlots * m];
      }
  const DoubleArray& start = fw_source(w, kPositionStart);
  const DoubleArray& count = fw_source(w, kPositionCount);
  const DoubleArray& receiver = fw_source(w, kEntryReceiver);
  const DoubleArray& group = fw_source(w, kEntryGroup);
  const DoubleArray& factor = w.arrays[kEntryFactor];
  for (int k = 0; k < K; ++k) {
    const uint64_t p = task.positions[k];
    if (sh.potentials != nullptr) {
      double* col = sh.potentials->data + p * sh.potentials->rows;
      for (uint64_t kz = 1; kz + 1 < nz; ++kz)
        for (uint64_t j = 1; j + 1 < ny; ++j)
          for (uint64_t i = 1; i + 1 < nx; ++i) {
            const uint64_t m = i + (j + kz * ny) * nx;
            col[m] = x[m * K + k];
          }
    }
    const uint64_t first = static_cast<uint64_t>(start.data[p]);
    const uint64_t last = first + static_cast<uint64_t>(count.data[p]);
    for (uint64_t e = first; e < last; ++e) {
      const uint64_t r = static_cast<uint64_t>(receiver.data[e]);
      const uint64_t rn = static_cast<uint64_t>(as_index(node_of.data[r]));
      task.results[k][as_index(group.data[e])] += x[rn * K + k] * factor.data[e];
    }
  }
  if (node->aborted.load()) return false;
  return complete_progress(*node);
}
