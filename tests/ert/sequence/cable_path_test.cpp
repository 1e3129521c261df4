/*
 * Checks the pass that renumbers the electrodes of each cable along the ground and then turns
 * whole cables so that their starting ends lie together. The fixture keeps a workspace sorted by
 * cable and id, copies it to a second table and lets the pass reorder that copy. Two maps tie the
 * tables: position s of the copy holds workspace electrode path_map[flip_map[s]], so the flip is
 * looked up first and the path second. Further tests take the row translation and the path length
 * on their own, and fail the allocations of a run one at a time.
 */
#include "ert/sequence/cable_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "ert/sequence/sequence_generation.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/sequence_test_survey.h"

namespace cable_path_test {

namespace {

using seqtest::Spot;

// A workspace sorted by cable and id, its cable copy and the two maps.
struct CableFixture {
  ElectrodeTable workspace;
  ElectrodeTable cables;
  UInt64Array path_map;
  UInt64Array flip_map;

  // Sorting comes first because the tests rely on each cable filling a consecutive block of
  // positions. The sort also takes a quadrupole table, and an empty one does here as there are no
  // rows to keep in step.
  explicit CableFixture(const std::vector<Spot>& spots) {
    seqtest::fill_survey(workspace, spots);
    QuadrupoleTable none;
    EXPECT_TRUE(sort_electrodes_by_cable(workspace, none));
  }

  // Takes a fresh copy of the workspace before the run, so changes a test makes to the workspace
  // after construction reach the result. The maps are filled by the same call and are meaningful
  // only after it.
  bool optimise() {
    EXPECT_TRUE(assign_electrode_table(cables, workspace));
    ProgressNode node;
    return optimise_cable_paths(node, cables, workspace, path_map, flip_map);
  }

  // x and y of the electrodes of cable c, in order of their new ids.
  std::vector<std::pair<double, double>> cable_points(int64_t c) const {
    std::vector<std::pair<double, double>> points;
    for (uint64_t i = 0; i < cables.count; ++i) {
      if (cables.cable_index.data[i] != c) continue;
      // The new ids must count 0, 1, 2 along the table within a cable, so the number of points
      // found so far is the id expected next.
      EXPECT_EQ(cables.electrode_id.data[i], static_cast<int64_t>(points.size()));
      points.push_back({cables.x.data[i], cables.y.data[i]});
    }
    return points;
  }

