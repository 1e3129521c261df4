// Whole inversions on synthetic data from the forward model on the same mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ert/model/inversion_work_arrays.h"
#include "solver/forward_model.h"
#include "solver/inversion_run.h"
#include "solver/task_runner.h"
#include "tests/solver/forward_survey.h"

namespace inversion_heavy_test {

namespace {

// 16 surface electrodes 1 m apart on a padded box; dipole-dipole rows with
// dipoles of 1 and 2 m.
struct Synthetic {
  ForwardSurvey s;
  RoughnessWeights roughness;

  Synthetic() {
    const std::vector<double> ax = {-12, -7, -4, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                    16,  18, 21, 26};
    const std::vector<double> ay = {-10, -5, -2, -1, 0, 1, 2, 5, 10};
    const std::vector<double> az = {0, -0.5, -1, -1.5, -2, -2.5, -3, -4, -6, -9, -14};
    EXPECT_TRUE(s.build_mesh(ax, ay, az, 100.0));
    for (int e = 0; e < 16; ++e) s.add_surface_electrode(e, 0.0);
    // For a = 1, i = 0 the rows are (0, 1, 2, 3), (0, 1, 3, 4) and so on: m is i + (n + 1) * a, so
    // the gap between the dipoles is n * a. The break drops rows whose last electrode would pass
    // number 15, which leaves 55 rows for a = 1 and 30 for a = 2.
    int64_t id = 1;
    for (int64_t a : {1, 2})
      for (int64_t i = 0; i + 2 * a < 16; ++i)
        for (int64_t n = 1; n <= 5; ++n) {
          const int64_t m = i + a + (n - 1) * a + a;
          if (m + a >= 16) break;
          s.add_row(id++, i, i + a, m, m + a);
        }
    RunSettings& st = s.settings;
    st.pc_num_core = 2;
    st.save_iterations = false;
    st.save_full_mesh = false;
  }
  // The task slots are global state, so they are reset here to keep one test's runs from reaching
  // into the next.
  ~Synthetic() { reset_task_slots_for_testing(); }

  // The test is on centroids: x at 6.5, 7.5, 8.5, y at -0.5 and 0.5, z at -0.75, -1.25, -1.75 on
  // the axes above, so 18 cells form the block.
  bool in_block(uint64_t c) const {
    double x, y, z;
    element_centroid(s.mesh, c, x, y, z);
    return x > 6 && x < 9 && std::fabs(y) < 1 && z < -0.5 && z > -2;
  }
  // This region contains the block, so callers that want the surroundings must exclude in_block
  // themselves.
  bool near_surface(uint64_t c) const {
    double x, y, z;
    element_centroid(s.mesh, c, x, y, z);
    return x > 0 && x < 15 && std::fabs(y) < 1 && z > -2.5;
  }

