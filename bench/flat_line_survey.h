#pragma once
// The flat survey of the forward-model benchmark, shared by the benchmarks
// that work on its potentials: a line of surface electrodes 1 m apart with
// dipole-dipole rows (n = 1..6) on a padded box of about a target node count.
#include <memory>
#include <vector>

#include "tests/solver/forward_survey.h"

struct Size {
  const char* name;
  int electrodes;
  double target_nodes;
};

inline constexpr double kSpacing = 1.0;  // m between electrodes
inline constexpr double kCell = 0.5;     // m: two cells between electrodes
inline constexpr int kPads = 6;          // padding cells, growing by 1.5, beyond the fine part

inline std::vector<double> axis_with_pads(double from, int fine_cells, bool pad_low) {
  std::vector<double> a;
  double s = kCell, p = from;
  std::vector<double> low;
  if (pad_low) {
    for (int i = 0; i < kPads; ++i) {
      s *= 1.5;
      p -= s;
      low.insert(low.begin(), p);
    }
  }
  a = low;
  for (int i = 0; i <= fine_cells; ++i) a.push_back(from + kCell * i);
  s = kCell, p = a.back();
  for (int i = 0; i < kPads; ++i) {
    s *= 1.5;
    a.push_back(p += s);
  }
  return a;
}

// A flat line of surface electrodes with dipole-dipole rows (n = 1..6) on a
// box of about the target node count.
inline std::unique_ptr<ForwardSurvey> make_survey(const Size& size) {
  auto s = std::make_unique<ForwardSurvey>();
  const int fine_x = static_cast<int>((size.electrodes - 1) * kSpacing / kCell) + 8;
  const double nx = fine_x + 1 + 2 * kPads + 2;
  const double rest = size.target_nodes / nx;
  // y has padding on both sides and z below only (plus the border nodes).
  int side = 4;
  while ((side + 2.0 * kPads + 4.0) * (side + kPads + 4.0) < rest) ++side;
  std::vector<double> ax = axis_with_pads(-4 * kCell, fine_x, true);
  std::vector<double> ay = axis_with_pads(-0.5 * side * kCell, side, true);
  std::vector<double> az = axis_with_pads(0.0, side, false);
  for (double& z : az) z = -z;
  s->build_mesh(ax, ay, az, 100.0);
  for (int e = 0; e < size.electrodes; ++e) s->add_surface_electrode(e * kSpacing, 0.0);
  int64_t id = 1;
  for (int64_t a = 0; a + 3 < size.electrodes; ++a)
    for (int64_t n = 1; n <= 6 && a + 2 + n < size.electrodes; ++n) s->add_row(id++, a, a + 1, a + 1 + n, a + 2 + n);
  return s;
}