  // Each position of the copy names, through both maps, the workspace
  // electrode it now holds; the maps are permutations.
  void expect_maps_consistent() const {
    // A failed ASSERT leaves only this helper, which is enough to keep the loop below from
    // indexing maps of the wrong size.
    ASSERT_EQ(path_map.count, workspace.count);
    ASSERT_EQ(flip_map.count, workspace.count);
    std::vector<int> seen(workspace.count, 0);
    for (uint64_t s = 0; s < cables.count; ++s) {
      // The flip acts on positions of the already reordered path, hence the inner lookup. With the
      // two maps exchanged the result would differ as soon as a cable is both reordered and
      // turned.
      const uint64_t w = path_map.data[flip_map.data[s]];
      ASSERT_LT(w, workspace.count);
      ++seen[w];
      EXPECT_EQ(cables.x.data[s], workspace.x.data[w]);
      EXPECT_EQ(cables.y.data[s], workspace.y.data[w]);
      EXPECT_EQ(cables.skip.data[s], workspace.skip.data[w]);
      EXPECT_EQ(cables.cable_index.data[s], workspace.cable_index.data[w]);
    }
    // A count of 0 or 2 would mean that an electrode was lost or used twice, which the column
    // comparisons above cannot show for electrodes with equal values.
    for (int n : seen) EXPECT_EQ(n, 1);
  }
};

std::vector<std::pair<double, double>> along_x(std::vector<double> xs, double y = 0) {
  std::vector<std::pair<double, double>> out;
  for (double x : xs) out.push_back({x, y});
  return out;
}

// Two cables 1 m apart along x: cable 0 numbered from x = 0, cable 1 from x = 3.
std::vector<Spot> opposite_parallel_cables() {
  std::vector<Spot> spots;
  for (int64_t k = 0; k < 4; ++k) spots.push_back({static_cast<double>(k), 0, 0, k});
  for (int64_t k = 0; k < 4; ++k) spots.push_back({static_cast<double>(3 - k), 1, 1, k});
  return spots;
}

TEST(CablePathTest, SingleCableOrdersFollowTheGround) {
  struct Case {
    const char* name;
    std::vector<Spot> spots;
    std::vector<std::pair<double, double>> expected;
  };
  // Spots are given as x, y, cable and id. In the second case sorting by id visits x = 0, 2, 1, 3,
  // a path of 2 + 1 + 2 = 5, while the repaired order needs only 3. For two electrodes both
  // directions are equally long, so that case pins which one is chosen.
  const std::vector<Case> cases = {
      {"straight cable keeps its numbering",
       {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}, {3, 0, 0, 3}, {4, 0, 0, 4}},
       along_x({0, 1, 2, 3, 4})},
      {"ids 0, 2, 1, 3 along the line are repaired",
       {{0, 0, 0, 0}, {1, 0, 0, 2}, {2, 0, 0, 1}, {3, 0, 0, 3}},
       along_x({0, 1, 2, 3})},
      {"two electrodes come out reversed", {{0, 0, 0, 0}, {5, 0, 0, 1}}, along_x({5, 0})},
      {"one electrode keeps id 0", {{7, 3, 0, 0}}, {{7, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CableFixture f(c.spots);
    ASSERT_TRUE(f.optimise());
    EXPECT_EQ(f.cable_points(0), c.expected);
    f.expect_maps_consistent();
  }
}

TEST(CablePathTest, ColumnsTravelWithTheirElectrode) {
  CableFixture f({{0, 0, 0, 0}, {1, 0, 0, 2}, {2, 0, 0, 1}, {3, 0, 0, 3}});
  // After the sort the electrode at x = 2 sits at position 1.
  ASSERT_EQ(f.workspace.x.data[1], 2.0);
  // Gives the electrode that will move from position 1 to 2 values unlike those of its neighbours,
  // so that a column left behind by the reordering shows up.
  f.workspace.skip.data[1] = 1;
  f.workspace.tx.data[1] = 0;
  ASSERT_TRUE(f.optimise());
  for (uint64_t s = 0; s < f.cables.count; ++s) {
    const bool moved_one = f.cables.x.data[s] == 2.0;
    EXPECT_EQ(f.cables.skip.data[s], moved_one ? 1 : 0);
    EXPECT_EQ(f.cables.tx.data[s], moved_one ? 0 : 1);
  }
  f.expect_maps_consistent();
  // The workspace itself is never renumbered.
  EXPECT_EQ(f.workspace.electrode_id.data[1], 1);
  EXPECT_EQ(f.workspace.x.data[1], 2.0);
}

TEST(CablePathTest, ParallelCablesNumberedFromOppositeEndsAreTurnedToOneSide) {
  CableFixture f(opposite_parallel_cables());
  ASSERT_TRUE(f.optimise());
  const auto first = f.cable_points(0);
  const auto second = f.cable_points(1);
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(first.front().first, second.front().first);
  // Exactly one cable turned: the lower one, tried first.
  EXPECT_EQ(first, along_x({3, 2, 1, 0}, 0));
  EXPECT_EQ(second, along_x({3, 2, 1, 0}, 1));
  // The map holds positions in the whole table, not within a cable: cable 0 fills positions 0 to 3
  // and is mirrored there, while cable 1 at 4 to 7 maps to itself.
  for (uint64_t s = 0; s < 4; ++s) EXPECT_EQ(f.flip_map.data[s], 3 - s);
  for (uint64_t s = 4; s < 8; ++s) EXPECT_EQ(f.flip_map.data[s], s);
  f.expect_maps_consistent();
}

TEST(CablePathTest, RadiatingCablesStartAtTheCommonPoint) {
  struct Case {
    const char* name;
    bool outwards;
  };
  for (const Case& c : {Case{"numbered outwards: no flip", true}, Case{"numbered inwards: all flipped", false}}) {
    SCOPED_TRACE(c.name);
    // Three directions 120 degrees apart. The ends at radius 1 are about 1.73 from each other and
    // those at radius 3 about 5.20, so the inner ends are clearly the closer set.
    const double dirs[3][2] = {{1, 0}, {-0.5, std::sqrt(3.0) / 2}, {-0.5, -std::sqrt(3.0) / 2}};
    std::vector<Spot> spots;
    for (int64_t cable = 0; cable < 3; ++cable) {
      for (int64_t k = 0; k < 3; ++k) {
        // The radii run 1, 2, 3 outwards or 3, 2, 1 inwards; both must end up starting at radius
        // 1.
        const double r = c.outwards ? static_cast<double>(k + 1) : static_cast<double>(3 - k);
        spots.push_back({r * dirs[cable][0], r * dirs[cable][1], cable, k});
      }
    }
    CableFixture f(spots);
    ASSERT_TRUE(f.optimise());
    for (int64_t cable = 0; cable < 3; ++cable) {
      const auto points = f.cable_points(cable);
      ASSERT_EQ(points.size(), 3u);
      EXPECT_NEAR(std::hypot(points.front().first, points.front().second), 1.0, 1e-12);
      EXPECT_NEAR(std::hypot(points.back().first, points.back().second), 3.0, 1e-12);
    }
    bool any_flip = false;
    // An identity map means that no cable was turned, so a single position that differs from its
    // index is enough.
    for (uint64_t s = 0; s < f.flip_map.count; ++s) any_flip = any_flip || f.flip_map.data[s] != s;
    EXPECT_EQ(any_flip, !c.outwards);
    f.expect_maps_consistent();
  }
}

TEST(CablePathTest, ElectrodesOutsideTheCableNamesKeepTheirPlace) {
  CableFixture f({{0, 0, 0, 1}, {1, 0, 0, 0}, {9, 9, 1, 0}});
  // Drop the second name: the last electrode belongs to no cable.
  ASSERT_TRUE(f.workspace.cable_names.resize(1));
  f.workspace.cable_names.data[0] = wstring_from_utf16(u"1");
  ASSERT_TRUE(f.optimise());
  // Cable index 1 now lies beyond the single name, yet both maps must still cover position 2, with
  // the identity, or they would not be permutations of the whole table.
  EXPECT_EQ(f.path_map.data[2], 2u);
  EXPECT_EQ(f.flip_map.data[2], 2u);
  EXPECT_EQ(f.cables.x.data[2], 9.0);
  f.expect_maps_consistent();
}

TEST(CablePathTest, TranslatedRowsNameTheSameWorkspaceElectrodes) {
  CableFixture f(opposite_parallel_cables());
  ASSERT_TRUE(f.optimise());
  QuadrupoleTable rows;
  // Cable 0 was mirrored and the rest kept, so positions 0, 1, 4, 5 become workspace electrodes 3,
  // 2, 4, 5, and -1, 3, 7, -1 becomes -1, 0, 7, -1.
  seqtest::add_rows(rows, {{1, {0, 1, 4, 5}}, {2, {-1, 3, 7, -1}}});
  // Saved before the call because the translation overwrites the rows in place.
  const std::vector<seqtest::Quad> cable_positions = seqtest::quads_of(rows);
  translate_cable_rows(rows, f.path_map, f.flip_map);
  const std::vector<seqtest::Quad> translated = seqtest::quads_of(rows);
  ASSERT_EQ(translated.size(), 2u);
  for (size_t r = 0; r < translated.size(); ++r) {
    for (int role = 0; role < 4; ++role) {
      const int64_t s = cable_positions[r][role];
      const int64_t w = translated[r][role];
      // A negative number stands for no electrode and must pass through, since it cannot index the
      // maps.
      if (s < 0) {
        EXPECT_EQ(w, -1);
        continue;
      }
      EXPECT_EQ(f.workspace.x.data[w], f.cables.x.data[s]);
      EXPECT_EQ(f.workspace.y.data[w], f.cables.y.data[s]);
    }
  }
}

TEST(CablePathTest, OpenPathLengthDropsTheLongestStepOfTheTour) {
  // Points at x = 0, 1, 3 on a line.
  const double xs[3] = {0, 1, 3};
  Matrix d;
  ASSERT_TRUE(d.resize(3, 3));
  for (uint64_t i = 0; i < 3; ++i) {
    for (uint64_t j = 0; j < 3; ++j) d.at(i, j) = std::fabs(xs[i] - xs[j]);
  }
  const uint64_t order[3] = {0, 1, 2};
  // Starts both outputs at 9, outside the positions 0 to 2, so the checks show that they are
  // written.
  uint64_t p = 9, q = 9;
  EXPECT_EQ(open_path_length(d, order, 3, 0, 0, p, q), 3.0);  // 1 + 2 + 3 - 3
  EXPECT_EQ(p, 2u);
  EXPECT_EQ(q, 0u);
  // Exchanging positions 0 and 1 gives the tour 1, 0, 2: steps 1, 3, 2.
  EXPECT_EQ(open_path_length(d, order, 3, 0, 1, p, q), 3.0);
  // The longest step runs from position 1 to 2 of the exchanged tour; its
  // start is reported as the position it came from before the exchange.
  EXPECT_EQ(p, 0u);
  EXPECT_EQ(q, 2u);
  // With no points there is no step to drop; q still holds 2 from the call before, so the 0 below
  // has to be written.
  EXPECT_EQ(open_path_length(d, order, 0, 0, 0, p, q), 0.0);
  EXPECT_EQ(p, 0u);
  EXPECT_EQ(q, 0u);
}

TEST(CablePathTest, MemoryShortageIsReportedAndAbortsTheNode) {
  CableFixture f({{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}});
  // The copy is made before the failure is armed and the pass is called directly, so that k counts
  // allocations of the pass alone.
  ASSERT_TRUE(assign_electrode_table(f.cables, f.workspace));
  // Every allocation of the run, in turn: the maps, the runs, the distance
  // matrix and path orders, the end-distance matrices and flags.
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    ErrorCapture capture;
    // A new node and capture for each k, so the abort and the message belong to this run.
    ProgressNode node;
    alloc_fail_nth(k);
    const bool ok = optimise_cable_paths(node, f.cables, f.workspace, f.path_map, f.flip_map);
    // Disarmed before the checks, which may allocate memory themselves.
    alloc_fail_nth(0);
    EXPECT_FALSE(ok);
    EXPECT_NE(capture.text().find("Error: Memory"), std::string::npos);
    EXPECT_TRUE(progress_is_aborted(node));
  }
}

}  // namespace

}  // namespace cable_path_test
