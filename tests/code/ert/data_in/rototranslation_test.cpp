// Rototranslation arithmetic: angle normalisation, the history, the data
// rotation angle, what a pure translation shifts, the big-coordinate test
// with its proposal and the z-surface check.
#include "code/ert/data_in/rototranslation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/code/ert/ert_test_survey.h"
#include "tests/ert/wide_text.h"

namespace rototranslation_test {

namespace {

using widetext::narrow;

// Whole turns are added or taken away until the angle lies from -180 to 180: 190 - 360 = -170.
// Both ends belong to the range, so 180 and -180 each stay as they are and are not folded into one
// value.
TEST(Rototranslation, AngleNormalisedIntoHalfTurns) {
  const double cases[][2] = {{190, -170}, {370, 10}, {-190, 170}, {180, 180}, {-180, -180}, {720, 0}, {300, -60}};
  for (const auto& c : cases) EXPECT_EQ(normalised_angle(c[0]), c[1]) << c[0];
}

// The steps form one chain, each starting from the angle the step before returned, so their order
// is part of the test. The value -1000 marks an angle that is no longer known; once it is reached,
// a further turn does not bring an angle back.
TEST(Rototranslation, DataRotationAngleFollowsTurnsAndForgetsOnTranslation) {
  struct Step {
    Rototranslation r;
    double expected;
  };
  const Step steps[] = {
      {{90, 0, 0, 0}, 90},      // a turn adds
      {{-90, 0, 0, 0}, 0},      // and turns back
      {{0, 5, 0, 0}, 0},        // a translation leaves 0 as 0
      {{90, 0, 0, 0}, 90},      //
      {{0, 0, 0, 3}, 90},       // a vertical shift is no horizontal translation
      {{0, 5, 0, 0}, -1000},    // but turns 90 into the marker
      {{45, 0, 0, 0}, -1000},   // which stays
  };
  double d = 0;
  for (const Step& s : steps) {
    d = next_data_rotation_angle(d, s.r);
    EXPECT_EQ(d, s.expected) << s.r.angle << " " << s.r.x;
  }
  // Start angle, turn and result. The result is wrapped to run from 0 to below 360, unlike
  // normalised_angle: -30 gives 330, 350 + 20 gives 10, and 360 gives 0. It is also coarser than
  // the turn, as 123.4 becomes 120.
  const double more[][3] = {{0, 123.4, 120}, {0, -30, 330}, {350, 20, 10}, {0, 360, 0}, {100, 0, 100}};
  for (const auto& c : more) EXPECT_EQ(next_data_rotation_angle(c[0], {c[1], 0, 0, 0}), c[2]) << c[0] << "+" << c[1];
}

// The shift applies only with angle 0 and z 0. The second case adds a turn and the third a
// vertical shift, and either one leaves the foreground and the anomaly boxes where they were.
TEST(Rototranslation, OnlyPureHorizontalTranslationShiftsForegroundAndAnomalies) {
  struct Case {
    Rototranslation r;
    bool shifted;
  };
  const Case cases[] = {{{0, 10, 20, 0}, true}, {{30, 10, 20, 0}, false}, {{0, 10, 20, 1}, false}};
  for (const Case& c : cases) {
    RunSettings s;
    ElectrodeTable e;
    SurfaceSet t;
    MeshModel m;
    ASSERT_TRUE(s.res_anomaly.resize(1, 8));
    // Each column holds its own number, so a wrong value afterwards tells which column was moved.
    for (uint64_t k = 0; k < 8; ++k) s.res_anomaly.at(0, k) = static_cast<double>(k);
    ASSERT_TRUE(s.borehole_res_anomaly.resize(1, 8));
    for (uint64_t k = 0; k < 8; ++k) s.borehole_res_anomaly.at(0, k) = static_cast<double>(k);
    apply_rototranslation(s, e, t, m, c.r, false);
    const double dx = c.shifted ? 10 : 0, dy = c.shifted ? 20 : 0;
    EXPECT_EQ(s.foreground_x_min.value, dx);
    EXPECT_EQ(s.foreground_x_max.data[0], 10 + dx);
    EXPECT_EQ(s.foreground_y_max.data[0], 10 + dy);
    // The two tables keep x and y in different columns. Shifted by (10, 20), the first becomes 0,
    // 11, 12, 23, 24, 5, 6, 7 and the borehole one 10, 11, 22, 23, 4, 5, 6, 7. Code that treats
    // both alike would move the wrong columns.
    const double box[8] = {0, 1 + dx, 2 + dx, 3 + dy, 4 + dy, 5, 6, 7};
    const double hole[8] = {0 + dx, 1 + dx, 2 + dy, 3 + dy, 4, 5, 6, 7};
    for (uint64_t k = 0; k < 8; ++k) {
      EXPECT_EQ(s.res_anomaly.at(0, k), box[k]) << k;
      EXPECT_EQ(s.borehole_res_anomaly.at(0, k), hole[k]) << k;
    }
    // The foreground limit counts as set only when it was shifted, while the rotation angle is set
    // in all three cases.
    EXPECT_EQ(s.foreground_x_min.set, c.shifted);
    EXPECT_TRUE(s.data_rotation_angle.set);
  }
}

TEST(Rototranslation, ElectrodesLayersAndMeshNodesTurnAndMove) {
  RunSettings s;
  ElectrodeTable e;
  fill_line_electrodes(e, 2);  // (0, 0, 0), (2, 0, 0)
  SurfaceSet t;
  DoubleArray x, y, z;
  x.push_back(2), y.push_back(0), z.push_back(5);
  t.surface_x.push_back_copy(std::move(x));
  t.surface_y.push_back_copy(std::move(y));
  t.surface_z.push_back_copy(std::move(z));
  MeshModel m;
  fill_box_mesh(m, 4, 4, 4);
  // Taken before the call, because the mesh is changed in place.
  const double node_x = m.node_coordinates.at(5, 0), node_y = m.node_coordinates.at(5, 1);
  apply_rototranslation(s, e, t, m, {90, 100, 200, 1}, false);
  // The turn comes first and is counter-clockwise about the origin: (2, 0) becomes (0, 2), then
  // (100, 202) after the shift. Shifting first would end at (-200, 102). The tolerance is there
  // because the cosine of 90 degrees is not exactly 0 in doubles; z is only added to, so it is
  // compared exactly.
  EXPECT_NEAR(e.x.data[1], 100, 1e-12);
  EXPECT_NEAR(e.y.data[1], 202, 1e-12);
  EXPECT_EQ(e.z.data[1], 1);
  EXPECT_NEAR(t.point_x(0, 0), 100, 1e-12);
  EXPECT_NEAR(t.point_y(0, 0), 202, 1e-12);
  EXPECT_EQ(t.point_z(0, 0), 6);
  EXPECT_NEAR(m.node_coordinates.at(5, 0), 100 - node_y, 1e-9);
  EXPECT_NEAR(m.node_coordinates.at(5, 1), 200 + node_x, 1e-9);
  // Topography only: the layers move, nothing else.
  apply_rototranslation(s, e, t, m, {0, 1, 0, 0}, true);
  // The layer moves on from 100, where the first call left it, while the electrode keeps its 100.
  EXPECT_NEAR(t.point_x(0, 0), 101, 1e-12);
  EXPECT_NEAR(e.x.data[1], 100, 1e-12);
  EXPECT_EQ(s.data_rotation_angle.value, 0);  // a turn with a horizontal translation leaves 0
}

// The third call repeats the first row and adds nothing, hence 2 entries. An entry is looked up by
// its displayed text, so that text and the lookup have to stay in step.
TEST(Rototranslation, HistoryKeepsDistinctRowsAndReverseNegatesNonZeroValues) {
  RototranslationMemory memory;
  remember_rototranslation(memory, {30, 10, 0, -2});
  remember_rototranslation(memory, {0, 5, 5, 0});
  remember_rototranslation(memory, {30, 10, 0, -2});
  ASSERT_EQ(memory.history.count, 2u);
  const WString entry = history_entry_text({30, 10, 0, -2});
  EXPECT_EQ(narrow(entry), "A=30   X=10   Y=0   Z=-2");
  Rototranslation r;
  ASSERT_TRUE(history_values_for_entry(memory, entry.view(), false, r));
  EXPECT_EQ(r, (Rototranslation{30, 10, 0, -2}));
  ASSERT_TRUE(history_values_for_entry(memory, entry.view(), true, r));
  EXPECT_EQ(r, (Rototranslation{-30, -10, 0, 2}));
  // Needed beside the comparison above, since -0.0 == 0.0 holds: negating a zero would pass there
  // and show up only in the sign bit.
  EXPECT_FALSE(std::signbit(r.y));
  Rototranslation untouched{1, 2, 3, 4};
  // Text that matches no entry returns false and must leave the caller's values alone.
  EXPECT_FALSE(history_values_for_entry(memory, u"A=1", false, untouched));
  EXPECT_EQ(untouched, (Rototranslation{1, 2, 3, 4}));
}

// Large values are written out in full without an exponent, and whole numbers without decimals.
TEST(Rototranslation, LogTextWritesTheValuesAsApplied) {
  EXPECT_EQ(narrow(rototranslation_log_text({-170, -500000, 0.25, 0})),
            "Roto-translation: Angle= -170; X= -500000; Y= 0.25; Z= 0");
}

// Refills the table with one cable; columns other than x and y keep the defaults of ElectrodeRow.
void electrodes_at(ElectrodeTable& e, std::initializer_list<std::pair<double, double>> points) {
  e.clear();
  e.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
  for (auto [x, y] : points) {
    ElectrodeRow row;
    row.x = x, row.y = y;
    add_electrode(e, row);
  }
}

// The proposal is the minimum of each axis, rounded down to a multiple of 1000 and negated:
// 500999.5 gives -500000. It does not depend on the big-coordinate answer, as the third case is
// not big and still gets (-5000, -4000). An empty table is not big.
TEST(LocalCoordinates, BigCoordinatesAndTheProposal) {
  struct Case {
    std::initializer_list<std::pair<double, double>> points;
    bool big;
    double x, y;
  };
  const Case cases[] = {
      {{{500000, 4000000}, {500200, 4000000}}, true, -500000, -4000000},
      {{{500999.5, 4000000.5}, {501199, 4000001}}, true, -500000, -4000000},
      {{{5000, 4000}, {5100, 4000}}, false, -5000, -4000},
      {{{500000, 4000000}}, true, -500000, -4000000},              // one electrode: no extent
      {{{-20000, 40000}, {-19900, 40000}}, true, 20000, -40000},  // floor below a negative minimum
      {{{0, 9000}, {2000, 9000}}, false, 0, -9000},               // s >= 10000 but only 5 times the extent
  };
  for (const Case& c : cases) {
    ElectrodeTable e;
    electrodes_at(e, c.points);
    EXPECT_EQ(has_big_coordinates(e), c.big) << c.points.begin()->first;
    const Rototranslation r = local_coordinates_proposal(e, {});
    EXPECT_EQ(r, (Rototranslation{0, c.x, c.y, 0})) << c.points.begin()->first;
  }
  ElectrodeTable empty;
  EXPECT_FALSE(has_big_coordinates(empty));
  // A later data set is offered the first one's translation.
  ElectrodeTable e;
  electrodes_at(e, {{700000, 100000}});
  // Alone, this electrode would give (-700000, -100000). The earlier translation wins, which keeps
  // data sets loaded one after another in the same local frame.
  EXPECT_EQ(local_coordinates_proposal(e, {-500000, -4000000}), (Rototranslation{0, -500000, -4000000, 0}));
}

// Every electrode at a disputed position counts, not just the odd one out: 100, 100, 101 gives 3.
// NaN equals nothing, so a pair containing it is bad, and a lone electrode has nothing to disagree
// with.
TEST(ZSurfaceCheck, ElectrodesSharingAPositionMustShareTheElevation) {
  struct Case {
    std::initializer_list<double> elevations;  // every electrode at (1, 1)
    uint64_t bad;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{{100, 100.5}, 2}, {{100, 100}, 0}, {{100, 100, 101}, 3}, {{100, nan}, 2}, {{7}, 0}};
  for (const Case& c : cases) {
    ElectrodeTable e;
    e.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
    for (double t : c.elevations) {
      ElectrodeRow row;
      row.x = row.y = 1;
      row.terrain_elevation = t;
      add_electrode(e, row);
    }
    ElectrodeRow apart;  // elsewhere, another elevation
    apart.x = 2;
    apart.terrain_elevation = -5;
    add_electrode(e, apart);
    EXPECT_EQ(bad_z_surface_count(e), c.bad) << c.elevations.size();
  }
  EXPECT_EQ(narrow(bad_z_surface_warning(2)), "Warning: Found 2 electrodes with bad Z-Surface\nPlease check!");
}

}  // namespace

}  // namespace rototranslation_test
