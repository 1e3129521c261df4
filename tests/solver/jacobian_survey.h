#pragma once
// A small survey for the Jacobian and sensitivity tests: surface electrodes
// on a padded box with a layered, uneven model, dipole-dipole rows and one
// measurement of two source pairs, solved once with every potential kept.
#include <cstdint>
#include <vector>

#include "solver/forward_model.h"
#include "solver/task_runner.h"
#include "tests/solver/forward_survey.h"

struct JacobianSurvey {
  ForwardSurvey s;

  explicit JacobianSurvey(int electrodes = 8) {
    const std::vector<double> z = {0.0, -0.5, -1.0, -1.5, -2.5, -4.0};
    s.build_mesh(graded_axis(0, 1, electrodes, 2), graded_axis(-1, 1, 3, 2), z, 100.0);
    // An uneven model, so that no two cells look alike.
    for (uint64_t c = 0; c < s.mesh.conductivity.count; ++c)
      s.mesh.conductivity.data[c] = 0.01 * (1.0 + 0.5 * static_cast<double>((c * 7) % 11) / 11.0);
    for (int e = 0; e < electrodes; ++e) s.add_surface_electrode(e, 0.0);
    int64_t id = 1;
    for (int64_t a = 0; a + 3 < electrodes; ++a)
      for (int64_t n = 1; n <= 2 && a + 2 + n < electrodes; ++n) s.add_row(id++, a, a + 1, a + 1 + n, a + 2 + n);
    // Two source pairs measured together (same id, M and N): one group.
    s.add_row(id, 0, 2, 3, 4);
    s.add_row(id, 1, 6, 3, 4);
    s.settings.forw_tolerance = 1e-12;
  }

  // A forward run on one worker (slots reset before and after).
  bool run(bool skip = false) {
    reset_task_slots_for_testing();
    s.settings.pc_num_core = 1;
    ProgressNode node;
    const bool ok = run_forward_model(node, skip, true, s.settings, s.surfaces, s.electrodes, s.quadrupoles, s.mesh,
                                      s.work, s.mesh.conductivity, s.mesh.chargeability);
    reset_task_slots_for_testing();
    return ok;
  }
  uint64_t groups() { return s.work.group_count; }
  uint64_t cells() const { return s.mesh.conductivity.count; }
};

// Deterministic values in [-1, 1).
struct TestRandom {
  uint64_t state = 12345;
  double next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0;
  }
};
