// Accuracy of the forward model against the analytic half-space.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/progress_report.h"
#include "ert/model/geometric_factor.h"
#include "solver/electrode_solve.h"
#include "solver/forward_model.h"
#include "solver/task_runner.h"
#include "tests/solver/forward_survey.h"
#include "tests/support/test_support.h"

namespace forward_model_heavy_test {

namespace {

constexpr double kResistivity = 100.0;  // ohm m
constexpr double kCell = 0.25;          // m; electrodes 1 m apart are 4 cells apart
constexpr int kElectrodes = 24;

// The mesh generator's default padding: cells of 1, 2, 4, ... 64 times the
// foreground cell beyond the foreground on every side but the top.
std::vector<double> padded_axis(double from, double to, bool pad_low, bool pad_high) {
  static const double pads[] = {1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64};
  std::vector<double> a;
  double p = from;
  if (pad_low) {
    for (double f : pads) p -= f * kCell;
    for (int i = 10; i >= 0; --i) {
      a.push_back(p);
      p += pads[i] * kCell;
    }
  }
  const int n = static_cast<int>(std::lround((to - from) / kCell));
  for (int i = 0; i <= n; ++i) a.push_back(from + kCell * i);
  if (pad_high) {
    p = to;
    for (double f : pads) a.push_back(p += f * kCell);
  }
  return a;
}

// Fine cells over the line, half_width to either side and down to depth,
// then the padding.
struct HalfSpace {
  ForwardSurvey s;
  explicit HalfSpace(double resistivity, double half_width, double depth) {
    std::vector<double> z = padded_axis(0.0, depth, false, true);
    for (double& v : z) v = -v;  // z index grows downwards
    EXPECT_TRUE(s.build_mesh(padded_axis(-2.0, kElectrodes + 1.0, true, true),
                             padded_axis(-half_width, half_width, true, true), z, resistivity));
    for (int e = 0; e < kElectrodes; ++e) s.add_surface_electrode(e, 0.0);
  }
  bool run(uint64_t cores) {
    reset_task_slots_for_testing();
    s.settings.pc_num_core = static_cast<int64_t>(cores);
    ProgressNode node;
    const bool ok = run_forward_model(node, false, false, s.settings, s.surfaces, s.electrodes, s.quadrupoles, s.mesh,
                                      s.work, s.mesh.conductivity, s.mesh.chargeability);
    reset_task_slots_for_testing();
    return ok;
  }
};

// Threads that only spin, far more of them than cores, for as long as the
// object lives: the run under test gets a small share of a core, as beside
// other solver runs on a busy machine.
class BusyLoad {
 public:
  explicit BusyLoad(unsigned threads_per_core) {
    const unsigned n = threads_per_core * std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        uint64_t x = 1;
        while (!stop_.load(std::memory_order_relaxed)) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        sink_.fetch_add(x, std::memory_order_relaxed);
      });
  }
  ~BusyLoad() {
    stop_.store(true);
    for (std::thread& t : threads_) t.join();
  }
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> sink_{0};
  std::vector<std::thread> threads_;
};

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(at);
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

TEST(ForwardModelAccuracy, HomogeneousHalfSpaceApparentResistivity) {
  ErrorCapture quiet;
  // 541k nodes: the fine part reaches beyond the depth and width that the
  // longest spreads sense.
  HalfSpace h(kResistivity, 6.0, 12.0);
  int64_t id = 1;
  // Dipole-dipole, a = 1 m, n = 1..6.
  for (int64_t a = 0; a + 3 < kElectrodes; ++a)
    for (int64_t n = 1; n <= 6 && a + 2 + n < kElectrodes; ++n) h.s.add_row(id++, a, a + 1, a + 1 + n, a + 2 + n);
  const uint64_t dipole_rows = h.s.quadrupoles.count;
  // Wenner, a = 1..7 m.
  for (int64_t a = 1; a <= 7; ++a)
    for (int64_t first = 0; first + 3 * a < kElectrodes; first += a)
      h.s.add_row(id++, first, first + 3 * a, first + a, first + 2 * a);
  ASSERT_TRUE(h.run(8));
  std::vector<double> dd, wenner;
  for (uint64_t u = 0; u < h.s.quadrupoles.count; ++u) {
    const double k = geometric_factor(h.s.electrodes, h.s.quadrupoles.electrodes.at(u, 0),
                                      h.s.quadrupoles.electrodes.at(u, 1), h.s.quadrupoles.electrodes.at(u, 2),
                                      h.s.quadrupoles.electrodes.at(u, 3));
    // I = 1000 mA, so K V is the apparent resistivity.
    const double rho = k * h.s.quadrupoles.calc_voltage.data[u];
    const double err = std::fabs(rho - kResistivity) / kResistivity;
    (u < dipole_rows ? dd : wenner).push_back(err);
  }
  std::vector<double> all = dd;
  all.insert(all.end(), wenner.begin(), wenner.end());
  std::printf("half-space apparent resistivity error: dipole-dipole median %.3f%% max %.3f%% (%zu rows); "
              "Wenner median %.3f%% max %.3f%% (%zu rows); all median %.3f%% max %.3f%%\n",
              100 * percentile(dd, 0.5), 100 * percentile(dd, 1.0), dd.size(), 100 * percentile(wenner, 0.5),
              100 * percentile(wenner, 1.0), wenner.size(), 100 * percentile(all, 0.5), 100 * percentile(all, 1.0));
  // Linear elements with 4 cells between neighbouring electrodes resolve the
  // 1/r potential to about 1 to 2 percent near the sources; the longest
  // Wenner spreads (21 m) also feel the coarser padding cells and lose a few
  // percent more. Measured: median 0.7 %, max 4.6 %.
  EXPECT_LT(percentile(all, 0.5), 0.015);
  EXPECT_LT(percentile(all, 1.0), 0.05);
}

