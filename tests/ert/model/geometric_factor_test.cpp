#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ert/model/electrode_table.h"
#include "ert/model/geometric_factor.h"
#include "ert/model/quadrupole_table.h"

namespace geometric_factor_test {

namespace {

constexpr double kPi = 3.141592653589793;

// Surface electrodes along x at the given positions (z = terrain = 0), or
// at depth below a terrain at 0.
void line_of(ElectrodeTable& t, const std::vector<double>& xs, double depth = 0) {
  for (double x : xs) {
    ElectrodeRow r;
    r.x = x;
    r.z = -depth;
    r.terrain_elevation = 0;
    r.borehole = depth != 0 ? 1 : 0;
    EXPECT_TRUE(add_electrode(t, r));
  }
}

TEST(GeometricFactor, SurfaceArraysMatchTheirClosedForms) {
  struct Case {
    const char* name;
    std::vector<double> positions;  // of A, B, M, N
    double expected;
  };
  const double a = 2.0;
  const double L = 10.0, l = 1.0;  // half spacings of Schlumberger
  const double n = 3.0;            // dipole-dipole separation factor
  const Case cases[] = {
      {"Wenner a = 1", {0, 3, 1, 2}, 2 * kPi},
      {"Wenner a = 2", {0, 3 * a, a, 2 * a}, 2 * kPi * a},
      {"Schlumberger", {-L, L, -l, l}, kPi * (L * L - l * l) / (2 * l)},
      {"dipole-dipole", {0, a, a + n * a, 2 * a + n * a}, -kPi * n * (n + 1) * (n + 2) * a},
  };
  for (const Case& c : cases) {
    ElectrodeTable t;
    line_of(t, c.positions);
    EXPECT_NEAR(geometric_factor(t, 0, 1, 2, 3), c.expected, 1e-9 * std::fabs(c.expected)) << c.name;
  }
}

TEST(GeometricFactor, WennerSpacingOneIsExactlyTwoPi) {
  ElectrodeTable t;
  line_of(t, {0, 3, 1, 2});
  EXPECT_DOUBLE_EQ(geometric_factor(t, 0, 1, 2, 3), 6.283185307179586);
}

TEST(GeometricFactor, PolePoleUsesThePlacedRemotePoles) {
  ElectrodeTable t;
  line_of(t, {0, 1});
  const double k = geometric_factor(t, 0, -1, 1, -1);
  // The poles were computed on demand: B = (-10, 0, 0), N = (11, 0, 0).
  EXPECT_EQ(t.pole(kPoleB, 0), -10);
  EXPECT_EQ(t.pole(kPoleN, 0), 11);
  EXPECT_NEAR(k, 4 * kPi / (2 * (1 - 1.0 / 11 - 1.0 / 11 + 1.0 / 21)), 1e-12);
  EXPECT_NEAR(k, 7.257079, 1e-6);
}

TEST(GeometricFactor, DeepElectrodesApproachTheFullSpaceFactor) {
  // Images far away: K tends to 4 pi a, twice the surface value.
  ElectrodeTable t;
  line_of(t, {0, 3, 1, 2}, 10000);
  EXPECT_NEAR(geometric_factor(t, 0, 1, 2, 3), 4 * kPi, 4 * kPi * 1e-3);
}

TEST(GeometricFactor, OnlyCurrentElectrodesAreMirrored) {
  // A buried 1 m below M: direct AM = 1, image A'M = 1 (terrain at M's level).
  ElectrodeTable t;
  const double pos[4][3] = {{0, 0, -1}, {1000, 0, 0}, {0, 0, 0}, {-1000, 0, 0}};
  for (const auto& p : pos) {
    ElectrodeRow r;
    r.x = p[0];
    r.y = p[1];
    r.z = p[2];
    ASSERT_TRUE(add_electrode(t, r));
  }
  const double am = 1, an = std::hypot(1000.0, 1.0), bm = 1000, bn = 2000;
  const double s = 2 * (1 / am - 1 / an - 1 / bm + 1 / bn);
  EXPECT_NEAR(geometric_factor(t, 0, 1, 2, 3), 4 * kPi / s, 1e-12);
}

TEST(GeometricFactor, DegenerateGeometryGivesOneBillion) {
  ElectrodeTable t;
  line_of(t, {0, 3, 0, 2});  // A and M coincide
  EXPECT_EQ(geometric_factor(t, 0, 1, 2, 3), 1e9);
  // M and N both on the perpendicular bisector of AB: S = 0.
  ElectrodeTable bisector;
  const double pos[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, 2}};
  for (const auto& p : pos) {
    ElectrodeRow r;
    r.x = p[0];
    r.y = p[1];
    ASSERT_TRUE(add_electrode(bisector, r));
  }
  EXPECT_EQ(geometric_factor(bisector, 0, 1, 2, 3), 1e9);
}

TEST(GeometricFactor, NanCoordinateGivesNan) {
  ElectrodeTable t;
  line_of(t, {0, 3, 1, 2});
  t.x.data[2] = NAN;
  EXPECT_TRUE(std::isnan(geometric_factor(t, 0, 1, 2, 3)));
}

TEST(GeometricFactor, RowPastTheTableGivesNan) {
  ElectrodeTable t;
  line_of(t, {0, 3, 1, 2});
  EXPECT_TRUE(std::isnan(geometric_factor(t, 0, 1, 2, 4)));
  EXPECT_TRUE(std::isnan(geometric_factor(t, 7, 1, 2, 3)));
}

}  // namespace

}  // namespace geometric_factor_test
