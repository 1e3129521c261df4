/*
 * Checks how measured rows are turned into the tables that the forward solver works from. Rows are
 * first counted into groups, and only then is the source table built in the same work record:
 * electrodes are ranked by use, and each gets a mesh node and a run of source-receiver entries.
 * The fixture places its electrodes 1 m apart on a grid of 1 m cells, so the expected nodes follow
 * from the electrode number. Further tests cover bad electrode indices, electrodes that share a
 * node, and ties.
 */
#include "solver/source_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/progress_node.h"
#include "tests/solver/forward_survey.h"

namespace source_table_test {

namespace {

struct Fixture {
  ErrorCapture quiet;
  ForwardSurvey s;
  ProgressNode node;
  explicit Fixture(int electrodes) {
    EXPECT_TRUE(s.build_mesh({0, 1, 2, 3, 4, 5}, {0, 1, 2}, {0, -1, -2}, 100.0));
    for (int e = 0; e < electrodes; ++e) s.add_surface_electrode(e, 1.0);
  }
  // Takes a member pointer, so one reader serves the different arrays of the record; row and group
  // indices are stored as doubles too.
  double arr(DoubleArray ForwardWorkRecord::*a, uint64_t i) { return (s.work.*a).data[i]; }
  double src(DoubleArray SolverWorkArrays::*a, uint64_t i) { return (s.work.source_table.*a).data[i]; }
};

TEST(CountMeasurements, RowsWithSameIdAndReceiversFormOneGroup) {
  Fixture f(6);
  f.s.add_row(7, 0, 1, 4, 5, 500.0);
  f.s.add_row(7, 2, 3, 4, 5, -1.0);  // same id, M, N: a second source pair
  f.s.add_row(8, 0, 1, 4, 5, 0.0);   // another id: its own group
  f.s.add_row(8, 0, 1, 3, 5, 250.0); // other M: its own group
  ASSERT_TRUE(count_measurements(f.node, f.s.quadrupoles, f.s.work));
  EXPECT_EQ(f.s.work.group_count, 3u);
  const double groups[] = {0, 0, 1, 2};
  // A positive current is divided by 1000, giving 0.5 for 500 and 0.25 for 250; zero and negative
  // currents give 1.
  const double factors[] = {0.5, 1.0, 1.0, 0.25};
  for (int u = 0; u < 4; ++u) {
    EXPECT_EQ(f.arr(&ForwardWorkRecord::row_group, u), groups[u]);
    EXPECT_EQ(f.arr(&ForwardWorkRecord::row_current_factor, u), factors[u]);
  }
  EXPECT_EQ(f.arr(&ForwardWorkRecord::group_first_row, 0), 0.0);
  EXPECT_EQ(f.arr(&ForwardWorkRecord::group_last_row, 0), 1.0);
  EXPECT_EQ(f.s.work.group_calc_v.count, 3u);
}

TEST(BuildSourceTable, TermsGoToTheMoreUsedElectrodeAndPositionsCoverEveryEntry) {
  Fixture f(6);
  // Dipole-dipole where B of one row is A of the next: electrode 1 and 2 are
  // used most.
  f.s.add_row(1, 0, 1, 2, 3);
  f.s.add_row(2, 1, 2, 3, 4);
  f.s.add_row(3, 2, 1, 4, 5);
  ASSERT_TRUE(count_measurements(f.node, f.s.quadrupoles, f.s.work));
  ASSERT_TRUE(build_source_table(f.node, f.s.electrodes, f.s.quadrupoles, f.s.mesh, f.s.work));
  // Three rows, each with two sources and two receivers, give 3 * 2 * 2 = 12 entries.
  EXPECT_EQ(f.s.work.source_table.entry_count, 12u);
  Int64Array uses;
  ASSERT_TRUE(count_electrode_uses(f.s.electrodes, f.s.quadrupoles, uses));
  // Position 0 is an electrode with the highest use count.
  const int64_t top = static_cast<int64_t>(f.src(&SolverWorkArrays::position_electrode, 0));
  // Electrodes 1 and 2 are both used three times; the check accepts either in first place.
  for (uint64_t e = 0; e < 6; ++e) EXPECT_LE(uses.data[e], uses.data[top]);
  uint64_t covered = 0;
  std::set<std::pair<int64_t, int64_t>> seen;
  // The runs must follow each other without gaps, and within a run the receivers must not
  // decrease. A receiver position may not lie below its source position, which means an entry is
  // stored under whichever electrode ranks higher.
  for (uint64_t p = 0; p < 6; ++p) {
    const uint64_t start = static_cast<uint64_t>(f.src(&SolverWorkArrays::position_start, p));
    const uint64_t count = static_cast<uint64_t>(f.src(&SolverWorkArrays::position_count, p));
    EXPECT_EQ(start, covered);
    for (uint64_t k = start; k < start + count; ++k) {
      EXPECT_EQ(f.src(&SolverWorkArrays::entry_source, k), static_cast<double>(p));
      EXPECT_GE(f.src(&SolverWorkArrays::entry_receiver, k), f.src(&SolverWorkArrays::entry_source, k));
      EXPECT_EQ(std::abs(f.arr(&ForwardWorkRecord::entry_factor, k)), 1.0);
      EXPECT_EQ(f.arr(&ForwardWorkRecord::entry_factor, k), f.src(&SolverWorkArrays::entry_sign, k));
      if (k > start) {
        EXPECT_LE(f.src(&SolverWorkArrays::entry_receiver, k - 1), f.src(&SolverWorkArrays::entry_receiver, k));
      }
    }
    covered += count;
    // Every position maps to the inner node under its electrode.
    const int64_t e = static_cast<int64_t>(f.src(&SolverWorkArrays::position_electrode, p));
    const int64_t node = static_cast<int64_t>(f.src(&SolverWorkArrays::position_node, p));
    // Electrode e sits at x = e, y = 1 on the surface, and each axis has one outer node in front,
    // hence the indices e + 1, 2 and 1.
    EXPECT_EQ(node, static_cast<int64_t>(f.s.mesh.node_index(static_cast<uint64_t>(e) + 1, 2, 1)));
  }
  EXPECT_EQ(covered, 12u);
}

TEST(BuildSourceTable, ElectrodeOutsideTheTableIsABadParameter) {
  // Valid indices are 0 to 5, so these are the nearest bad ones on either side. Counting the rows
  // accepts them; it is the table build that refuses.
  for (int64_t bad : {int64_t{-1}, int64_t{6}}) {
    Fixture f(6);
    f.s.add_row(1, 0, 1, 2, 3);
    f.s.add_row(2, 0, bad, 2, 3);
    ASSERT_TRUE(count_measurements(f.node, f.s.quadrupoles, f.s.work));
    EXPECT_FALSE(build_source_table(f.node, f.s.electrodes, f.s.quadrupoles, f.s.mesh, f.s.work));
  }
}

TEST(BuildSourceTable, ElectrodesSharingOneNodeAreNamedInAWarning) {
  struct Case {
    std::vector<double> xs;  // surface electrodes at y = 1 on a 1 m grid
    bool measure_last_two;   // a second row measures on the last two
    std::string warned;      // the electrode lines, "" for no warning
  };
  // The grid step is 1 m, so 2.2 and 2.4 both land on the node at 2 and are warned about as
  // electrodes 3 and 4, since the text numbers them from 1.
  const Case cases[] = {
      {{0, 1, 2, 3}, false, ""},
      {{0, 1, 2.2, 2.4, 4}, true, "Cable: L1, Electrode: 3\r\nLOG: Cable: L1, Electrode: 4\r\n"},
      {{0, 1, 2, 2, 4}, true, ""},     // one place, one node: nothing to tell
      {{0, 1, 2, 3, 3.2}, false, ""},  // 3.2 shares the node of 3 but is not measured
      // Beyond the mesh both fall on its last inner node.
      {{0, 1, 2, 3, 9, 10}, true, "Cable: L1, Electrode: 5\r\nLOG: Cable: L1, Electrode: 6\r\n"},
  };
  for (const Case& c : cases) {
    ForwardSurvey s;
    ASSERT_TRUE(s.build_mesh({0, 1, 2, 3, 4, 5}, {0, 1, 2}, {0, -1, -2}, 100.0));
    for (double x : c.xs) s.add_surface_electrode(x, 1.0);
    ASSERT_TRUE(s.electrodes.cable_names.push_back(wstring_from_utf16(u"L1")));
    const int64_t last = static_cast<int64_t>(c.xs.size()) - 1;
    s.add_row(1, 0, 1, 2, 3);
    if (c.measure_last_two) s.add_row(2, 0, 1, last - 1, last);
    ProgressNode node;
    ErrorCapture capture;
    ASSERT_TRUE(count_measurements(node, s.quadrupoles, s.work));
    ASSERT_TRUE(build_source_table(node, s.electrodes, s.quadrupoles, s.mesh, s.work));
    // Cutting from the opening bracket through the blank after the closing one turns LOG: [stamp]
    // Warning into LOG: Warning.
    std::string text = capture.text();
    // Stamps vary: keep what follows them.
    for (size_t at; (at = text.find("LOG: [")) != std::string::npos;) text.erase(at + 5, text.find(']', at) - at - 3);
    const std::string heading = "LOG: Warning: Electrodes at different positions share one mesh node";
    if (c.warned.empty()) {
      EXPECT_EQ(text.find(heading), std::string::npos) << text;
    } else {
      ASSERT_NE(text.find(heading), std::string::npos) << text;
      EXPECT_EQ(text.substr(text.find("\r\n", text.find(heading)) + 2), "LOG: " + c.warned) << text;
    }
  }
}

TEST(ElectrodesToMeshNodes, OutsideElectrodeMapsToNearestInnerNodeAndTiesToTheFirstInXOrder) {
  Fixture f(0);
  f.s.add_surface_electrode(-10.0, 1.0);  // beyond x min
  f.s.add_surface_electrode(2.5, 1.5);    // equally near four nodes
  Int64Array out;
  ProgressNode node;
  ASSERT_TRUE(electrodes_to_mesh_nodes(node, f.s.electrodes, f.s.mesh, out));
  EXPECT_EQ(out.data[0], static_cast<int64_t>(f.s.mesh.node_index(1, 2, 1)));
  // The candidates are x = 2 or 3 and y = 1 or 2; the lower x and y win, at node indices 3 and 2.
  EXPECT_EQ(out.data[1], static_cast<int64_t>(f.s.mesh.node_index(3, 2, 1)));
}

}  // namespace

}  // namespace source_table_test