TEST(ForwardModelAccuracy, CalcVScalesAsOneOverConductivityAndReciprocalQuadrupolesAgree) {
  ErrorCapture quiet;
  HalfSpace a(kResistivity, 1.0, 6.0), b(3.0 * kResistivity, 1.0, 6.0), forward(kResistivity, 1.0, 6.0),
      reciprocal(kResistivity, 1.0, 6.0);
  for (HalfSpace* h : {&a, &b, &forward}) h->s.add_row(1, 3, 5, 10, 12);
  reciprocal.s.add_row(1, 10, 12, 3, 5);
  for (HalfSpace* h : {&a, &b, &forward, &reciprocal}) ASSERT_TRUE(h->run(4));
  const double va = a.s.quadrupoles.calc_voltage.data[0], vb = b.s.quadrupoles.calc_voltage.data[0];
  // Equal up to the solver tolerance (the stopping test sees the scaled
  // residual, so the two solves may stop an iteration apart).
  EXPECT_NEAR(vb / va, 3.0, 3.0 * 1e-4);
  EXPECT_EQ(reciprocal.s.quadrupoles.calc_voltage.data[0], forward.s.quadrupoles.calc_voltage.data[0]);
  // Physical reciprocity between two separate solves: the potential at M
  // for a current at A equals the potential at A for a current at M.
  const Matrix& u = forward.s.work.node_potentials;
  const DoubleArray& node_of = forward.s.work.source_table.position_node;
  const DoubleArray& electrode_of = forward.s.work.source_table.position_electrode;
  uint64_t pa = 0, pm = 0;
  for (uint64_t p = 0; p < electrode_of.count; ++p) {
    if (electrode_of.data[p] == 3.0) pa = p;
    if (electrode_of.data[p] == 10.0) pm = p;
  }
  const double am = u.at(static_cast<uint64_t>(node_of.data[pm]), pa);
  const double ma = u.at(static_cast<uint64_t>(node_of.data[pa]), pm);
  EXPECT_NEAR(am, ma, 1e-5 * std::fabs(am));
}

// The abort file lands while the run is busy, on a machine whose cores are
// all taken: once while it sets up, once while it solves. What the abort
// promises is counted, not timed (the load decides how long a pass or an
// iteration takes): the report passes take the file at their next look for
// it, the (kAbortCheckRounds + 1)-th pass after it was written, and the run
// stops at its next check. Its solves cannot meet their tolerance and would
// end only at an iteration cap thousands of iterations beyond the few
// passes the abort takes, so a run that ends with no solve completed was
// ended by its checks. The test makes the report passes itself, as the
// report thread does.
TEST(ForwardModelAbort, AbortFileStopsARunningForwardModelWithinTheCheckIntervalUnderLoad) {
  struct Case {
    const char* name;
    bool solving;  // the file is written once the solves have begun
  };
  const Case cases[] = {{"while setting up", false}, {"while solving", true}};
  ErrorCapture quiet;
  HalfSpace h(kResistivity, 1.0, 6.0);
  for (int64_t a = 0; a + 3 < kElectrodes; ++a) h.s.add_row(a + 1, a, a + 1, a + 2, a + 3);
  h.s.settings.pc_num_core = 1;
  h.s.settings.forw_tolerance = 1e-300;           // never met
  h.s.settings.forw_max_iterations = int64_t{1} << 14;  // the only other end of a solve
  testsupport::TempDir dir;
  const WString progress_path = wstring_from_narrow(dir.file("progress.txt").c_str());
  const WString abort_path = wstring_from_narrow(dir.file("abort.txt").c_str());
  BusyLoad load(2);
  for (const Case& c : cases) {
    reset_task_slots_for_testing();
    reset_electrode_solve_totals();
    ProgressNode command;
    create_child_progress(command, &progress_root(), 1.0);
    std::atomic<bool> run_ended{false};
    int abort_pass = 0;  // the pass after the file was written that aborted the tree
    bool file_in_solves = false;
    std::thread report([&] {
      // Solving: every uncapped iteration adds about 1e-10 % to the run's
      // progress, far below the least the set-up reports (its parts' shares,
      // handed back when it ends).
      const auto solving = [&] {
        const double f = compute_progress_fraction(command);
        return f > 0 && f < 1e-3;
      };
      while (c.solving && !run_ended.load() && !solving()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      file_in_solves = solving();
      testsupport::write_file_bytes(dir.file("abort.txt"), "Abort");
      ProgressReportState state;  // a report thread's own, started with the file there
      for (int pass = 1; pass <= 2 * (kAbortCheckRounds + 1) && abort_pass == 0; ++pass) {
        progress_report_pass(state, progress_root(), message_log(), progress_path, abort_path);
        if (progress_root().aborted.load()) abort_pass = pass;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const bool ok = run_forward_model(command, false, false, h.s.settings, h.s.surfaces, h.s.electrodes,
                                      h.s.quadrupoles, h.s.mesh, h.s.work, h.s.mesh.conductivity,
                                      h.s.mesh.chargeability);
    run_ended.store(true);
    report.join();
    EXPECT_EQ(abort_pass, kAbortCheckRounds + 1) << c.name;
    EXPECT_FALSE(ok) << c.name;
    EXPECT_TRUE(progress_root().aborted.load()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("abort.txt"))) << c.name;
    EXPECT_EQ(electrode_solve_totals().solves, 0u) << c.name;
    EXPECT_EQ(file_in_solves, c.solving) << c.name;
    destroy_progress_node(command);
    destroy_progress_node(progress_root());
  }
  reset_task_slots_for_testing();
}

}  // namespace

}  // namespace forward_model_heavy_test
