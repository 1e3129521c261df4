#include "ert/model/derived_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/alloc.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/survey_fixture.h"

namespace derived_data_test {

namespace {

struct Position {
  double x = 0, y = 0, z = 0;
};

Position position(const Survey& s, uint64_t q) {
  Position p;
  EXPECT_TRUE(quadrupole_position(s.electrodes, s.quadrupoles, q, p.x, p.y, p.z));
  return p;
}

// Every derived array of the cache, for comparing two refreshes.
std::vector<std::vector<double>> all_values(const DerivedDataCache& c) {
  return {values_of(c.pos_x),      values_of(c.pos_y),         values_of(c.pos_z),         values_of(c.app_res),
          values_of(c.calc_app_res), values_of(c.std_v_percent), values_of(c.dist_tx_rx), values_of(c.width_rx),
          values_of(c.width_tx),   values_of(c.distance_factor)};
}

// A line of electrodes with quadrupoles of several spacings, some sharing ids.
void mixed_survey(Survey& s, int electrodes, int quadrupoles) {
  for (int i = 0; i < electrodes; ++i) s.electrode(i * 2.0, 0.1 * (i % 3), 0.0);
  for (int q = 0; q < quadrupoles; ++q) {
    const int a = q % (electrodes - 3);
    const int far = a + 3 * (1 + q % 3);
    const int last = far < electrodes ? far : electrodes - 1;
    QuadrupoleRow row;
    row.id = q / 2;  // pairs share an id
    row.a = a, row.m = a + 1, row.n = a + 2, row.b = last;
    row.k = 6.28 * (1 + q % 5);
    row.current = 100.0 + q;
    row.voltage = 0.01 * (1 + q % 7);
    row.std_voltage = q % 4 == 0 ? 0.0 : 0.0002;
    row.calc_voltage = q % 2 ? 0.02 : -1.0;
    s.quad(row);
  }
}

// Two quadrupoles of one measurement (same id) on a line of four electrodes.
void two_with_one_id(Survey& s) {
  s.line({0, 1, 2, 3});
  s.quad(1, 0, 3, 1, 2);
  s.quad(1, 1, 3, 0, 2);
}

}  // namespace

TEST(QuadrupolePosition, SurfaceSpreadsLieAtTheirMedianDepth) {
  struct Case {
    const char* name;
    std::vector<double> a_b_m_n;  // x of A, B, M, N
    double depth_per_spacing;
  };
  const std::vector<Case> cases = {
      {"Wenner A M N B", {0, 3, 1, 2}, 0.4954},
      {"A B M N at 0 a 2a 3a", {0, 1, 2, 3}, 0.4220},
  };
  for (const Case& c : cases) {
    for (double a : {1.0, 10.0}) {
      Survey s;
      for (double x : c.a_b_m_n) s.electrode(x * a, 5.0, 2.0);
      s.quad(1, 0, 1, 2, 3);
      const Position p = position(s, 0);
      EXPECT_DOUBLE_EQ(p.x, 1.5 * a) << c.name;
      EXPECT_DOUBLE_EQ(p.y, 5.0) << c.name;
      EXPECT_NEAR((2.0 - p.z) / a, c.depth_per_spacing, 5e-5) << c.name << " a = " << a;
    }
  }
}

TEST(QuadrupolePosition, WithoutADepthCurveLiesAThirdOfTheSpreadBelow) {
  struct Case {
    const char* name;
    void (*build)(Survey&);
    double z;
  };
  const std::vector<Case> cases = {
      // B and N at infinity: no configuration for the depth curve; spread 6.
      {"pole-pole",
       [](Survey& s) {
         s.line({0, 6});
         s.quad(1, 0, -1, 1, -1);
       },
       0.0 - 6.0 / 3},
      // A buried electrode makes the quadrupole off-surface; spread 3.
      {"one buried electrode",
       [](Survey& s) {
         s.line({0, 1});
         s.electrode_at(2, 0, -3, 0);
         s.electrode(3);
         s.quad(1, 0, 3, 1, 2);
       },
       -0.75 - 3.0 / 3},
      // A, B on one diagonal of a unit square, M, N on the other: every
      // distance is 1, so the median depth is 0.
      {"all distances equal",
       [](Survey& s) {
         s.electrode(0, 0, 2), s.electrode(1, 1, 2), s.electrode(1, 0, 2), s.electrode(0, 1, 2);
         s.quad(1, 0, 1, 2, 3);
       },
       2.0},
  };
  for (const Case& c : cases) {
    Survey s;
    c.build(s);
    EXPECT_NEAR(position(s, 0).z, c.z, 1e-12) << c.name;
  }
}

TEST(QuadrupolePosition, CoincidentElectrodesGoTenTableExtentsDeep) {
  Survey s;
  s.line({0, 1, 1, 3});                  // M and N share a place
  s.electrode_at(20, 4, -1, -1, true);  // remote, still within the table's extent
  s.quad(1, 0, 3, 1, 2);
  // Extents: x 0..20, y 0..4, z -1..0.
  EXPECT_NEAR(position(s, 0).z, 0.0 - 10.0 * (20 + 4 + 1), 1e-9);
}

TEST(QuadrupolePosition, AllElectrodesRemoteOrAtInfinityGiveNotANumber) {
  Survey s;
  s.electrode_at(0, 0, 0, 0, true);
  s.electrode_at(1, 0, 0, 0, true);
  s.quad(1, 0, -1, 1, -1);
  const Position p = position(s, 0);
  EXPECT_TRUE(std::isnan(p.x));
  EXPECT_TRUE(std::isnan(p.y));
  EXPECT_TRUE(std::isnan(p.z));
}

TEST(QuadrupolePosition, GroupSharesMeanPositionAndApparentResistivity) {
  // Two current injections of one measurement: same M, N, different A, B.
  Survey s;
  s.line({0, 1, 2, 3, 4, 5});
  s.measured(7, 0, 5, 2, 3, 20.0, 100.0, 0.5);
  s.measured(8, 0, 1, 2, 3, 99.0, 50.0, 0.3);  // another measurement between them
  s.measured(7, 1, 4, 2, 3, 10.0, 200.0, 0.5);
  ASSERT_TRUE(s.refresh());
  EXPECT_TRUE(s.cache.has_repeated_ids);
  const double sum = 100.0 * 0.001 / 20.0 + 200.0 * 0.001 / 10.0;
  EXPECT_DOUBLE_EQ(s.cache.app_res[0], 0.5 / sum);
  EXPECT_DOUBLE_EQ(s.cache.app_res[2], 0.5 / sum);
  EXPECT_DOUBLE_EQ(s.cache.app_res[1], 99.0 * 0.3 / 50.0 * 1000.0);  // alone: K V / I * 1000
  // The group mean of all eight entries, both rows alike.
  EXPECT_DOUBLE_EQ(s.cache.pos_x[0], (0 + 5 + 2 + 3 + 1 + 4 + 2 + 3) / 8.0);
  EXPECT_DOUBLE_EQ(s.cache.pos_x[2], s.cache.pos_x[0]);
  // The depth comes from both configurations, the z from each row's own electrodes.
  DoubleArray am = doubles({2, 1}), an = doubles({3, 2}), bm = doubles({3, 2}), bn = doubles({2, 1});
  const double depth = median_investigation_depth(am, an, bm, bn);
  EXPECT_DOUBLE_EQ(s.cache.pos_z[0], 0.0 - depth);
  EXPECT_DOUBLE_EQ(position(s, 2).z, s.cache.pos_z[2]);
  EXPECT_DOUBLE_EQ(position(s, 0).x, s.cache.pos_x[0]);
}

TEST(DatasetStatistics, DerivedValuesOfSingleQuadrupoles) {
  Survey s;
  s.line({0, 2, 4, 10});
  s.electrode_at(50, 0, 0, 0, true);  // 4: remote
  QuadrupoleRow r;
  r.id = 1, r.a = 0, r.b = 3, r.m = 1, r.n = 2;
  r.k = 12.0, r.current = 500.0, r.voltage = -0.25, r.std_voltage = -0.005, r.calc_voltage = 0.5;
  s.quad(r);
  // A remote A: only B takes part in the distances, so no Tx width.
  s.measured(2, 4, 3, 1, 2, 12.0, 0.0, 0.25);
  // An electrode at infinity as N: no Rx width.
  s.measured(3, 0, 1, 2, -1, 0.0, 100.0, 0.25);
  ASSERT_TRUE(s.refresh());
  EXPECT_FALSE(s.cache.has_repeated_ids);
  EXPECT_DOUBLE_EQ(s.cache.app_res[0], -0.25 / (500.0 * 0.001 / 12.0));
  EXPECT_DOUBLE_EQ(s.cache.calc_app_res[0], 0.5 / (500.0 * 0.001 / 12.0));
  EXPECT_DOUBLE_EQ(s.cache.std_v_percent[0], 0.005 / (0.25 / 100.0));
  EXPECT_DOUBLE_EQ(s.cache.dist_tx_rx[0], 2.0);  // A-M
  EXPECT_DOUBLE_EQ(s.cache.width_tx[0], 10.0);
  EXPECT_DOUBLE_EQ(s.cache.width_rx[0], 2.0);
  EXPECT_DOUBLE_EQ(s.cache.distance_factor[0], 1.0);
  // Unset current or K: no apparent resistivity.
  EXPECT_EQ(s.cache.app_res[1], 0.0);
  EXPECT_EQ(s.cache.app_res[2], 0.0);
  EXPECT_DOUBLE_EQ(s.cache.dist_tx_rx[1], 6.0);  // B-N
  EXPECT_EQ(s.cache.width_tx[1], 0.0);
  EXPECT_DOUBLE_EQ(s.cache.distance_factor[1], 3.0);
  EXPECT_DOUBLE_EQ(s.cache.width_tx[2], 2.0);
  EXPECT_EQ(s.cache.width_rx[2], 0.0);
  EXPECT_DOUBLE_EQ(s.cache.dist_tx_rx[2], 2.0);  // B-M
  EXPECT_DOUBLE_EQ(s.cache.distance_factor[2], 1.0);
}

TEST(DatasetStatistics, PositionsAreKeptUntilElectrodesOrIndicesChange) {
  Survey s;
  s.line({0, 1, 2, 3});
  s.quad(1, 0, 3, 1, 2);
  ASSERT_TRUE(s.refresh());
  s.cache.pos_z[0] = 1234.0;  // a marker that only a recomputation removes

  s.electrodes.terrain_elevation[0] = 9.0;
  ASSERT_TRUE(s.refresh());
  EXPECT_EQ(s.cache.pos_z[0], 1234.0) << "terrain elevation is not compared";

  s.quadrupoles.quadrupole_id[0] = 5;
  ASSERT_TRUE(s.refresh());
  EXPECT_EQ(s.cache.pos_z[0], 1234.0) << "ids are not compared";

  struct Change {
    const char* name;
    void (*apply)(Survey&);
  };
  const std::vector<Change> changes = {
      {"x", [](Survey& t) { t.electrodes.x[1] = 1.5; }},
      {"remote flag", [](Survey& t) { t.electrodes.remote[3] = 1; }},
      {"quadrupole index", [](Survey& t) { t.quadrupoles.electrodes.at(0, 1) = 2; }},
      {"electrode count", [](Survey& t) { t.electrode(7); }},
  };
  for (const Change& c : changes) {
    ASSERT_TRUE(s.refresh());
    s.cache.pos_z[0] = 1234.0;
    c.apply(s);
    ASSERT_TRUE(s.refresh());
    EXPECT_NE(s.cache.pos_z[0], 1234.0) << c.name;
  }
}

TEST(DatasetStatistics, EmptyTableEmptiesEveryArray) {
  Survey s;
  two_with_one_id(s);
  ASSERT_TRUE(s.refresh());
  EXPECT_TRUE(s.cache.has_repeated_ids);
  s.quadrupoles.clear();
  ASSERT_TRUE(s.refresh(4));
  EXPECT_FALSE(s.cache.has_repeated_ids);
  for (const auto& values : all_values(s.cache)) EXPECT_TRUE(values.empty());
}

TEST(DatasetStatistics, RepeatedIdsNeedExactlyOneIdPerQuadrupole) {
  Survey s;
  s.line({0, 1, 2, 3});
  s.quad(1, 0, 3, 1, 2);
  s.quad(1, 1, 3, 0, 2);
  s.quad(2, 0, 2, 1, 3);
  // One presized id more than there are quadrupoles.
  ASSERT_TRUE(s.quadrupoles.quadrupole_id.push_back(9));
  ASSERT_TRUE(s.refresh());
  EXPECT_FALSE(s.cache.has_repeated_ids);
}

TEST(QuadrupoleGroups, GroupsKeepTableOrder) {
  Survey s;
  s.line({0, 1, 2, 3});
  for (int64_t id : {5, 3, 5, -1, 3, 5}) s.quad(id, 0, 3, 1, 2);
  QuadrupoleGroups g;
  ASSERT_TRUE(build_quadrupole_groups(g, s.quadrupoles));
  // Ids ordered unsigned: 3, 5, then -1.
  EXPECT_EQ(values_of(g.order), (std::vector<int64_t>{1, 4, 0, 2, 5, 3}));
  EXPECT_EQ(values_of(g.first), (std::vector<int64_t>{2, 0, 2, 5, 0, 2}));
  EXPECT_EQ(values_of(g.size), (std::vector<int64_t>{3, 2, 3, 1, 2, 3}));
  EXPECT_EQ(g.largest, 3u);
  EXPECT_TRUE(g.has_repeated_ids);
}

TEST(DatasetStatistics, WorkersGiveTheSameValuesAsOne) {
  Survey one, many;
  mixed_survey(one, 30, 200);
  mixed_survey(many, 30, 200);
  ASSERT_TRUE(one.refresh(1));
  ASSERT_TRUE(many.refresh(7));
  EXPECT_EQ(all_values(one.cache), all_values(many.cache));
}

TEST(DatasetStatistics, WorkerThatCannotStartIsComputedOnTheCallingThread) {
  Survey one, failing;
  mixed_survey(one, 30, 200);
  mixed_survey(failing, 30, 200);
  ASSERT_TRUE(one.refresh(1));
  for (int failures : {1, 3}) {
    failing.cache.pos_x.release();  // force the positions too
    statistics_thread_fail_next(failures);
    ASSERT_TRUE(failing.refresh(3));
    statistics_thread_fail_next(0);
    EXPECT_EQ(all_values(one.cache), all_values(failing.cache)) << failures << " threads failed";
  }
}

TEST(DatasetStatistics, MemoryShortageEmptiesTheCacheAndIsReported) {
  NoInjectedFailures guard;
  Survey s;
  mixed_survey(s, 10, 20);
  int failures = 0;
  for (int k = 1; k <= 40; ++k) {
    s.cache.pos_x.release();  // positions recomputed each time
    ErrorCapture capture;
    alloc_fail_nth(k);
    const bool ok = s.refresh(2);
    alloc_fail_nth(0);
    if (ok) {
      EXPECT_EQ(capture.text(), "") << k;
      continue;
    }
    ++failures;
    EXPECT_EQ(capture.text(), "ERR: Error: Memory\r\n") << k;
    for (const auto& values : all_values(s.cache)) EXPECT_TRUE(values.empty()) << k;
    EXPECT_EQ(s.cache.electrode_snapshot.count, 0u);
    ASSERT_TRUE(s.refresh(2));
    EXPECT_EQ(s.cache.pos_z.count, 20u);
  }
  EXPECT_GE(failures, 15);  // every allocation of the refresh is reached
}

TEST(HandleArray, ResizeToTheSameCountKeepsTheThreads) {
  HandleArray threads;
  ASSERT_TRUE(threads.resize(2));
  threads.data[0] = std::thread([] {});
  threads.data[1] = std::thread([] {});
  ASSERT_TRUE(threads.resize(2));
  EXPECT_TRUE(threads.data[0].joinable());
  EXPECT_TRUE(threads.data[1].joinable());
  ASSERT_TRUE(threads.resize(3));  // joins the old ones first
  EXPECT_EQ(threads.count, 3u);
  EXPECT_FALSE(threads.data[0].joinable());
  threads.clear();
  EXPECT_EQ(threads.count, 0u);
  EXPECT_EQ(threads.data, nullptr);
}

TEST(DerivedDataCache, DestroyLeavesTheEmptyState) {
  Survey s;
  two_with_one_id(s);
  ASSERT_TRUE(s.refresh());
  destroy_derived_data(s.cache);
  EXPECT_FALSE(s.cache.has_repeated_ids);
  for (const auto& values : all_values(s.cache)) EXPECT_TRUE(values.empty());
  EXPECT_EQ(s.cache.electrode_snapshot.count, 0u);
  EXPECT_TRUE(s.cache.index_snapshot.is_empty());
  // A refresh after the release recomputes everything.
  ASSERT_TRUE(s.refresh());
  EXPECT_EQ(s.cache.pos_z.count, 2u);
  release_derived_cache(s.cache);
  ASSERT_TRUE(s.refresh());
  EXPECT_EQ(s.cache.pos_z.count, 2u);
}

}  // namespace derived_data_test