  // The data of the model in the mesh, with relative Gaussian noise.
  void make_data(double noise, bool with_ip) {
    reset_task_slots_for_testing();
    // The flag stays set in the settings, so a later invert() works with the same choice of IP as
    // the data.
    s.settings.model_ip = with_ip;
    ProgressNode node;
    // ASSERT_TRUE returns from the enclosing function, which is why this method has to stay void.
    ASSERT_TRUE(run_forward_model(node, false, false, s.settings, s.surfaces, s.electrodes, s.quadrupoles, s.mesh,
                                  s.work, s.mesh.conductivity, s.mesh.chargeability));
    // The fixed seed gives the same noise on each run, so the misfit limits in the tests can be
    // tight.
    uint64_t state = 20240611;
    // A 64-bit congruential step that wraps modulo 2^64. The top 53 bits plus one half, divided by
    // 2^53, can't be 0, so the logarithm below stays finite.
    auto uniform = [&state]() {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (uint64_t i = 0; i < s.quadrupoles.count; ++i) {
      // Box-Muller: two uniform draws give one standard normal value.
      const double g = std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
      // The noise is relative: with noise 0.03 and g = 1 a voltage grows by 3 %, and with noise 0
      // it is copied exactly. IP voltages get no noise.
      s.quadrupoles.voltage.data[i] = s.quadrupoles.calc_voltage.data[i] * (1.0 + noise * g);
      if (with_ip) s.quadrupoles.ip_voltage.data[i] = s.quadrupoles.calc_ip_voltage.data[i];
    }
  }

  bool invert() {
    reset_task_slots_for_testing();
    ProgressNode node;
    // The records are built on the members of this object, so the inverted model is read back from
    // s.mesh after the call.
    InversionRecords rec{s.settings, s.surfaces, s.electrodes, s.quadrupoles, s.mesh, s.work, roughness, nullptr};
    return invert_workspace(node, rec);
  }

  // Mean log10 resistivity of the cells that pass.
  template <class F>
  double mean_log_resistivity(F&& pass) const {
    // Conductivity 0.01 S/m counts as 2, that is 100 ohm-m. If no cell passes, 0 / 0 gives NaN,
    // and the comparisons in the tests then fail.
    double sum = 0;
    int n = 0;
    for (uint64_t c = 0; c < s.mesh.conductivity.count; ++c)
      if (pass(c)) sum += -std::log10(s.mesh.conductivity.data[c]), ++n;
    return sum / n;
  }
};

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The last value printed after label.
double last_value(const std::string& text, const std::string& label) {
  // atof skips the padding before the number and stops at the unit after it. A missing label gives
  // NaN, which fails an EXPECT_LT instead of passing as 0.
  const size_t at = text.rfind(label);
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + label.size());
}

TEST(InversionHeavy, StartingFromTheTruthStopsAfterTheFirstIteration) {
  ErrorCapture log;
  Synthetic t;
  // The conductivity is left as it was when the data were made, so the inversion starts from the
  // exact answer.
  t.make_data(0.0, false);
  const bool ok = t.invert();
  const std::string text = log.text();
  ASSERT_TRUE(ok) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
  EXPECT_EQ(count_of(text, "Completed Iteration "), 1);
  EXPECT_EQ(count_of(text, "Reweight for next iteration"), 0);
  EXPECT_NE(text.find("0/"), std::string::npos);
  EXPECT_NE(text.find("Inversion completed"), std::string::npos);
  EXPECT_LT(last_value(text, "Data Resid= "), static_cast<double>(t.s.quadrupoles.count));
  // The model may drift by at most 1 % of its 0.01 S/m.
  for (uint64_t c = 0; c < t.s.mesh.conductivity.count; ++c) EXPECT_NEAR(t.s.mesh.conductivity.data[c], 0.01, 1e-4);
}

TEST(InversionHeavy, ConductiveBlockIsRecoveredToTheNoiseLevel) {
  ErrorCapture log;
  Synthetic t;
  // The block has 10 ohm-m in a background of 100 ohm-m.
  for (uint64_t c = 0; c < t.s.mesh.conductivity.count; ++c)
    if (t.in_block(c)) t.s.mesh.conductivity.data[c] = 0.1;
  t.make_data(0.03, false);
  // This must follow make_data: it wipes the block from the model, so the inversion has to find it
  // from the voltages alone.
  t.s.mesh.conductivity.fill(0.01);
  // Matches the relative noise of 0.03 put into the data above.
  t.s.settings.res_noise_percent = 3.0;
  t.s.settings.max_num_iterations_rho = 8;
  const bool ok = t.invert();
  const std::string text = log.text();
  ASSERT_TRUE(ok) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
  const double phi = last_value(text, "Data Resid= ");
  const double groups = static_cast<double>(t.s.quadrupoles.count);
  const double rms = last_value(text, "Data RMS (standard formulation)= ");
  const double block = t.mean_log_resistivity([&](uint64_t c) { return t.in_block(c); });
  const double rest = t.mean_log_resistivity([&](uint64_t c) { return t.near_surface(c) && !t.in_block(c); });
  std::printf("block inversion: %d iterations, data resid %.1f for %.0f data, RMS %.2f %%, block %.1f ohm-m, "
              "around it %.1f ohm-m\n",
              count_of(text, "Completed Iteration "), phi, groups, rms, std::pow(10.0, block), std::pow(10.0, rest));
  EXPECT_LT(phi, 2.0 * groups);
  EXPECT_LT(rms, 6.0);
  // The limit is in log10 units: 10^-0.15 is about 0.71.
  EXPECT_LT(block, rest - 0.15) << "the block is at least 30 % less resistive than its surroundings";
  EXPECT_LT(std::pow(10.0, block), 80.0);
}

TEST(InversionHeavy, ChargeableBlockIsFoundByTheIpInversion) {
  ErrorCapture log;
  Synthetic t;
  t.s.mesh.chargeability.fill(0.0);
  for (uint64_t c = 0; c < t.s.mesh.chargeability.count; ++c)
    if (t.in_block(c)) t.s.mesh.chargeability.data[c] = 0.1;
  t.make_data(0.0, true);
  // As with the conductivity above, the true model is replaced by a uniform start only after the
  // data exist.
  t.s.mesh.chargeability.fill(0.001);
  // The conductivity is still the one that made the data, so a single resistivity iteration is
  // enough before the IP part.
  t.s.settings.max_num_iterations_rho = 1;
  t.s.settings.max_num_iterations_ip = 5;
  const bool ok = t.invert();
  const std::string text = log.text();
  ASSERT_TRUE(ok) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
  EXPECT_NE(text.find("IP Inversion Started"), std::string::npos);
  EXPECT_NE(text.find("IP Inversion Completed"), std::string::npos);
  double block = 0, rest = 0;
  int nb = 0, nr = 0;
  for (uint64_t c = 0; c < t.s.mesh.chargeability.count; ++c) {
    if (t.in_block(c)) block += t.s.mesh.chargeability.data[c], ++nb;
    else if (t.near_surface(c)) rest += t.s.mesh.chargeability.data[c], ++nr;
  }
  block /= nb, rest /= nr;
  std::printf("IP inversion: block chargeability %.4f, around it %.4f\n", block, rest);
  EXPECT_GT(block, 2.0 * rest);
  // The value -1 marks an IP voltage that was not calculated, so none may be left after an IP
  // inversion.
  for (uint64_t i = 0; i < t.s.quadrupoles.count; ++i) EXPECT_NE(t.s.quadrupoles.calc_ip_voltage.data[i], -1.0);
}

}  // namespace

}  // namespace inversion_heavy_test
